/*
 * Turns a program file's bytes into the code page 1250, CR LF text the compiler takes. The bytes
 * are converted from UTF-8 only when all of them decode as UTF-8 and at least one sequence is
 * longer than one byte. Otherwise they pass through as they are. Every line end then becomes CR
 * LF.
 */
#include "language/program_file_text.h"

#include "language/cp1250.h"

namespace {

// Walks the text sequence by sequence; a length of 0 from Utf8SequenceAt stops it as invalid.
bool IsValidUtf8(std::string_view s, bool& nonAscii) {
  nonAscii = false;
  char32_t code = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = Utf8SequenceAt(s, i, code);
    if (length == 0) return false;
    nonAscii = nonAscii || length > 1;
    i += length;
  }
  return true;
}

}  // namespace

std::string ZubalTextToCp1250(std::string_view bytes) {
  bool nonAscii = false;
  // Plain ASCII is the same in both encodings, and bytes that do not decode are taken as code page
  // 1250 already.
  if (!IsValidUtf8(bytes, nonAscii) || !nonAscii) return std::string(bytes);
  // Editors that write a byte-order mark mean "this is UTF-8", not a letter of the program.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return Utf8ToCp1250(bytes);
}

std::string ZubalCrLfText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16 + 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += "\r\n";
    } else if (c == '\n') {
      text += "\r\n";
    } else {
      text += c;
    }
  }
  // Empty input stays empty; for example "A\rB" becomes "A\r\nB\r\n".
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  return text;
}

std::string ZubalProgramFileText(std::string_view fileBytes) {
  return ZubalCrLfText(ZubalTextToCp1250(fileBytes));
}
