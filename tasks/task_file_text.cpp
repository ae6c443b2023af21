/*
 * Turns the raw bytes of a task file into code page 1250 text with CR LF line ends. Bytes that
 * open with a UTF-16 byte-order mark are decoded to UTF-8 first, with a UTF-8 mark put in front,
 * and then converted. Any other bytes are refused when they hold a zero byte and otherwise go to
 * ZubalTextToCp1250 as they are. Both paths end in ZubalCrLfText.
 */
#include "tasks/task_file_text.h"

#include <cstdint>

#include "language/program_file_text.h"

namespace {

// Encodes one code point as one to four UTF-8 bytes by its range; for example U+010D is below
// 0x800, so it becomes 0xC0|(0x10D>>6) = 0xC4 and then 0x80|(0x10D&0x3F) = 0x8D.
void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 after its byte-order mark to UTF-8; false for an odd length or a lone surrogate.
bool Utf16ToUtf8(std::string_view units, bool bigEndian, std::string& utf8) {
  if (units.size() % 2 != 0) return false;
  // Reads the 16-bit unit at byte offset i from bytes i and i+1, high byte first when big-endian.
  auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(units[i]);
    const auto b = static_cast<unsigned char>(units[i + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  utf8.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); i += 2) {
    char32_t code = unit(i);
    // A low surrogate with no high surrogate before it is refused.
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      // A high surrogate as the last unit has no partner, so the text is refused.
      if (i + 2 >= units.size()) return false;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Combines the pair into one code point; for example D83D DE00 gives 0x10000 + (0x3D << 10)
      // + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      // Skips the low unit; the loop step then moves past it.
      i += 2;
    }
    AppendUtf8(code, utf8);
  }
  return true;
}

}  // namespace

bool ZubalTaskFileText(std::string_view bytes, std::string& cp1250, std::string& problem) {
  // FF FE is the little-endian mark and FE FF the big-endian one.
  const bool littleEndian = bytes.starts_with("\xFF\xFE");
  if (littleEndian || bytes.starts_with("\xFE\xFF")) {
    std::string utf8 = "\xEF\xBB\xBF";  // so that even a text of plain letters reads as UTF-8
    // substr(2) drops the mark so that it is not decoded as a character.
    if (!Utf16ToUtf8(bytes.substr(2), !littleEndian, utf8)) {
      problem = "text v UTF-16 je poškodený";
      return false;
    }
    cp1250 = ZubalCrLfText(ZubalTextToCp1250(utf8));
    return true;
  }
  // Neither code page 1250 nor UTF-8 has a zero byte in a text.
  if (bytes.find('\0') != std::string_view::npos) {
    problem =
        "súbor nie je text v UTF-8 ani vo windows-1250 (má nulové bajty; ak je v UTF-16, ulož ho "
        "v UTF-8)";
    return false;
  }
  cp1250 = ZubalCrLfText(ZubalTextToCp1250(bytes));
  return true;
}
