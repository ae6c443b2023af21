#pragma once

// The texts of file failures, in the pupil's language: one wording for the workbench's
// error boxes and the runner's messages. Paths are given as they are (UTF-8).

#include <cstdint>
#include <string>

inline std::string CannotOpenFileText(const std::string& path) {
  return "Nedá sa otvoriť súbor " + path;
}

inline std::string CannotReadFileText(const std::string& path) {
  return "Nedá sa prečítať súbor " + path;
}

inline std::string CannotCreateFileText(const std::string& path) {
  return "Nedá sa zapísať súbor " + path;
}

// A file above the size its reader takes; `limitBytes` is a whole number of megabytes.
inline std::string FileTooLargeText(const std::string& path, std::uintmax_t limitBytes) {
  return "Súbor " + path + " je príliš veľký (najviac " + std::to_string(limitBytes >> 20) + " MB)";
}
