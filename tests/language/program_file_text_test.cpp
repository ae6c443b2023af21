#include "language/program_file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "language/cp1250.h"

namespace {

TEST(ProgramFileText, EndsEveryLineWithCrLfInCodePage1250) {
  const std::string zCaron = Utf8ToCp1250("\xC5\xBE");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"A", "A\r\n"},
      {"A\nB", "A\r\nB\r\n"},
      {"A\rB\r\n", "A\r\nB\r\n"},
      {"A\n\nB\n", "A\r\n\r\nB\r\n"},
      {"A\r\n\r\n", "A\r\n\r\n"},
      {"A\n\r\nB\r\r", "A\r\n\r\nB\r\n\r\n"},
      // Written by another editor as UTF-8, with or without a byte-order mark.
      {"{ \xC5\xBE }\n", "{ " + zCaron + " }\r\n"},
      {"\xEF\xBB\xBFKROK\n{ \xC5\xBE }", "KROK\r\n{ " + zCaron + " }\r\n"},
      {"\xEF\xBB\xBFKROK", "KROK\r\n"},
      // Code page 1250 bytes are not valid UTF-8 and stay as they are.
      {"{ " + zCaron + " }", "{ " + zCaron + " }\r\n"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ZubalProgramFileText(in), out) << in;
}

}  // namespace
