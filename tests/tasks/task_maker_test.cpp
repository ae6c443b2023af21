// Making a task from a model solution: the goal is the room the model solution leaves, a run
// that fails is refused with its reason, and the task written comes back from the reader as
// it was made (also packed) and is solved by its model solution.
#include "tasks/task_maker.h"

#include <gtest/gtest.h>

#include "tasks/goal_compare.h"
#include "tasks/task_checker.h"
#include "tasks/task_package.h"
#include "tasks/task_texts.h"
#include "tasks_test_util.h"

using namespace tasks_test;
namespace fs = std::filesystem;

namespace {

// K stene: a corridor 1 x 5 and a room 4 x 7; the model solution walks to the wall and marks.
const TUloha& KStene() {
  static const TUloha task = ZubalLoadTask(ExamplesDir() / "01_k_stene.zul");
  return task;
}

const char* const kWalkAndMark = "KYM JE VOLNO ROB KROK *KYM\nOZNAC";

TEST(TaskMaker, ModelSolutionsRunLeavesTheGoal) {
  for (const TUlohaMiestnost& room : KStene().Rooms) {
    const TModelRun run =
        ZubalRunModelSolution(room.Start, Program(kWalkAndMark), "program.zpp", 10000);
    EXPECT_TRUE(run.Ok) << (run.Messages.empty() ? "" : Cp1250ToUtf8(run.Messages.front()));
    EXPECT_TRUE(ZubalCompareGoal(run.Goal, room.Goal, true).empty());
    EXPECT_GT(run.Steps, 0u);
  }
}

struct RefusedCase {
  const char* name;
  const char* program;
  const char* messagePart;  // UTF-8, in some message
};

class RefusedModelRun : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedModelRun, SaysWhy) {
  const RefusedCase& c = GetParam();
  const TModelRun run = ZubalRunModelSolution(KStene().Rooms[0].Start, Program(c.program),
                                              "program.zpp", TUloha::kDefaultMaxSteps);
  EXPECT_FALSE(run.Ok);
  std::string all;
  for (const std::string& m : run.Messages) all += Cp1250ToUtf8(m) + "\n";
  EXPECT_NE(all.find(c.messagePart), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RefusedModelRun,
    ::testing::Values(
        RefusedCase{"CompileError", "OPAKUJ KRAT KROK", "[Chyba"},
        // It reaches a room fit for a goal, but a model solution must not err.
        RefusedCase{"RunMessage", "NEZNAMY\nKYM JE VOLNO ROB KROK *KYM\nOZNAC", "[Chyba 10]"},
        RefusedCase{"EndlessLoop", "KYM JE VOLNO ROB *KYM", "nezastavil po 1000000 krokoch"},
        RefusedCase{"EndlessRecursion", "PRIKAZ A\nA\n*PRIKAZ\nA", "rekurzia"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaskMaker, LibrariesHandedOverAreFound) {
  const std::map<std::string, std::string> libraries{
      {"STAVBA", "PRIKAZ KSTENE\r\n  KYM JE VOLNO ROB KROK *KYM\r\n*PRIKAZ\r\n"}};
  const TModelRun run =
      ZubalRunModelSolution(KStene().Rooms[1].Start, Program("POUZI STAVBA *\nKSTENE\nOZNAC"),
                            "program.zpp", 1000, libraries);
  EXPECT_TRUE(run.Ok) << (run.Messages.empty() ? "" : Cp1250ToUtf8(run.Messages.front()));
  EXPECT_TRUE(ZubalCompareGoal(run.Goal, KStene().Rooms[1].Goal, false).empty());
}

TEST(TaskMaker, FileStems) {
  const std::pair<const char*, const char*> cases[] = {
      {"K stene", "k_stene"},
      {"Ďaleká cesta – 2. časť!", "daleka_cesta_2_cast"},
      {"  Žltý kôň  ", "zlty_kon"},
      {"***", "uloha"},
      {"", "uloha"},
      {"abcdefghijabcdefghijabcdefghijabcdefghijabc", "abcdefghijabcdefghijabcdefghijabcdefghij"},
  };
  for (const auto& [name, stem] : cases) EXPECT_EQ(ZubalTaskFileStem(Cp(name)), stem) << name;
}

// A task as a workbench makes it: start rooms from the example, goals from the model
// solution, the robot turned in the second room, whose direction is checked.
TUloha MadeTask() {
  TUloha task;
  task.Name = Cp("\"Ďaleká\" cesta");
  task.Description = Cp("Zubal kráča k stene.\r\nTam označí svoje políčko.\n\n");
  task.MaxSteps = 5000;
  for (std::size_t i = 0; i < KStene().Rooms.size(); ++i) {
    TUlohaMiestnost room;
    room.Start = KStene().Rooms[i].Start;
    room.Start.Direction = static_cast<std::int8_t>(i == 0 ? 0 : 1);
    room.CheckDirection = i == 1;
    const std::string program = i == 0 ? kWalkAndMark : "VPRAVO\nKYM JE VOLNO ROB KROK *KYM\nOZNAC";
    const TModelRun run = ZubalRunModelSolution(room.Start, Program(program), "p.zpp", 5000);
    EXPECT_TRUE(run.Ok);
    room.Goal = run.Goal;
    task.Rooms.push_back(room);
  }
  return task;
}

TEST(TaskMaker, SavedTaskReadsBackAsMade) {
  const fs::path dir = TempDir("maker_saved");
  const TUloha made = MadeTask();
  const TUloha read = ZubalSaveTask(made, dir / "cesta.zul");
  EXPECT_EQ(Cp1250ToUtf8(read.Name), "\"Ďaleká\" cesta");
  EXPECT_EQ(Cp1250ToUtf8(read.Description), "Zubal kráča k stene. Tam označí svoje políčko.");
  EXPECT_EQ(read.MaxSteps, 5000u);
  EXPECT_TRUE(read.Warnings.empty()) << read.Warnings.front();
  ASSERT_EQ(read.Rooms.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const TUlohaMiestnost& r = read.Rooms[i];
    EXPECT_EQ(r.StartFile, dir / ("cesta" + std::to_string(i + 1) + ".zmm"));
    EXPECT_EQ(r.GoalFile, dir / ("cesta" + std::to_string(i + 1) + ".ciel.zmm"));
    EXPECT_EQ(r.CheckDirection, made.Rooms[i].CheckDirection);
    EXPECT_EQ(r.Start.Direction, made.Rooms[i].Start.Direction);
    EXPECT_TRUE(ZubalCompareGoal(r.Start, made.Rooms[i].Start, true).empty());
    EXPECT_TRUE(ZubalCompareGoal(r.Goal, made.Rooms[i].Goal, true).empty());
  }
}

TEST(TaskMaker, ModelSolutionSolvesTheSavedAndPackedTaskAndNothingElseDoes) {
  const fs::path dir = TempDir("maker_packed");
  ZubalSaveTask(MadeTask(), dir / "cesta.zul");
  ZubalPackTask(dir / "cesta.zul", dir / "cesta.zulp");
  const TUloha task = ZubalLoadTaskPackage(dir / "cesta.zulp");
  TCheckHost host;
  TTaskChecker checker(task, host);
  // The model solution of the second room turns right first: one program for both rooms
  // turns right where it starts facing ZAPAD.
  const std::string model = "AK JE ZAPAD TAK VPRAVO *\nKYM JE VOLNO ROB KROK *KYM\nOZNAC";
  const TCheckResult solved = checker.Check(Program(model), (dir / "ziak.zpp").string());
  EXPECT_EQ(solved.Status, TCheckStatus::Solved) << Cp1250ToUtf8(solved.FirstMessage());
  // Without the turn the second room's robot faces the wrong way, which it checks.
  const TCheckResult wrong = checker.Check(Program(kWalkAndMark), (dir / "ziak.zpp").string());
  EXPECT_EQ(wrong.Status, TCheckStatus::NotSolved);
  EXPECT_EQ(wrong.FirstFailed(), 1u);
}

TEST(TaskMaker, WhatTheReaderRefusesIsRefused) {
  const fs::path dir = TempDir("maker_refused");
  TUloha nameless = MadeTask();
  nameless.Name = "  ";
  EXPECT_THROW(ZubalSaveTask(nameless, dir / "a.zul"), TTaskError);
  TUloha roomless = MadeTask();
  roomless.Rooms.clear();
  EXPECT_THROW(ZubalSaveTask(roomless, dir / "b.zul"), TTaskError);
  TUloha tooLong = MadeTask();
  tooLong.MaxSteps = TUloha::kMaxMaxSteps + 1;
  EXPECT_THROW(ZubalSaveTask(tooLong, dir / "c.zul"), TTaskError);
}

}  // namespace
