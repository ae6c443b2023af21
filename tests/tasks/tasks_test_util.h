#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "language/cp1250.h"

namespace tasks_test {

inline std::filesystem::path DataDir() {
  return ZUBAL_TEST_DATA_DIR;
}

inline std::filesystem::path ExamplesDir() {
  return DataDir() / ".." / ".." / ".." / "examples" / "ulohy";
}

// A fresh empty folder for one test.
inline std::filesystem::path TempDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("zubal_tasks_test_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Code page 1250 from a UTF-8 literal.
inline std::string Cp(const std::string& utf8) {
  return Utf8ToCp1250(utf8);
}

// Program text as the compiler takes it: CR LF line ends.
inline std::string Program(const std::string& utf8) {
  std::string text;
  for (char c : Cp(utf8)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  if (text.empty() || text.back() != '\n') text += "\r\n";
  return text;
}

}  // namespace tasks_test
