// zubal-run --task: one line per program, exit statuses, the HTML report and the CSV table.
#include "runner/task_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runner/runner.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(ZUBAL_TEST_DATA_DIR) / ".." / ".." / "..";
const fs::path kTask = kRoot / "examples" / "ulohy" / "01_k_stene.zul";
const fs::path kSolution = kRoot / "tests" / "tasks" / "data" / "01_k_stene.zpp";

std::string AppDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Result {
  int status;
  std::string out, err;
};

Result RunTask(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = ZubalRunMain(args, out, err, AppDir());
  return {status, out.str(), err.str()};
}

class TaskMode : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("zubal_task_mode_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write("naspamat.zpp", "KROK(4)\r\nOZNAC\r\n");
    Write("slucka.zpp", "KYM JE VOLNO ROB *KYM\r\n");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  std::string P(const std::string& name) const { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(TaskMode, OneLinePerProgramInOrder) {
  const Result r = RunTask({"--task", kTask.string(), kSolution.string(), P("naspamat.zpp"),
                            P("slucka.zpp"), "--threads", "2"});
  EXPECT_EQ(r.status, kTaskSomeNotSolved) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, kSolution.string() + ": splnená, 2/2, krokov 13");
  std::getline(lines, line);
  EXPECT_EQ(line, P("naspamat.zpp") +
                      ": nesplnená, 1/2, krokov 4, Miestnosť 2: Štvorec (3, 6): značka navyše.");
  std::getline(lines, line);
  EXPECT_EQ(line, P("slucka.zpp") +
                      ": nesplnená, 0/2, krokov 20000, Miestnosť 1: Program sa nezastavil po "
                      "10000 krokoch.");
  EXPECT_FALSE(std::getline(lines, line));
}

TEST_F(TaskMode, AllSolvedIsZero) {
  EXPECT_EQ(RunTask({"--task", kTask.string(), kSolution.string()}).status, kTaskAllSolved);
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* errPart;
};

class TaskModeUsage : public TaskMode, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(TaskModeUsage, ExitTwoWithAReason) {
  std::vector<std::string> args = GetParam().args;
  for (auto& a : args) {
    if (a == "TASK") a = kTask.string();
    if (a == "DIR") a = dir.string();
  }
  const Result r = RunTask(args);
  EXPECT_EQ(r.status, kTaskUsageOrFile);
  EXPECT_NE(r.err.find(GetParam().errPart), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskModeUsage,
    ::testing::Values(
        UsageCase{"NoPrograms", {"--task", "TASK"}, "chýba PROGRAM.zpp"},
        UsageCase{"MissingTaskFile", {"--task", "nie.zul", "a.zpp"}, "nie.zul"},
        UsageCase{"TaskFileIsAFolder", {"--task", "DIR", "a.zpp"}, "Súbor úlohy"},
        UsageCase{"ZeroThreads", {"--task", "TASK", "--threads", "0", "a.zpp"}, "--threads"},
        UsageCase{"OtherRunnerOption", {"--task", "TASK", "--trace", "a.zpp"}, "--trace"},
        UsageCase{
            "ZeroTimeLimit", {"--task", "TASK", "--time-limit", "0", "a.zpp"}, "--time-limit"},
        UsageCase{"TimeLimitTooLarge",
                  {"--task", "TASK", "--time-limit", "2147483648", "a.zpp"},
                  "--time-limit"}),
    [](const auto& info) { return std::string(info.param.name); });

// A typo inside a loop reports on every repetition (9,999 times in each room): the report
// lists the first messages and how many more there were.
TEST_F(TaskMode, ReportListsTheFirstMessagesAndCountsTheRest) {
  Write("preklep.zpp", "KYM NIE JE ZNACKA ROB\r\n  KRK\r\n*KYM\r\n");
  const Result r =
      RunTask({"--task", kTask.string(), "--report", P("trieda.html"), P("preklep.zpp")});
  EXPECT_EQ(r.status, kTaskSomeNotSolved) << r.err;
  const std::string html = Slurp(dir / "trieda.html");
  std::size_t listed = 0;
  for (std::size_t at = 0; (at = html.find("<li>[Chyba 10] (2)", at)) != std::string::npos; ++at)
    ++listed;
  EXPECT_EQ(listed, 100u);
  EXPECT_NE(html.find("<li>… a ďalšie hlásenia: 9899</li>"), std::string::npos);
  EXPECT_LT(html.size(), 100000u);
}

// A task that allows many steps: the wall-clock limit ends a looping program in each room.
TEST_F(TaskMode, TimeLimitEndsEachRoomsRun) {
  for (const char* room : {"01_k_stene1.zmm", "01_k_stene1.ciel.zmm"})
    fs::copy_file(kTask.parent_path() / room, dir / room);
  Write("dlha.zul",
        "[Uloha]\nNazov=Dlho\nMaxKrokov=100000000\n[Miestnost1]\nStart=01_k_stene1.zmm\n"
        "Ciel=01_k_stene1.ciel.zmm\n");
  Write("toci.zpp", "KYM NIE JE ZNACKA ROB VLAVO *KYM\r\n");
  const Result r = RunTask(
      {"--task", P("dlha.zul"), "--time-limit", "1", P("toci.zpp"), "--report", P("trieda.html")});
  EXPECT_EQ(r.status, kTaskSomeNotSolved) << r.err;
  EXPECT_NE(r.out.find(", Miestnosť 1: Program sa nezastavil po 1 s.\n"), std::string::npos)
      << r.out;
  EXPECT_NE(Slurp(dir / "trieda.html").find("<li>Program sa nezastavil po 1 s.</li>"),
            std::string::npos);
}

TEST_F(TaskMode, ReportAndCsv) {
  const Result r =
      RunTask({"--task", kTask.string(), "--report", P("trieda.html"), "--csv", P("trieda.csv"),
               kSolution.string(), P("naspamat.zpp"), P("chyba.zpp")});
  EXPECT_EQ(r.status, kTaskSomeNotSolved) << r.err;
  const std::string html = Slurp(dir / "trieda.html");
  EXPECT_NE(html.find("<h1>Úloha K stene</h1>"), std::string::npos);
  EXPECT_NE(html.find("Úlohu splnilo 1 z 3 programov."), std::string::npos);
  EXPECT_NE(html.find("<td class=\"ok\">splnená</td>"), std::string::npos);
  // One picture: the program learnt by heart; the missing file has none.
  std::size_t pictures = 0;
  for (std::size_t at = 0; (at = html.find("data:image/png;base64,", at)) != std::string::npos;
       ++at) {
    ++pictures;
  }
  EXPECT_EQ(pictures, 1u);
  EXPECT_NE(html.find("Štvorec (3, 7): chýba značka."), std::string::npos);
  EXPECT_EQ(html.find("src=\"http"), std::string::npos);  // nothing fetched from elsewhere

  const std::string csv = Slurp(dir / "trieda.csv");
  std::istringstream rows(csv);
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row, "program,vysledok,splnene_miestnosti,miestnosti,kroky,hlasenie\r");
  std::getline(rows, row);
  EXPECT_EQ(row, kSolution.string() + ",splnená,2,2,13,\r");
  std::getline(rows, row);
  EXPECT_EQ(row, P("naspamat.zpp") +
                     ",nesplnená,1,2,4,\"Miestnosť 2: Štvorec (3, 6): značka navyše.\"\r");
  std::getline(rows, row);
  EXPECT_EQ(row, P("chyba.zpp") + ",nesplnená,0,2,0,súbor sa nedá čítať\r");
}

}  // namespace
