// The profile text keeps every line it does not change byte for byte, line ends included.
#include "world/profile_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

struct LineEndCase {
  const char* name;
  std::string text;
};

class ProfileLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(ProfileLineEnds, TextComesBackAsItWas) {
  TProfileText ini;
  ini.SetText(GetParam().text);
  EXPECT_EQ(Hex(ini.Text()), Hex(GetParam().text));
  // Writing a value as it already reads changes nothing either.
  const std::string delay = ini.ReadString("Zubal", "Delay", "");
  if (!delay.empty()) {
    ini.WriteString("Zubal", "Delay", delay);
    EXPECT_EQ(Hex(ini.Text()), Hex(GetParam().text));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileLineEnds,
    ::testing::Values(LineEndCase{"LfCrCr", "\n\r\r"}, LineEndCase{"Mixed", "a\r\nb\nc"},
                      LineEndCase{"CrBeforeCrLf", "[x]\r\r\nk=v\n\n"},
                      LineEndCase{"CrLfLfCr", "\r\n\n\r"},
                      LineEndCase{"QuotedValue", "[zubal]\n delay = \"40\" \r\n"},
                      LineEndCase{"NoFinalEnd", "[Zubal]\r\nDelay=250"}),
    [](const ::testing::TestParamInfo<LineEndCase>& info) { return info.param.name; });

TEST(Profile, ChangedLineKeepsItsEndAndNewLinesTakeTheFilesEnd) {
  TProfileText ini;
  ini.SetText("[Tips]\nLastTip=3\r\n[Zubal]\r\nDelay=1");
  ini.WriteString("Tips", "LastTip", "4");
  ini.WriteString("Zubal", "Other", "2");  // the last line gets an end first
  ini.WriteString("Tips", "ShowTips", "TRUE");
  EXPECT_EQ(ini.Text(), "[Tips]\nLastTip=4\r\nShowTips=TRUE\r\n[Zubal]\r\nDelay=1\r\nOther=2\r\n");
}

}  // namespace
