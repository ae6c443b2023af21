// Texts about a check whose wording depends on a count.
#include "tasks/task_texts.h"

#include <gtest/gtest.h>

#include "language/cp1250.h"

namespace {

// Each row pairs a solved count and a program count with the expected sentence. The verb follows
// the solved count (splnil for 1, splnili for 2 to 4, splnilo for 0 and 5), and the noun follows
// the program count (programu only for 1).
struct SolvedCase {
  std::size_t solved, programs;
  const char* text;
};

class ProgramsSolved : public ::testing::TestWithParam<SolvedCase> {};

// The function returns code page 1250 text, so it is turned back into UTF-8 before it is compared
// with the literals.
TEST_P(ProgramsSolved, VerbAndNounAgree) {
  EXPECT_EQ(Cp1250ToUtf8(ZubalProgramsSolvedText(GetParam().solved, GetParam().programs)),
            GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Counts, ProgramsSolved,
                         ::testing::Values(SolvedCase{0, 1, "Úlohu splnilo 0 z 1 programu."},
                                           SolvedCase{1, 1, "Úlohu splnil 1 z 1 programu."},
                                           SolvedCase{1, 3, "Úlohu splnil 1 z 3 programov."},
                                           SolvedCase{2, 2, "Úlohu splnili 2 z 2 programov."},
                                           SolvedCase{4, 30, "Úlohu splnili 4 z 30 programov."},
                                           SolvedCase{5, 30, "Úlohu splnilo 5 z 30 programov."},
                                           SolvedCase{0, 0, "Úlohu splnilo 0 z 0 programov."}),
                         [](const auto& info) {
                           // Names such as 0_of_1 and 0_of_0 are built from both counts, so every
                           // row gets its own name.
                           return std::to_string(info.param.solved) + "_of_" +
                                  std::to_string(info.param.programs);
                         });

}  // namespace
