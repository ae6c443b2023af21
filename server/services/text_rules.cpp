/*
 * Checks text bytes: whole-string UTF-8 validity and the rules a name must meet.
 */
#include "server/services/text_rules.h"

#include "language/cp1250.h"
#include "server/services/service_error.h"

// Walks the string one sequence at a time; a length of 0 from Utf8SequenceAt rejects the whole
// text, and an empty string passes.
bool ZubalIsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t n = Utf8SequenceAt(text, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Only spaces and tabs are trimmed, and the 80-byte limit applies after trimming, so "  4.A\t"
// yields "4.A".
std::string ZubalCheckedName(const std::string& text, const std::string& what) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    throw TServiceError(TFault::Invalid, "empty_name", what + " nemôže byť prázdne.");
  }
  const auto last = text.find_last_not_of(" \t");
  std::string name = text.substr(first, last - first + 1);
  if (name.size() > 80) {
    throw TServiceError(TFault::Invalid, "long_name", what + " je dlhšie ako 80 bajtov.");
  }
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) {
      throw TServiceError(TFault::Invalid, "bad_name", what + " obsahuje riadiaci znak.");
    }
  }
  if (!ZubalIsUtf8(name)) {
    throw TServiceError(TFault::Invalid, "bad_utf8", what + " nie je platný text UTF-8.");
  }
  return name;
}
