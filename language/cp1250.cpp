/*
 * Converts text between code page 1250 and UTF-8 through kHigh, the table of the 128 high bytes.
 * Decoding maps each byte on its own: bytes below 0x80 are copied and high bytes are looked up in
 * kHigh and written by AppendUtf8. Encoding walks the text with Utf8SequenceAt, copies ASCII, and
 * looks other code points up by binary search in a reverse table built from kHigh on first use;
 * anything malformed or absent becomes the replacement byte.
 */
#include "language/cp1250.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

// Unicode code points of the bytes 0x80 to 0xFF of code page 1250.
constexpr std::array<char32_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

// The reverse table, sorted by code point, built once.
using Reverse = std::array<std::pair<char32_t, unsigned char>, 128>;
const Reverse& ReverseTable() {
  // The static local is built once, on first call; the C++ language makes that start-up
  // thread-safe.
  static const Reverse table = [] {
    Reverse t{};
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
      t[i] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
    }
    // lower_bound in Utf8ToCp1250 relies on this order, and pairs sort by code point first.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Cp1250ToUtf8(std::string_view text) {
  std::string out;
  // Only a capacity hint: high bytes grow to two or three bytes, and the string grows past it when
  // needed.
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, kHigh[b - 0x80]);
    }
  }
  return out;
}

std::string Utf8ToCp1250(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  const Reverse& reverse = ReverseTable();
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    char32_t cp = 0;
    // The index i is always below n here, which Utf8SequenceAt needs because it reads text[i]
    // unchecked.
    const std::size_t length = Utf8SequenceAt(text, i, cp);
    if (length == 1) {
      out += text[i++];
      continue;
    }
    // Anything malformed costs one replacement for its first byte.
    if (length == 0) {
      out += replacement;
      ++i;
      continue;
    }
    i += length;
    auto it = std::lower_bound(reverse.begin(), reverse.end(), std::make_pair(cp, std::uint8_t{0}),
                               [](const auto& a, const auto& b2) { return a.first < b2.first; });
    if (it != reverse.end() && it->first == cp) {
      out += static_cast<char>(it->second);
    } else {
      // A well-formed character with no code page 1250 byte, of any length, costs a single
      // replacement byte.
      out += replacement;
    }
  }
  return out;
}

std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, char32_t& codePoint) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    codePoint = b;
    return 1;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((b & 0xE0) == 0xC0) {
    length = 2, cp = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, cp = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, cp = b & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // No underflow is possible because i < text.size().
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto cb = static_cast<unsigned char>(text[i + k]);
    if ((cb & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cb & 0x3F);
  }
  // The `least` bound rejects overlong forms: C0 80 builds 0, below 0x80. Leads F5 to F7 build
  // values beyond 0x10FFFF.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  codePoint = cp;
  return length;
}
