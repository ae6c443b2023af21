// The checker: the example tasks with their solutions, every way a check can fail, Stop,
// and the class check giving the same results on one thread and on many.
#include "tasks/task_checker.h"

#include <gtest/gtest.h>

#include "language/parser_error.h"
#include "language/program_file_text.h"
#include "tasks/class_check.h"
#include "tasks/task_file.h"
#include "tasks/task_texts.h"
#include "tasks_test_util.h"

using namespace tasks_test;

namespace {

TCheckResult CheckText(const TUloha& task, const std::string& utf8Program,
                       const std::string& fileName = "program.zpp") {
  TCheckHost host;
  TTaskChecker checker(task, host);
  return checker.Check(Program(utf8Program), fileName);
}

class ExampleSolution : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleSolution, SolvesEveryRoom) {
  const TUloha task = ZubalLoadTask(ExamplesDir() / (GetParam() + ".zul"));
  const std::string program = (DataDir() / (GetParam() + ".zpp")).string();
  TCheckHost host;
  TTaskChecker checker(task, host);
  const TCheckResult r = checker.Check(ZubalProgramFileText(ReadFile(program)), program);
  EXPECT_EQ(r.Status, TCheckStatus::Solved) << r.FirstMessage();
  EXPECT_EQ(r.RoomsSolved, task.Rooms.size());
  EXPECT_GT(r.Steps, 0u);
  for (const auto& room : r.Rooms) EXPECT_TRUE(room.Differences.empty());
}

INSTANTIATE_TEST_SUITE_P(Ulohy, ExampleSolution,
                         ::testing::Values("01_k_stene", "02_obvod", "03_schody", "04_zber",
                                           "05_pred_tehlou", "06_tam_a_spat"),
                         [](const auto& info) { return std::string(info.param).substr(3); });

// K stene: a corridor 1 x 5 and a room 4 x 7 with the robot on (3, 2).
const TUloha& KStene() {
  static const TUloha task = ZubalLoadTask(ExamplesDir() / "01_k_stene.zul");
  return task;
}

struct FailCase {
  const char* name;
  const char* program;
  TCheckStatus status;
  std::size_t firstFailed;
  TRoomEnd end;
  const char* firstMessagePart;  // UTF-8; "" for none
};

class FailingProgram : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailingProgram, ReportedAsSuch) {
  const FailCase& c = GetParam();
  TUloha task = KStene();
  task.MaxSteps = TUloha::kDefaultMaxSteps;  // endless recursion reaches the nesting bound first
  const TCheckResult r = CheckText(task, c.program);
  EXPECT_EQ(r.Status, c.status);
  EXPECT_EQ(r.FirstFailed(), c.firstFailed);
  if (c.firstFailed < r.Rooms.size()) {
    EXPECT_EQ(r.Rooms[c.firstFailed].End, c.end);
  }
  EXPECT_NE(Cp1250ToUtf8(r.FirstMessage()).find(c.firstMessagePart), std::string::npos)
      << Cp1250ToUtf8(r.FirstMessage());
}

INSTANTIATE_TEST_SUITE_P(Ways, FailingProgram,
                         ::testing::Values(
                             // Learnt by heart for the first room: the second room is longer.
                             FailCase{"MemorisedFirstRoom", "KROK(4)\nOZNAC",
                                      TCheckStatus::NotSolved, 1, TRoomEnd::Ended, ""},
                             FailCase{"NoMark", "KYM JE VOLNO ROB KROK *KYM",
                                      TCheckStatus::NotSolved, 0, TRoomEnd::Ended, ""},
                             FailCase{"CompileError", "OPAKUJ KRAT KROK",
                                      TCheckStatus::CompileErrors, 0, TRoomEnd::NotRun, "[Chyba"},
                             FailCase{"EndlessLoop", "KYM JE VOLNO ROB KROK VLAVO VLAVO *KYM",
                                      TCheckStatus::NotSolved, 0, TRoomEnd::StepLimit, ""},
                             FailCase{"EmptyEndlessLoop", "KYM JE VOLNO ROB *KYM",
                                      TCheckStatus::NotSolved, 0, TRoomEnd::StepLimit, ""},
                             // The room is the goal when the step limit cuts the run: a
                             // program that does not stop still fails.
                             FailCase{"GoalReachedThenEndless",
                                      "KYM JE VOLNO ROB KROK *KYM\nOZNAC\nKYM JE STENA ROB *KYM",
                                      TCheckStatus::NotSolved, 0, TRoomEnd::StepLimit, ""},
                             FailCase{"EndlessRecursion", "PRIKAZ A\nA\n*PRIKAZ\nA",
                                      TCheckStatus::NotSolved, 0, TRoomEnd::TooDeep, "rekurzia"},
                             FailCase{"RunMessage", "NEZNAMY\nKYM JE VOLNO ROB KROK *KYM\nOZNAC",
                                      TCheckStatus::Solved, 2, TRoomEnd::NotRun, "[Chyba 10]"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TaskChecker, DifferencesAndStepsOfTheFailingRoom) {
  const TCheckResult r = CheckText(KStene(), "KROK(4)\nOZNAC");
  ASSERT_EQ(r.Rooms.size(), 2u);
  EXPECT_TRUE(r.Rooms[0].Solved);
  EXPECT_EQ(r.Rooms[0].Steps, 2u);
  const TRoomOutcome& second = r.Rooms[1];
  EXPECT_EQ(second.Steps, 2u);
  ASSERT_EQ(second.Differences.size(), 3u);  // mark missing, mark extra, robot's square
  EXPECT_EQ(Cp1250ToUtf8(second.Differences[0].Text), "Štvorec (3, 6): značka navyše.");
  EXPECT_EQ(Cp1250ToUtf8(second.Differences[1].Text), "Štvorec (3, 7): chýba značka.");
  EXPECT_EQ(second.Differences[2].Kind, TGoalDiffKind::Robot);
  EXPECT_EQ(second.Final.Y, 5);
}

// The line a report marks: a room's first message, else where the step limit stopped it;
// for a program that does not compile, its first error.
TEST(TaskChecker, LinesWhereTheProgramWentWrong) {
  TUloha task = KStene();
  task.MaxSteps = 1000;
  const TCheckResult message = CheckText(task, "KROK\nSKOC\nKYM JE VOLNO ROB KROK *KYM\nOZNAC");
  EXPECT_EQ(message.Rooms[0].Line, 2);
  EXPECT_EQ(message.Rooms[1].Line, 2);
  const TCheckResult endless = CheckText(task, "OZNAC\nKYM JE VOLNO ROB *KYM");
  EXPECT_EQ(endless.Rooms[0].End, TRoomEnd::StepLimit);
  EXPECT_EQ(endless.Rooms[0].Line, 2);
  EXPECT_EQ(CheckText(task, "KROK\nOPAKUJ KRAT KROK").CompileLine, 2);
  const TCheckResult memorised = CheckText(task, "KROK(4)\nOZNAC");
  EXPECT_EQ(memorised.Rooms[1].Line, 0);
  EXPECT_EQ(memorised.CompileLine, 0);
}

TEST(TaskChecker, StepLimitIsTheTasks) {
  TUloha task = ZubalLoadTask(ExamplesDir() / "01_k_stene.zul");
  task.MaxSteps = 3;
  const TCheckResult r = CheckText(task, "KROK\nKROK\nKROK\nKROK\nOZNAC");
  EXPECT_EQ(r.Rooms[0].End, TRoomEnd::StepLimit);
  EXPECT_EQ(r.Rooms[0].Steps, 3u);
}

// A typo inside a loop reports on every repetition: each room keeps the first messages and
// counts the rest, and the run still goes on to the step limit.
TEST(TaskChecker, KeepsTheFirstMessagesOfEachRoomAndCountsTheRest) {
  TUloha task = KStene();
  task.MaxSteps = 1000;
  const TCheckResult r = CheckText(task, "KYM NIE JE ZNACKA ROB\n  KRK\n*KYM");
  for (const TRoomOutcome& room : r.Rooms) {
    EXPECT_EQ(room.End, TRoomEnd::StepLimit);
    EXPECT_EQ(room.Steps, 1000u);
    ASSERT_EQ(room.Messages.size(), kZubalMaxListedMessages);
    EXPECT_EQ(room.Messages.back(), room.Messages.front());
    EXPECT_EQ(room.MessagesCut, 999u - kZubalMaxListedMessages);  // KYM, then 999 KRK
  }
  std::string manyErrors;
  for (int i = 0; i < 150; ++i) manyErrors += "KROK(A)\n";
  const TCheckResult compile = CheckText(task, manyErrors);
  EXPECT_EQ(compile.Status, TCheckStatus::CompileErrors);
  EXPECT_EQ(compile.CompileMessages.size(), kZubalMaxListedMessages);
  EXPECT_EQ(compile.CompileMessagesCut, 50u);
}

// A check host whose clock moves one millisecond each time it is read.
class TickingHost : public TCheckHost {
 public:
  std::uint64_t NowMs() override { return ++now; }
  std::uint64_t now = 0;
};

// The wall-clock limit cuts each room's run as the step limit does, whichever comes first,
// with the texts the pupil and the teacher read.
TEST(TaskChecker, TimeLimitCutsEachRoomsRun) {
  struct Case {
    const char* name;
    const char* program;
    std::uint64_t maxSteps, timeLimitMs;
    TRoomEnd end;
    const char* summary;
  };
  for (const Case& c : {
           Case{"Loop", "KYM NIE JE ZNACKA ROB VLAVO *KYM", TUloha::kMaxMaxSteps, 20,
                TRoomEnd::TimeLimit, "Miestnosť 1: Program sa nezastavil po 20 ms."},
           Case{"EmptyLoop", "KYM JE VOLNO ROB *KYM", TUloha::kMaxMaxSteps, 3000,
                TRoomEnd::TimeLimit, "Miestnosť 1: Program sa nezastavil po 3 s."},
           Case{"StepsFirst", "KYM NIE JE ZNACKA ROB VLAVO *KYM", 100, 1000000, TRoomEnd::StepLimit,
                "Miestnosť 1: Program sa nezastavil po 100 krokoch."},
           Case{"InTime", "KYM JE VOLNO ROB KROK *KYM\nOZNAC", TUloha::kMaxMaxSteps, 20,
                TRoomEnd::Ended, ""},
       }) {
    TUloha task = KStene();
    task.MaxSteps = c.maxSteps;
    TickingHost host;
    TTaskChecker checker(task, host);
    checker.TimeLimitMs = c.timeLimitMs;
    const TCheckResult r = checker.Check(Program(c.program), "p.zpp");
    for (const TRoomOutcome& room : r.Rooms) EXPECT_EQ(room.End, c.end) << c.name;
    EXPECT_EQ(Cp1250ToUtf8(ZubalCheckSummary(r, task)), c.summary) << c.name;
  }
}

TEST(TaskChecker, StopAtFirstFailureLeavesLaterRoomsUnrun) {
  TCheckHost host;
  TTaskChecker checker(KStene(), host);
  checker.StopAtFirstFailure = true;
  const TCheckResult r = checker.Check(Program("OZNAC"), "p.zpp");
  EXPECT_EQ(r.Rooms[0].End, TRoomEnd::Ended);
  EXPECT_EQ(r.Rooms[1].End, TRoomEnd::NotRun);
}

// Every room starts as a freshly compiled program: a PODMIENKA answers false until it runs
// PRAVDA, also in the second room after the first one left it true.
TEST(TaskChecker, ConditionResultsStartFalseInEveryRoom) {
  const TCheckResult r = CheckText(KStene(),
                                   "PODMIENKA P\n AK JE ZNACKA TAK PRAVDA *AK\n*PODMIENKA\n"
                                   "AK JE P TAK VLAVO *AK\nOZNAC\nAK JE P TAK KROK *AK\n"
                                   "KYM JE VOLNO ROB KROK *KYM\nOZNAC");
  // With a result left over, the first AK would turn the robot in the second room.
  EXPECT_EQ(r.Rooms[1].Final.Direction, 0);
}

TEST(TaskChecker, RequiredLibrary) {
  const auto dir = TempDir("library");
  WriteFile(dir / "CHOD.ZPP", Program("PRIKAZ CHOD\nKYM JE VOLNO ROB KROK *KYM\n*PRIKAZ"));
  TUloha task = ZubalLoadTask(ExamplesDir() / "01_k_stene.zul");
  task.Library = "CHOD";
  const std::string file = (dir / "p.zpp").string();
  const TCheckResult without = CheckText(task, "KYM JE VOLNO ROB KROK *KYM\nOZNAC", file);
  EXPECT_EQ(without.Status, TCheckStatus::NoLibrary);
  EXPECT_NE(Cp1250ToUtf8(without.FirstMessage()).find("POUZI CHOD *"), std::string::npos);
  EXPECT_EQ(CheckText(task, "pouzi chod *\nCHOD\nOZNAC", file).Status, TCheckStatus::Solved);
}

// The library a task provides lies beside the task file: it is found there for every
// program, before a file of the same name beside the program; a library found nowhere is
// named with the folders looked in.
TEST(TaskChecker, LibraryBesideTheTaskFirst) {
  const auto dir = TempDir("task_library");
  std::filesystem::create_directories(dir / "uloha");
  std::filesystem::create_directories(dir / "ziak");
  TUloha task = ZubalLoadTask(ExamplesDir() / "01_k_stene.zul");
  task.FileName = dir / "uloha" / "k_stene.zul";
  task.Library = "CHOD";
  const std::string program = (dir / "ziak" / "p.zpp").string();
  const std::string text = "POUZI CHOD *\nCHOD\nOZNAC";

  const TCheckResult nowhere = CheckText(task, text, program);
  EXPECT_EQ(nowhere.Status, TCheckStatus::CompileErrors);
  const std::string message = Cp1250ToUtf8(nowhere.FirstMessage());
  EXPECT_NE(message.find("CHOD.ZPP"), std::string::npos) << message;
  EXPECT_NE(message.find((dir / "uloha").string()), std::string::npos) << message;
  EXPECT_NE(message.find((dir / "ziak").string()), std::string::npos) << message;

  WriteFile(dir / "uloha" / "chod.zpp",
            Program("PRIKAZ CHOD\nKYM JE VOLNO ROB KROK *KYM\n*PRIKAZ"));
  EXPECT_EQ(CheckText(task, text, program).Status, TCheckStatus::Solved);
  // A pupil's own CHOD that does nothing does not replace the task's.
  WriteFile(dir / "ziak" / "CHOD.ZPP", Program("PRIKAZ CHOD\n*PRIKAZ"));
  EXPECT_EQ(CheckText(task, text, program).Status, TCheckStatus::Solved);
}

struct UsesCase {
  const char* name;
  const char* program;
  bool uses;
};

class UsesLibrary : public ::testing::TestWithParam<UsesCase> {};

// Only a name inside a POUZI block counts, not a command of the same name after it.
TEST_P(UsesLibrary, OnlyInsideThePouziBlock) {
  EXPECT_EQ(ZubalProgramUsesLibrary(Program(GetParam().program), "CHOD"), GetParam().uses);
}

INSTANTIATE_TEST_SUITE_P(Blocks, UsesLibrary,
                         ::testing::Values(UsesCase{"LowerCase", "pouzi chod *\nCHOD", true},
                                           UsesCase{"SecondName", "POUZI INA\nCHOD *POUZI", true},
                                           UsesCase{"InAComment", "{ POUZI CHOD * }\nCHOD", false},
                                           UsesCase{"AfterStar", "POUZI INA *\nCHOD", false},
                                           UsesCase{"AfterStarPouzi", "POUZI INA *POUZI CHOD",
                                                    false},
                                           UsesCase{"NameInsideAWord", "POUZI CHODIEVAJ *", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window command nested in the host's message processing stops the check at once.
class StoppingHost : public TCheckHost {
 public:
  TTaskChecker* Checker = nullptr;
  int Calls = 0;
  void ProcessMessages() override {
    if (++Calls == 1000) Checker->Stop();
  }
};

TEST(TaskChecker, StopEndsTheCheck) {
  StoppingHost host;
  TTaskChecker checker(KStene(), host);
  host.Checker = &checker;
  const TCheckResult r = checker.Check(Program("KYM JE VOLNO ROB KROK VLAVO VLAVO *KYM"), "p.zpp");
  EXPECT_EQ(r.Status, TCheckStatus::Stopped);
  EXPECT_EQ(r.Rooms[0].End, TRoomEnd::Stopped);
  EXPECT_LT(r.Rooms[0].Steps, 2000u);
  EXPECT_EQ(r.Rooms[1].End, TRoomEnd::NotRun);
  EXPECT_FALSE(checker.Running());
  // The checker is ready for the next check.
  EXPECT_EQ(checker.Check(Program("KYM JE VOLNO ROB KROK *KYM\nOZNAC"), "p.zpp").Status,
            TCheckStatus::Solved);
}

TEST(ClassCheck, SameResultsOnOneThreadAndOnMany) {
  const auto dir = TempDir("class");
  const std::vector<std::pair<std::string, std::string>> programs = {
      {"dobry.zpp", "KYM JE VOLNO ROB KROK *KYM\nOZNAC"},
      {"nekonecny.zpp", "KYM JE VOLNO ROB *KYM"},
      {"naspamat.zpp", "KROK(4)\nOZNAC"},
      {"rekurzia.zpp", "PRIKAZ A\nA\n*PRIKAZ\nA"},
      {"chyba.zpp", "AK JE TAK"},
      {"dobry2.zpp", "PRIKAZ CHOD\nAK JE VOLNO TAK KROK CHOD *AK\n*PRIKAZ\nCHOD\nOZNAC"},
  };
  std::vector<std::string> files;
  for (const auto& [name, text] : programs) {
    WriteFile(dir / name, Cp(text));
    files.push_back((dir / name).string());
  }
  files.push_back((dir / "chyba_nie_je.zpp").string());
  TUloha task = ZubalLoadTask(ExamplesDir() / "01_k_stene.zul");
  task.MaxSteps = TUloha::kDefaultMaxSteps;
  const auto one = ZubalCheckPrograms(task, files, 1);
  const auto many = ZubalCheckPrograms(task, files, 4);
  ASSERT_EQ(one.size(), files.size());
  ASSERT_EQ(many.size(), files.size());
  const std::vector<bool> solved = {true, false, false, false, false, true, false};
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_EQ(one[i].FileName, files[i]);
    EXPECT_EQ(one[i].Solved(), solved[i]);
    EXPECT_EQ(many[i].Solved(), solved[i]);
    EXPECT_EQ(one[i].FileError, many[i].FileError);
    EXPECT_EQ(one[i].Result.Status, many[i].Result.Status);
    EXPECT_EQ(one[i].Result.RoomsSolved, many[i].Result.RoomsSolved);
    EXPECT_EQ(one[i].Result.Steps, many[i].Result.Steps);
    EXPECT_EQ(one[i].Result.FirstMessage(), many[i].Result.FirstMessage());
  }
  EXPECT_EQ(one[1].Result.Rooms[0].End, TRoomEnd::StepLimit);
  EXPECT_EQ(one[3].Result.Rooms[1].End, TRoomEnd::TooDeep);
  EXPECT_FALSE(one[6].FileError.empty());
}

}  // namespace
