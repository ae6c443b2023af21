// Which program a class task opens with: the computer's file or the server's newest.
#include "workbench/class_work_choice.h"

#include <gtest/gtest.h>

namespace {

using F = TWorkChoice::TFrom;

struct TChoiceCase {
  const char* Name;
  std::optional<TLocalWork> Local;
  std::optional<TServerWork> Server;
  const char* Taken;
  F From;
  const char* Other;  // nullptr: none kept aside
};

TEST(ClassWorkChoice, TheNewerProgramIsTakenAndTheOtherKept) {
  const TChoiceCase cases[] = {
      {"nothing anywhere", std::nullopt, std::nullopt, "", F::None, nullptr},
      {"only the file", TLocalWork{"A\r\n", 10, std::nullopt}, std::nullopt, "A\r\n", F::Local,
       nullptr},
      {"only the server", std::nullopt, TServerWork{"B\r\n", 10}, "B\r\n", F::Server, nullptr},
      {"the same text, line ends aside", TLocalWork{"A\r\n", 5, std::nullopt}, TServerWork{"A", 50},
       "A\r\n", F::Local, nullptr},
      // Nothing reached the server since the file matched it: the file, whatever its clock.
      {"changed here only", TLocalWork{"A2\r\n", 1, 100}, TServerWork{"A\r\n", 100}, "A2\r\n",
       F::Local, "A\r\n"},
      // Both changed: the clocks decide.
      {"changed elsewhere later", TLocalWork{"A2\r\n", 150, 100}, TServerWork{"B\r\n", 200},
       "B\r\n", F::Server, "A2\r\n"},
      {"changed here later", TLocalWork{"A2\r\n", 250, 100}, TServerWork{"B\r\n", 200}, "A2\r\n",
       F::Local, "B\r\n"},
      {"never matched, older", TLocalWork{"A\r\n", 50, std::nullopt}, TServerWork{"B\r\n", 60},
       "B\r\n", F::Server, "A\r\n"},
      {"an empty file is not kept aside", TLocalWork{"\r\n", 50, std::nullopt},
       TServerWork{"B\r\n", 60}, "B\r\n", F::Server, nullptr},
  };
  for (const TChoiceCase& c : cases) {
    const TWorkChoice choice = ChooseTaskWork(c.Local, c.Server);
    EXPECT_EQ(choice.Program, QByteArray(c.Taken)) << c.Name;
    EXPECT_EQ(choice.From, c.From) << c.Name;
    EXPECT_EQ(choice.Other, c.Other ? std::optional<QByteArray>(c.Other) : std::nullopt) << c.Name;
  }
}

}  // namespace
