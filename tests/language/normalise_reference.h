// The normalisation written as three separate passes, literally as the language defines it
// (lines numbered, characters filtered, empty lines dropped). The library fuses the passes into
// one; the tests compare the two on many texts.
#pragma once

#include <cstring>
#include <string>

#include "language/parser.h"

namespace zubal_reference {

constexpr unsigned char kMarkerByte = 250;

enum : unsigned char {
  kRemove = 0,
  kKeep,
  kLower,
  kSemicolon,
  kBlank,
  kSlash,
  kBrace,
};

// Written as plain conditions, not as a table, so that it is an independent check of the
// library's classification table.
inline unsigned char Classify(unsigned char c) {
  if (c <= 13 || c == ' ') return kBlank;
  if (c == ';') return kSemicolon;
  if (c == '/') return kSlash;
  if (c == '{') return kBrace;
  if (c >= 'a' && c <= 'z') return kLower;
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '(' || c == ')' || c == '*' ||
      c == '_' || c == kMarkerByte)
    return kKeep;
  return kRemove;
}

inline unsigned char U(char c) {
  return static_cast<unsigned char>(c);
}

// Appends a line marker: byte 250, the number in decimal, byte 250.
inline void AppendMarker(std::string& out, std::size_t number) {
  char digits[24];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  out += kZubalMarker;
  while (k > 0) out += digits[--k];
  out += kZubalMarker;
}

// Pass 1: every line becomes " " + marker + " " + its content. A CR LF pair is one line
// break; a lone CR, a lone LF or a NUL each end a line. Byte 250 in the content is removed
// here (it is a letter with an accent, and only markers may carry it), so that line numbers
// after it stay right.
inline std::string NumberLines(const std::string& text) {
  const std::size_t n = text.size();
  std::string out;
  out.reserve(n + n / 4 + 16);
  std::size_t line = 0;
  std::size_t i = 0;  // 0-based index of the first character of the current line
  while (true) {
    ++line;
    out += ' ';
    AppendMarker(out, line);
    out += ' ';
    std::size_t j = i;
    std::size_t segment = i;
    while (j < n) {
      const unsigned char c = U(text[j]);
      if (c == 13 || c == 10 || c == 0) break;
      if (c == kMarkerByte) {
        out.append(text, segment, j - segment);
        segment = j + 1;
      }
      ++j;
    }
    out.append(text, segment, j - segment);
    if (j >= n) break;  // the last line had no terminator
    // j stands on the terminator; a CR directly followed by LF is one line break.
    if (text[j] == 13 && j + 1 < n && text[j + 1] == 10) ++j;
    i = j + 1;  // a terminator at the very end still opens one more, empty, line
  }
  return out;
}

// Pass 2: keep the retained characters (letters in capitals), fold blanks and semicolons,
// drop comments and everything else.
inline std::string FilterCharacters(const std::string& text) {
  const std::size_t n = text.size();
  std::string out;
  out.resize(n);
  char* o = out.data();
  std::size_t k = 0;
  bool afterSeparator = true;
  bool afterSemicolon = true;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    switch (Classify(U(c))) {
      case kKeep:
        o[k++] = c;
        afterSeparator = afterSemicolon = false;
        break;
      case kLower:
        o[k++] = static_cast<char>(c - 'a' + 'A');
        afterSeparator = afterSemicolon = false;
        break;
      case kSemicolon:
        if (!afterSemicolon) {
          o[k++] = ';';
          afterSemicolon = true;
        }
        break;
      case kBlank:
        if (!afterSeparator && !afterSemicolon) {
          o[k++] = ' ';
          afterSeparator = true;
        }
        break;
      case kSlash:
        if (i + 1 < n && text[i + 1] == '/') {
          // A line comment: go on with the space that pass 1 put before the next marker
          // (content holds no byte 250, so the next one opens the next line's marker).
          const void* next = std::memchr(text.data() + i + 2, kMarkerByte, n - i - 2);
          if (next == nullptr) {
            i = n;
          } else {
            i = static_cast<std::size_t>(static_cast<const char*>(next) - text.data()) - 2;
          }
        }
        break;
      case kBrace: {
        // A brace comment, markers inside it included; one never closed ends with the text.
        const void* close = std::memchr(text.data() + i + 1, '}', n - i - 1);
        i = close == nullptr
                ? n
                : static_cast<std::size_t>(static_cast<const char*>(close) - text.data());
        break;
      }
      default:
        break;
    }
  }
  out.resize(k);
  return out;
}

// Pass 3: keep each line (marker and content) whose content has at least two characters.
inline std::string DropEmptyLines(const std::string& text) {
  const std::size_t n = text.size();
  std::string out;
  out.reserve(n);
  std::size_t open = text.find(kZubalMarker);
  while (open != std::string::npos) {
    const std::size_t close = text.find(kZubalMarker, open + 1);
    if (close == std::string::npos) break;  // a marker without its closing byte has no content
    const std::size_t next = text.find(kZubalMarker, close + 1);
    const std::size_t end = next == std::string::npos ? n : next;
    if (end - (close + 1) >= 2) out.append(text, open, end - open);
    open = next;
  }
  return out;
}

inline std::string Normalise(const std::string& text) {
  return DropEmptyLines(FilterCharacters(NumberLines(text)));
}

}  // namespace zubal_reference
