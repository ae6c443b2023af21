// Conversion between code page 1250 (the language's text) and UTF-8 (terminals, files of the
// runner, tests). Standard C++ only, table driven.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Every byte maps to one character; the five bytes that code page 1250 leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 controls of the same number, as Windows does.
std::string Cp1250ToUtf8(std::string_view text);

// Characters that code page 1250 cannot hold, and malformed UTF-8 sequences, become
// `replacement` (one byte each).
std::string Utf8ToCp1250(std::string_view text, char replacement = '?');

// The well-formed UTF-8 sequence starting at text[i]: its length (1 for ASCII) and its
// code point; 0 when the bytes there are not UTF-8 (cut short, overlong, a surrogate,
// beyond U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, char32_t& codePoint);
