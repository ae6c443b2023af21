// zubal-run --task: one line per program, exit statuses, the HTML report and the CSV table.
#include "runner/task_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QImage>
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

// Every program counts, not only the last: a failing one before a good one is a failure.
TEST_F(TaskMode, OneFailingProgramAnywhereIsSix) {
  EXPECT_EQ(RunTask({"--task", kTask.string(), P("naspamat.zpp"), kSolution.string()}).status,
            kTaskSomeNotSolved);
  EXPECT_EQ(
      RunTask({"--task", kTask.string(), kSolution.string(), P("naspamat.zpp"), kSolution.string()})
          .status,
      kTaskSomeNotSolved);
}

// A wrong command at the end does not keep a program from the goal; the teacher still sees
// the message on its line, in the table and on the page.
TEST_F(TaskMode, MessageOfAProgramThatSolves) {
  Write("dobry.zpp", "KYM JE VOLNO ROB KROK *KYM\r\nOZNAC\r\nSKOC\r\n");
  const Result r = RunTask({"--task", kTask.string(), "--report", P("trieda.html"), "--csv",
                            P("trieda.csv"), P("dobry.zpp")});
  EXPECT_EQ(r.status, kTaskAllSolved) << r.err;
  const std::string message =
      "[Chyba 10] (3): Najdeny neznamy prikaz. Skontroluj, ci je spravne zapisany.";
  EXPECT_EQ(r.out, P("dobry.zpp") + ": splnená, 2/2, krokov 15, " + message + "\n");
  EXPECT_NE(Slurp(dir / "trieda.csv").find(",splnená,2,2,15,\"" + message + "\"\r\n"),
            std::string::npos);
  EXPECT_NE(Slurp(dir / "trieda.html").find(message), std::string::npos);
}

// A mistake in the task file: a second [Miestnost1] would let the program learnt by heart for
// the first room pass; a key typed wrong is read as missing, which the teacher is told.
TEST_F(TaskMode, TaskFileMistakes) {
  for (const char* room :
       {"01_k_stene1.zmm", "01_k_stene1.ciel.zmm", "01_k_stene2.zmm", "01_k_stene2.ciel.zmm"}) {
    fs::copy_file(kTask.parent_path() / room, dir / room);
  }
  const std::string rooms =
      "[Miestnost1]\r\nStart=01_k_stene1.zmm\r\nCiel=01_k_stene1.ciel.zmm\r\n"
      "[Miestnost1]\r\nStart=01_k_stene2.zmm\r\nCiel=01_k_stene2.ciel.zmm\r\n";
  const Result twice = RunTask(
      {"--task", Write("dvakrat.zul", "[Uloha]\r\nNazov=x\r\n" + rooms), P("naspamat.zpp")});
  EXPECT_EQ(twice.status, kTaskUsageOrFile);
  EXPECT_NE(twice.err.find("riadok 6: časť [Miestnost1]"), std::string::npos) << twice.err;
  EXPECT_TRUE(twice.out.empty()) << twice.out;

  const Result typo = RunTask({"--task",
                               Write("preklep.zul", "[Uloha]\r\nNazov=x\r\nMaxKroku=5\r\n" +
                                                        rooms.substr(0, rooms.rfind('['))),
                               kSolution.string()});
  EXPECT_EQ(typo.status, kTaskAllSolved) << typo.err;
  EXPECT_NE(typo.err.find("zubal-run: upozornenie: Súbor úlohy " + P("preklep.zul") +
                          ": riadok 3: neznámy kľúč MaxKroku"),
            std::string::npos)
      << typo.err;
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
  EXPECT_EQ(listed, 200u);  // 100 for each of the two rooms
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
  fs::copy_file(kSolution, dir / "Šimon.zpp");
  fs::create_directories(dir / "b");
  for (const fs::path& copy : {dir / "Tomáš.zpp", dir / "b" / "Tomáš.zpp", dir / "hruska.zpp"}) {
    fs::copy_file(dir / "naspamat.zpp", copy);
  }
  const Result r =
      RunTask({"--task", kTask.string(), "--report", P("trieda.html"), "--csv", P("trieda.csv"),
               P("Tomáš.zpp"), P("Šimon.zpp"), P("chyba.zpp"), P("hruska.zpp"), P("b/Tomáš.zpp")});
  EXPECT_EQ(r.status, kTaskSomeNotSolved) << r.err;
  // Slovak order of the paths: ch after h, Š before T (bytes would give the reverse).
  const std::vector<std::string> order = {P("b/Tomáš.zpp"), P("hruska.zpp"), P("chyba.zpp"),
                                          P("Šimon.zpp"), P("Tomáš.zpp")};

  const std::string html = Slurp(dir / "trieda.html");
  EXPECT_NE(html.find("<h1>Úloha K stene</h1>"), std::string::npos);
  EXPECT_NE(html.find("Úlohu splnil 1 z 5 programov."), std::string::npos);
  EXPECT_NE(html.find("<td class=\"ok\">splnená</td>"), std::string::npos);
  // Every row by its whole path, in order: the two Tomáš.zpp are told apart.
  std::size_t at = html.find("<table>");
  for (const std::string& path : order) {
    at = html.find("<tr><td>", at);
    ASSERT_NE(at, std::string::npos) << path;
    at = html.find(path + "</", at);
    EXPECT_EQ(html.rfind("<tr><td>", at), html.rfind("<tr><td>", html.find("</tr>", at))) << path;
  }
  // Two pictures for each program learnt by heart (its second room and that room's goal); the
  // missing file has none.
  std::size_t pictures = 0;
  for (std::size_t p = 0; (p = html.find("data:image/png;base64,", p)) != std::string::npos; ++p) {
    ++pictures;
  }
  EXPECT_EQ(pictures, 6u);
  EXPECT_NE(html.find("Štvorec (3, 7): chýba značka."), std::string::npos);
  EXPECT_EQ(html.find("src=\"http"), std::string::npos);  // nothing fetched from elsewhere

  const std::string csv = Slurp(dir / "trieda.csv");
  std::istringstream rows(csv);
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row, "\xEF\xBB\xBFprogram,vysledok,splnene_miestnosti,miestnosti,kroky,hlasenie\r");
  const std::string memorised =
      ",nesplnená,1,2,4,\"Miestnosť 2: Štvorec (3, 6): značka navyše.\"\r";
  for (const std::string& expected : {order[0] + memorised, order[1] + memorised,
                                      order[2] + ",nesplnená,0,2,0,súbor sa nedá čítať\r",
                                      order[3] + ",splnená,2,2,13,\r", order[4] + memorised}) {
    std::getline(rows, row);
    EXPECT_EQ(row, expected);
  }
  EXPECT_FALSE(std::getline(rows, row));
}

// For a program that fails, every room it does not solve beside its goal, large enough to
// read, and the program with the lines where it went wrong marked.
TEST_F(TaskMode, ReportShowsEveryFailingRoomAndTheProgram) {
  Write("zle.zpp", "KROK\r\nSKOC\r\nOZNAC\r\n");
  const Result r = RunTask({"--task", kTask.string(), "--report", P("trieda.html"), P("zle.zpp")});
  EXPECT_EQ(r.status, kTaskSomeNotSolved) << r.err;
  const std::string html = Slurp(dir / "trieda.html");
  const std::size_t section = html.find("<section id=");
  ASSERT_NE(section, std::string::npos);
  const std::size_t first = html.find("<h3>Miestnosť 1 (01_k_stene1.zmm) nie je splnená.", section);
  const std::size_t second = html.find("<h3>Miestnosť 2 (01_k_stene2.zmm) nie je splnená.", first);
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  std::vector<QImage> pictures;
  const std::string png = "data:image/png;base64,";
  for (std::size_t at = 0; (at = html.find(png, at)) != std::string::npos;) {
    at += png.size();
    const std::string data = html.substr(at, html.find('"', at) - at);
    pictures.push_back(QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(data))));
  }
  ASSERT_EQ(pictures.size(), 4u);  // each room left by the program, then its goal
  for (const QImage& picture : pictures) {
    // The corridor and the small room drawn at their own size are 140 to 240 pixels across.
    EXPECT_GE(std::max(picture.width(), picture.height()), 400) << picture.size().width();
  }
  EXPECT_EQ(pictures[0].size(), pictures[1].size());
  EXPECT_NE(pictures[0], pictures[1]);  // the program's room is not the goal
  EXPECT_NE(html.find("<figcaption>Cieľ</figcaption>", second), std::string::npos);
  EXPECT_NE(html.find("<ol class=\"program\"><li>KROK</li><li class=\"chyba\">SKOC</li><li>"
                      "OZNAC</li></ol>"),
            std::string::npos);
}

// A pupil's file name that a spreadsheet would take for a formula stays text.
TEST_F(TaskMode, CsvCellsAreNoFormulas) {
  const std::vector<std::string> names = {"=1+2.zpp", "+1.zpp", "-1.zpp", "@SUM(A1).zpp"};
  for (const std::string& name : names) Write(name, "KROK\r\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  std::vector<std::string> args = {"--task", kTask.string(), "--csv", "trieda.csv", "--"};
  args.insert(args.end(), names.begin(), names.end());
  const Result r = RunTask(args);
  fs::current_path(before);
  EXPECT_EQ(r.status, kTaskSomeNotSolved) << r.err;
  const std::string csv = Slurp(dir / "trieda.csv");
  for (const std::string& name : names) {
    EXPECT_NE(csv.find("\n'" + name + ",nesplnená,"), std::string::npos) << name << "\n" << csv;
  }
}

}  // namespace
