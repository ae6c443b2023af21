#pragma once

// Names for the rows of parameterised tables. ctest lists a row as Suite.Test/Name, so a
// failing row can be picked with ctest -R and recognised the next day; a row's name is
// made from what the row holds, never from its address or its raw bytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zubal_test {

// Letters and digits are kept, every run of other characters becomes one '_' (test names
// may hold nothing else); long texts are cut. Bytes of code page 1250 count as "other".
inline std::string TestName(std::string_view text, std::size_t maxLength = 60) {
  std::string name;
  bool gap = false;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += ch;
    if (name.size() >= maxLength) break;
  }
  return name.empty() ? "empty" : name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P from a function of the row: a lambda
// that turns the row into its descriptive text.
template <typename Describe>
auto RowNames(Describe describe) {
  return [describe](const auto& info) { return TestName(describe(info.param)); };
}

}  // namespace zubal_test
