#include "tasks/slovak_collation.h"

#include <cstdint>
#include <vector>

#include "language/cp1250.h"

namespace {

// The letters in order; "ch", "dz" and "dž" are one letter each.
constexpr std::u32string_view kLetters[] = {
    U"a",  U"ä", U"b", U"c", U"č", U"d", U"ď", U"dz", U"dž", U"e", U"f", U"g", U"h",
    U"ch", U"i", U"j", U"k", U"l", U"ľ", U"m", U"n",  U"ň",  U"o", U"ô", U"p", U"q",
    U"r",  U"s", U"š", U"t", U"ť", U"u", U"v", U"w",  U"x",  U"y", U"z", U"ž"};

// Primary weights by kind: blanks and punctuation, digits, letters, everything else.
constexpr std::uint32_t kAsciiOther = 0x100;
constexpr std::uint32_t kDigit = 0x200;
constexpr std::uint32_t kLetter = 0x300;
constexpr std::uint32_t kOtherCode = 0x10000;
constexpr std::uint32_t kBadByte = kOtherCode + 0x110000;

// Secondary weights.
constexpr std::uint8_t kPlain = 1;
constexpr std::uint8_t kLong = 2;
constexpr std::uint8_t kForeignMark = 3;

struct Marked {
  char32_t lower, upper;
  char32_t base;  // the letter it sorts as
  std::uint8_t secondary;
};

// Letters with marks that sort as another letter; the Slovak letters with their own place
// (ä č ď ľ ň ô š ť ž) are in kLetters.
constexpr Marked kMarked[] = {{U'á', U'Á', U'a', kLong},        {U'é', U'É', U'e', kLong},
                              {U'í', U'Í', U'i', kLong},        {U'ó', U'Ó', U'o', kLong},
                              {U'ú', U'Ú', U'u', kLong},        {U'ý', U'Ý', U'y', kLong},
                              {U'ĺ', U'Ĺ', U'l', kLong},        {U'ŕ', U'Ŕ', U'r', kLong},
                              {U'à', U'À', U'a', kForeignMark}, {U'â', U'Â', U'a', kForeignMark},
                              {U'ã', U'Ã', U'a', kForeignMark}, {U'å', U'Å', U'a', kForeignMark},
                              {U'ą', U'Ą', U'a', kForeignMark}, {U'ă', U'Ă', U'a', kForeignMark},
                              {U'ç', U'Ç', U'c', kForeignMark}, {U'ć', U'Ć', U'c', kForeignMark},
                              {U'đ', U'Đ', U'd', kForeignMark}, {U'è', U'È', U'e', kForeignMark},
                              {U'ê', U'Ê', U'e', kForeignMark}, {U'ë', U'Ë', U'e', kForeignMark},
                              {U'ě', U'Ě', U'e', kForeignMark}, {U'ę', U'Ę', U'e', kForeignMark},
                              {U'ì', U'Ì', U'i', kForeignMark}, {U'î', U'Î', U'i', kForeignMark},
                              {U'ï', U'Ï', U'i', kForeignMark}, {U'ł', U'Ł', U'l', kForeignMark},
                              {U'ñ', U'Ñ', U'n', kForeignMark}, {U'ń', U'Ń', U'n', kForeignMark},
                              {U'ò', U'Ò', U'o', kForeignMark}, {U'õ', U'Õ', U'o', kForeignMark},
                              {U'ö', U'Ö', U'o', kForeignMark}, {U'ő', U'Ő', U'o', kForeignMark},
                              {U'ø', U'Ø', U'o', kForeignMark}, {U'ř', U'Ř', U'r', kForeignMark},
                              {U'ś', U'Ś', U's', kForeignMark}, {U'ş', U'Ş', U's', kForeignMark},
                              {U'ţ', U'Ţ', U't', kForeignMark}, {U'ù', U'Ù', U'u', kForeignMark},
                              {U'û', U'Û', U'u', kForeignMark}, {U'ü', U'Ü', U'u', kForeignMark},
                              {U'ű', U'Ű', U'u', kForeignMark}, {U'ů', U'Ů', U'u', kForeignMark},
                              {U'ÿ', U'Ÿ', U'y', kForeignMark}, {U'ź', U'Ź', U'z', kForeignMark},
                              {U'ż', U'Ż', U'z', kForeignMark}};

// The Slovak letters with a place of their own, in both cases.
constexpr char32_t kOwnPlace[][2] = {{U'ä', U'Ä'}, {U'č', U'Č'}, {U'ď', U'Ď'},
                                     {U'ľ', U'Ľ'}, {U'ň', U'Ň'}, {U'ô', U'Ô'},
                                     {U'š', U'Š'}, {U'ť', U'Ť'}, {U'ž', U'Ž'}};

// One character as the order sees it: a letter of kLetters' first column (lower case) with
// its mark and case, or anything else.
struct Character {
  char32_t letter = 0;  // 0: not a letter
  std::uint8_t secondary = kPlain;
  bool upper = false;
  std::uint32_t weight = 0;  // for what is not a letter
};

Character Classify(char32_t c) {
  Character r;
  if (c >= U'a' && c <= U'z') {
    r.letter = c;
  } else if (c >= U'A' && c <= U'Z') {
    r.letter = c - U'A' + U'a';
    r.upper = true;
  } else if (c >= U'0' && c <= U'9') {
    r.weight = kDigit + (c - U'0');
  } else if (c < 0x80) {
    r.weight = kAsciiOther + c;
  } else {
    for (const auto& own : kOwnPlace) {
      if (c == own[0] || c == own[1]) {
        r.letter = own[0];
        r.upper = c == own[1];
        return r;
      }
    }
    for (const Marked& m : kMarked) {
      if (c == m.lower || c == m.upper) {
        r.letter = m.base;
        r.secondary = m.secondary;
        r.upper = c == m.upper;
        return r;
      }
    }
    r.weight = kOtherCode + c;
  }
  return r;
}

std::uint32_t LetterWeight(std::u32string_view letter) {
  for (std::uint32_t i = 0; i < std::size(kLetters); ++i) {
    if (kLetters[i] == letter) return kLetter + i;
  }
  return kOtherCode + letter.front();  // not reached: every classified letter is listed
}

}  // namespace

std::string ZubalSlovakSortKey(std::string_view utf8) {
  std::vector<Character> characters;
  characters.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceAt(utf8, i, code);
    if (length == 0) {
      Character bad;
      bad.weight = kBadByte + static_cast<unsigned char>(utf8[i]);
      characters.push_back(bad);
      ++i;
      continue;
    }
    characters.push_back(Classify(code));
    i += length;
  }

  std::string primary, secondary, tertiary;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const Character& c = characters[i];
    std::uint32_t weight = c.weight;
    if (c.letter != 0) {
      std::u32string letter(1, c.letter);
      // "ch", "dz", "dž": two characters, one letter (not after a marked c or d).
      if (c.secondary == kPlain && i + 1 < characters.size() &&
          characters[i + 1].secondary == kPlain) {
        const char32_t next = characters[i + 1].letter;
        if ((c.letter == U'c' && next == U'h') ||
            (c.letter == U'd' && (next == U'z' || next == U'ž'))) {
          letter += next;
          ++i;
        }
      }
      weight = LetterWeight(letter);
    }
    primary += static_cast<char>(weight >> 16);
    primary += static_cast<char>((weight >> 8) & 0xFF);
    primary += static_cast<char>(weight & 0xFF);
    secondary += static_cast<char>(c.secondary);
    tertiary += static_cast<char>(c.upper ? 2 : 1);
  }
  // Every weight is above zero, so a text that ends sooner sorts first at each level.
  return primary + std::string(3, '\0') + secondary + '\0' + tertiary;
}

bool ZubalSlovakLess(std::string_view a, std::string_view b) {
  const std::string keyA = ZubalSlovakSortKey(a);
  const std::string keyB = ZubalSlovakSortKey(b);
  if (keyA != keyB) return keyA < keyB;
  return a < b;
}
