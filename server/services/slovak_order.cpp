/*
 * Turns each name into two key sequences, a primary one from letter places and a secondary one
 * from accents and digits. Names are compared by those keys, falling back to the raw bytes so that
 * distinct strings never compare equal.
 */
#include "server/services/slovak_order.h"

#include <tuple>
#include <vector>

#include "language/cp1250.h"

namespace {

struct TKeys {
  std::vector<int> Primary, Secondary;
};

// A letter's place: the base letter times 4, plus 1..3 for the letters that follow it in
// the alphabet (ä after a, č after c, ch after h ...); the accent that only breaks ties.
std::pair<int, int> Letter(char32_t c) {
  // Only ASCII is folded here; accented capitals share their case labels with the lower-case
  // letters. With base, a is 4, ä is 5, b is 8, c is 12 and č is 13.
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  auto base = [](char letter, int after = 0) { return (letter - 'a' + 1) * 4 + after; };
  switch (c) {
    case U'á':
    case U'Á':
      return {base('a'), 1};
    case U'ä':
    case U'Ä':
      return {base('a', 1), 0};
    case U'č':
    case U'Č':
      return {base('c', 1), 0};
    case U'ď':
    case U'Ď':
      return {base('d'), 1};
    case U'é':
    case U'É':
      return {base('e'), 1};
    case U'ě':
    case U'Ě':
      return {base('e'), 2};
    case U'í':
    case U'Í':
      return {base('i'), 1};
    case U'ĺ':
    case U'Ĺ':
      return {base('l'), 1};
    case U'ľ':
    case U'Ľ':
      return {base('l'), 2};
    case U'ň':
    case U'Ň':
      return {base('n'), 1};
    case U'ó':
    case U'Ó':
      return {base('o'), 1};
    case U'ô':
    case U'Ô':
      return {base('o', 1), 0};
    case U'ö':
    case U'Ö':
      return {base('o'), 2};
    case U'ŕ':
    case U'Ŕ':
      return {base('r'), 1};
    case U'ř':
    case U'Ř':
      return {base('r'), 2};
    case U'š':
    case U'Š':
      return {base('s', 1), 0};
    case U'ť':
    case U'Ť':
      return {base('t'), 1};
    case U'ú':
    case U'Ú':
      return {base('u'), 1};
    case U'ů':
    case U'Ů':
      return {base('u'), 2};
    case U'ü':
    case U'Ü':
      return {base('u'), 3};
    case U'ý':
    case U'Ý':
      return {base('y'), 1};
    case U'ž':
    case U'Ž':
      return {base('z', 1), 0};
    default:
      break;
  }
  if (c >= 'a' && c <= 'z') return {base(static_cast<char>(c)), 0};
  // Spaces and digits before letters; anything else after them, by its code point.
  if (c == ' ') return {1, 0};
  // All digits share primary 2, so digits are told apart only by the secondary key. "Jana 2" is a
  // primary prefix of "Jana 10" and sorts first, while "Jana 1" comes before "Jana 2" through the
  // secondary key.
  if (c >= '0' && c <= '9') return {2 + 0, static_cast<int>(c)};
  return {1000 + static_cast<int>(c), 0};
}

TKeys KeysOf(const std::string& text) {
  std::vector<char32_t> chars;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t n = Utf8SequenceAt(text, i, c);
    // A byte that does not start a valid sequence is kept as its own value and skipped one byte at
    // a time.
    chars.push_back(n ? c : static_cast<unsigned char>(text[i]));
    i += n ? n : 1;
  }
  TKeys keys;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    const bool h = i + 1 < chars.size() && (chars[i + 1] == 'h' || chars[i + 1] == 'H');
    if ((c == 'c' || c == 'C') && h) {
      // 33 lies between h (32) and i (36); the pair c+h yields one key and the h is consumed.
      keys.Primary.push_back(('h' - 'a' + 1) * 4 + 1);  // ch after h
      keys.Secondary.push_back(0);
      ++i;
      continue;
    }
    const auto [primary, secondary] = Letter(c);
    keys.Primary.push_back(primary);
    keys.Secondary.push_back(secondary);
  }
  return keys;
}

}  // namespace

bool ZubalSlovakLess(const std::string& a, const std::string& b) {
  const TKeys ka = KeysOf(a), kb = KeysOf(b);
  // The raw strings break the last tie: "Ana" and "ana" have identical keys and are ordered by
  // their bytes.
  return std::tie(ka.Primary, ka.Secondary, a) < std::tie(kb.Primary, kb.Secondary, b);
}
