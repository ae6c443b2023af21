// zubal-run: the programs under data/ (each with its command line, start room, expected
// output and expected final room), options, exit statuses and room comparison.
#include "runner/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "language/cp1250.h"
#include "world/engine.h"

namespace {

namespace fs = std::filesystem;

// Set at build time; the folder of recorded programs and rooms.
const fs::path kData = ZUBAL_TEST_DATA_DIR;

std::string AppDir() {
  // Resolves the test binary's own path through /proc, so this works only on Linux. ZubalRunMain
  // receives the folder with a trailing slash.
  return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

std::string Slurp(const fs::path& file) {
  // Binary mode, so CR LF pairs in recorded outputs are compared byte for byte.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Result {
  int status;
  std::string out, err;
};

Result RunArgs(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  // The run writes to string streams instead of the process's own stdout and stderr, so several
  // runs can be checked in one test.
  const int status = ZubalRunMain(args, out, err, AppDir());
  return {status, out.str(), err.str()};
}

fs::path TempDir() {
  // The process id in the name keeps concurrent test processes out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("zubal_run_test_" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

// A program's first lines may say "// args: ..." and "// exit: N".
TEST(RunnerPrograms, EachProgramUnderDataBehavesAsRecorded) {
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(kData)) {
    const fs::path file = entry.path();
    // Only .zpp files are run as programs; rfind with position 0 is a prefix test, so files
    // starting with "lib_" are skipped.
    if (file.extension() != ".zpp" || file.filename().string().rfind("lib_", 0) == 0) continue;
    ++programs;
    const std::string stem = file.stem().string();
    std::vector<std::string> args;
    int expectedStatus = 0;
    std::string text = Slurp(file);
    // The byte-order mark is removed only here, for reading the header; the runner still gets the
    // file's path.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a program saved as UTF-8
    std::istringstream header(text);
    // Header lines are read only while they start with "//". The first other line ends the header.
    for (std::string line; std::getline(header, line) && line.rfind("//", 0) == 0;) {
      std::istringstream words(line.substr(2));
      std::string key, word;
      words >> key;
      if (key == "args:") {
        while (words >> word) args.push_back(word);
      } else if (key == "exit:") {
        words >> expectedStatus;
      }
    }
    // Optional sibling files named after the program become --room and --expect. The program's
    // path is appended last, after all the options.
    if (fs::exists(kData / (stem + ".start.zmm"))) {
      args.insert(args.end(), {"--room", (kData / (stem + ".start.zmm")).string()});
    }
    if (fs::exists(kData / (stem + ".goal.zmm"))) {
      args.insert(args.end(), {"--expect", (kData / (stem + ".goal.zmm")).string()});
    }
    args.push_back(file.string());
    const Result r = RunArgs(args);
    EXPECT_EQ(r.status, expectedStatus) << stem << "\n" << r.err;
    EXPECT_EQ(r.out, Slurp(kData / (stem + ".out"))) << stem;
    // Whatever goes to stderr besides file problems is recorded in <stem>.err.
    const fs::path errFile = kData / (stem + ".err");
    // With no .err file, stderr must be empty.
    EXPECT_EQ(r.err, fs::exists(errFile) ? Slurp(errFile) : "") << stem;
  }
  // At least eight programs must be found, so an empty or wrong data folder cannot pass with zero
  // checks.
  EXPECT_GE(programs, 8);
}

TEST(Runner, UsageAndFileErrorsExitWithTwo) {
  const std::string program = (kData / "square_marks.zpp").string();
  // Each case must end with status 2 and write something to stderr. Among them are a program given
  // as the goal room, a device file given as a room, and "--pose" after "--", where it is taken as
  // a missing program's name.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", program},
      {"--max-steps"},
      {"--max-steps", "-1", program},
      {"--delay", "abc", program},
      {"--zoom", "5", program},
      {"--zoom", "0.75x", program},
      {"--zoom", "nan", program},
      {program, program},
      {(kData / "missing.zpp").string()},
      {kData.string()},
      {"--room", (kData / "missing.zmm").string(), program},
      {"--expect", (kData / "square_marks.zpp").string(), program},
      {"--save-room", (kData / "no_such_folder" / "x.zmm").string(), program},
      {"--max-steps", "9223372036854775808", program},
      {"--max-steps", "99999999999999999999999", program},
      {"--time-limit", "0", program},
      {"--time-limit", "2147483648", program},
      {"--", "--pose"},  // no options after "--": a program of that name, which is missing
      {"--room", "/dev/zero", program},
  };
  for (const auto& args : cases) {
    const Result r = RunArgs(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(r.err, "") << ::testing::PrintToString(args);
  }
}

// Files beyond what a program or a room can be are refused before they are read: the
// program, the start room, the goal, and a pupil's program in a class check.
TEST(Runner, FilesBeyondTheSizeBoundsAreRefused) {
  const fs::path dir = TempDir();
  const std::string program = (kData / "square_marks.zpp").string();
  const std::string big = (dir / "velky.zpp").string();
  const std::string room = (dir / "velka.zmm").string();
  std::ofstream(big, std::ios::binary) << "KROK\r\n";
  // << binds tighter than |, so the size is 2^20 + 1 = 1048577 bytes, one byte above the 1 MB
  // bound.
  fs::resize_file(big, std::size_t{1} << 20 | 1);  // sparse: nothing more is written
  std::ofstream(room, std::ios::binary) << "1 1 1 0 0 nic false ";
  // 4 × 2^20 + 1 bytes, one above the room bound.
  fs::resize_file(room, std::size_t{4} << 20 | 1);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const std::string task =
      (kData / ".." / ".." / ".." / "examples" / "ulohy" / "01_k_stene.zul").string();
  for (const Case& c : {
           Case{{big}, 2, "Súbor " + big + " je príliš veľký (najviac 1 MB)"},
           Case{{"--room", room, program}, 2, "Súbor " + room + " je príliš veľký (najviac 4 MB)"},
           Case{{"--expect", room, program}, 2, "je príliš veľký (najviac 4 MB)"},
           Case{{"--task", task, big},
                6,
                big + ": nesplnená, 0/2, krokov 0, súbor je príliš veľký "
                      "(najviac 1 MB)"},
       }) {
    const Result r = RunArgs(c.args);
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
    // The message may be on either stream, so both are searched.
    EXPECT_NE((r.err + r.out).find(c.says), std::string::npos) << r.err << r.out;
  }
  fs::remove(big);
  fs::remove(room);
}

TEST(Runner, HelpPrintsUsage) {
  const Result r = RunArgs({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* part : {"--max-steps N", "prázdneho cyklu", "9223372036854775807",
                           "--time-limit SEKUNDY", "  --  ", "5 beh zastavil systém"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  // Too large a number names the real bound.
  const Result big = RunArgs({"--max-steps", "9223372036854775808", "x.zpp"});
  // 9223372036854775808 is one more than the largest signed 64-bit value, and the error message
  // states the bound exactly.
  EXPECT_NE(big.err.find("0 až 9223372036854775807"), std::string::npos) << big.err;
  // The bound itself is accepted.
  EXPECT_EQ(RunArgs({"--max-steps", "9223372036854775807", (kData / "tower.zpp").string()}).status,
            0);
}

// One CAKAJ of 24.8 days must not hold up a teacher's batch check.
TEST(Runner, TimeLimitEndsAWaitingProgramWithThree) {
  const fs::path dir = TempDir();
  std::ofstream(dir / "wait.zpp", std::ios::binary) << "KROK\r\nCAKAJ(X7FFFFFFF)\r\nKROK\r\n";
  // With a limit of 1 s, only the first KROK takes effect before the wait is cut off. That is why
  // the pose shows Y=2.
  const Result r = RunArgs({"--time-limit", "1", "--pose", (dir / "wait.zpp").string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "Zubal: X=1 Y=2 smer=JUH\n");
  EXPECT_EQ(r.err, "zubal-run: Program sa nezastavil po 1 s.\n");
  fs::remove_all(dir);
}

// A room whose picture cannot be made is a file problem of --render; --pose and --expect
// still run.
TEST(Runner, RenderOfARoomTooLargeToDrawIsAFileErrorAndTheRestGoesOn) {
  const fs::path dir = TempDir();
  // The room header gives dimensions 2000000000 x 0 x 1, as the expected error text repeats.
  std::ofstream(dir / "wide.zmm", std::ios::binary) << "2000000000 0 1 0 0 ";
  const Result r = RunArgs(
      {"--room", (dir / "wide.zmm").string(), "--render", (dir / "wide.png").string(), "--pose",
       "--expect", (kData / "tower.goal.zmm").string(), (kData / "compile_errors.zpp").string()});
  // Status 2 because the picture cannot be written, although compile_errors.zpp alone ends with 1.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Nedá sa zapísať súbor " + (dir / "wide.png").string() +
                       ": miestnosť je na obrázok"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("rozmery 2000000000 x 0 x 1"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Zubal: X=1 Y=1"), std::string::npos) << r.out;
  // No partial picture file may be left behind.
  EXPECT_FALSE(fs::exists(dir / "wide.png"));
  fs::remove_all(dir);
}

TEST(Runner, DifferentFinalRoomExitsWithFourAndListsTheDifferences) {
  const Result sizes = RunArgs(
      {"--expect", (kData / "tower.goal.zmm").string(), (kData / "square_marks.zpp").string()});
  EXPECT_EQ(sizes.status, 4);
  // The size difference is reported first: 5 x 10 x 6 against 3 x 3 x 4.
  EXPECT_NE(sizes.err.find("rozmery 5 x 10 x 6, v cieli 3 x 3 x 4"), std::string::npos)
      << sizes.err;
  // Compile errors come first: nothing ran, so the room differs too, but the status is 1.
  const Result compile = RunArgs({"--expect", (kData / "square_marks.goal.zmm").string(),
                                  (kData / "compile_errors.zpp").string()});
  EXPECT_EQ(compile.status, 1);
  // The room differences are still listed after compile errors.
  EXPECT_NE(compile.err.find("značka nie, v cieli áno"), std::string::npos) << compile.err;
}

TEST(Runner, CompareRoomsNamesSquaresLevelsMarksAndTheRobot) {
  TMiestnost room(3, 2, 4), goal(3, 2, 4);
  // Grid and Layer indexes start at 0 while messages count from 1. Grid[1][0].Layer[2] is reported
  // as square (2, 1), level 3.
  goal.Grid[1][0].Layer[2] = LayerTehla;
  room.Grid[2][1].Marked = true;
  // The robot's Y starts at 0 here too, so 1 is shown as (1, 2), against (1, 1) in the goal.
  room.Vozad->Y = 1;
  // The robot first, so that a long list never hides it.
  const std::vector<std::string> expected = {"Zubal na štvorci (1, 2), v cieli (1, 1)",
                                             "štvorec (2, 1): úroveň 3 nic, v cieli tehla",
                                             "štvorec (3, 2): značka áno, v cieli nie"};
  EXPECT_EQ(ZubalCompareRooms(room, goal), expected);
  // A cut list says how many more differ.
  EXPECT_EQ(ZubalCompareRooms(room, goal, 1),
            (std::vector<std::string>{expected[0], "... a ďalšie rozdiely: 2"}));
  EXPECT_TRUE(ZubalCompareRooms(goal, goal).empty());
}

TEST(Runner, LineNumbersCountEveryKindOfLineEnd) {
  const fs::path dir = TempDir();
  const fs::path program = dir / "lines.zpp";
  std::ofstream(program, std::ios::binary) << "KROK\rKROK\n\nKROK(X)\r\nKROK(Y)";
  const Result r = RunArgs({program.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "[Chyba 13] (4): Parameter musi byt cele cislo.\n"
            "[Chyba 13] (5): Parameter musi byt cele cislo.\n");
  fs::remove_all(dir);
}

TEST(Runner, TenThousandLevelsOfRecursionRun) {
  const fs::path dir = TempDir();
  // R steps while the square ahead is free and then calls itself, so each step adds one nested
  // call.
  std::ofstream(dir / "deep.zpp", std::ios::binary)
      << "PRIKAZ R\r\n  AK JE VOLNO TAK KROK R *AK\r\n*PRIKAZ\r\nR\r\n";
  {
    std::ofstream room(dir / "long.zmm", std::ios::binary);
    // A room one square wide and 10001 long. The robot starts at Y=1 and makes 10000 steps, ending
    // at Y=10001.
    room << "1 10001 1 0 0 ";
    for (int y = 0; y < 10001; ++y) room << "nic false ";
  }
  const Result r =
      RunArgs({"--pose", "--room", (dir / "long.zmm").string(), (dir / "deep.zpp").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Zubal: X=1 Y=10001 smer=JUH\n");
  fs::remove_all(dir);
}

TEST(Runner, SavesAndRendersAfterTheRun) {
  const fs::path dir = TempDir();
  const Result r =
      RunArgs({"--save-room", (dir / "end.zmm").string(), "--render", (dir / "end.png").string(),
               "--max-steps", "7", (kData / "square_marks.zpp").string()});
  // --max-steps 7 stops the run, and the status is 3. The room is still saved and drawn after the
  // run.
  EXPECT_EQ(r.status, 3) << r.err;
  TMiestnost saved(1, 1, 1);
  saved.LoadFromFile(dir / "end.zmm");
  // Y and the grid index both count from 0, so both name the third square of the column.
  EXPECT_EQ(saved.Vozad->Y, 2);
  EXPECT_TRUE(saved.Grid[0][2].Marked);
  // Every PNG file begins with these four bytes.
  EXPECT_EQ(Slurp(dir / "end.png").substr(0, 4), "\x89PNG");
  fs::remove_all(dir);
}

}  // namespace
