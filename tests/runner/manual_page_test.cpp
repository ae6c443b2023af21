// The manual page zubal-run(1) lists the same options, with the same argument names, as
// "zubal-run --help" and "zubal-run --task ... --help", so neither can drift from the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "runner/runner.h"

namespace {

namespace fs = std::filesystem;

using OptionArguments = std::map<std::string, std::string>;  // option -> its argument or ""

// Option lines of a usage text: two spaces, the option, maybe one argument, then two
// spaces before the explanation (or the end of the line).
OptionArguments HelpOptions(const std::string& usage) {
  OptionArguments options;
  static const std::regex line("^  (--[a-z-]*)(?: ([^ ]+))?(?:  |$)");
  std::istringstream in(usage);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_search(text, m, line)) options[m[1]] = m[2];
  }
  return options;
}

// Items of the manual page: ".TP" followed by ".B --option" or ".BI --option " ARG"".
OptionArguments ManualOptions(const fs::path& page) {
  OptionArguments options;
  static const std::regex item("^\\.BI? (--[a-z-]*)(?: \" ([^\"]+)\")?$");
  std::ifstream in(page);
  bool afterTp = false;
  for (std::string text; std::getline(in, text);) {
    text = std::regex_replace(text, std::regex("\\\\-"), "-");
    std::smatch m;
    if (afterTp && std::regex_match(text, m, item)) options[m[1]] = m[2];
    afterTp = text == ".TP";
  }
  return options;
}

std::string Usage(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  EXPECT_EQ(ZubalRunMain(args, out, err, "./"), 0);
  return out.str();
}

TEST(ManualPage, ListsTheOptionsOfHelpWithTheirArguments) {
  OptionArguments help = HelpOptions(Usage({"--help"}));
  help.merge(HelpOptions(Usage({"--task", "ULOHA.zul", "--help"})));
  help["--task"] = "ULOHA.zul";  // named only in the synopsis of the usage text
  ASSERT_GE(help.size(), 15u);   // the parse above found the option lines
  const OptionArguments manual =
      ManualOptions(fs::path(ZUBAL_TEST_DATA_DIR) / "../../../packaging/man/zubal-run.1");
  EXPECT_EQ(manual, help);
}

}  // namespace
