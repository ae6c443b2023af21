// Conversions between the core's C++ values and JavaScript's, shared by the bindings.
#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Bytes as a Uint8Array (a copy that outlives the module's memory growing).
inline emscripten::val ZubalBytes(const std::string& bytes) {
  return emscripten::val(emscripten::typed_memory_view(
                             bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data())))
      .call<emscripten::val>("slice");
}

inline std::string ZubalReadBytes(const emscripten::val& array) {
  const std::vector<std::uint8_t> v = emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
  return std::string(v.begin(), v.end());
}

inline emscripten::val ZubalStrings(const std::vector<std::string>& lines) {
  emscripten::val out = emscripten::val::array();
  for (const auto& line : lines) out.call<void>("push", line);
  return out;
}

// Throws a JavaScript Error with the (UTF-8) text.
[[noreturn]] inline void ZubalThrowJs(const std::string& utf8) {
  emscripten::val::global("Error").new_(utf8).throw_();
}

// A file's bytes; the file is gone afterwards.
inline std::string ZubalReadAndRemove(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return bytes;
}
