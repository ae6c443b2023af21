/*
 * Tests the room file format. SaveToFile writes a header of five integers (width, length, height,
 * robot x and robot y), then each square's level words followed by a mark word, all separated by
 * single spaces, and LoadFromFile reads that format back. The fixture gives each test a fresh
 * temporary folder. The cases cover exact bytes, a round trip and how loosely valid files are
 * read. They also cover invalid files that must leave room, robot and view as they were, the bound
 * on a file's size, a view that cannot show the loaded room, and errors on opening and saving.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/world/fake_view.h"
#include "tests/world/world_test_util.h"
#include "world/engine.h"

namespace fs = std::filesystem;

namespace {

class RoomFileTest : public ::testing::Test {
 protected:
  // Two random numbers in the folder name keep tests that run at the same time from sharing a
  // folder.
  RoomFileTest() {
    std::random_device seed;
    dir = fs::temp_directory_path() /
          ("zubal_world_" + std::to_string(seed()) + "_" + std::to_string(seed()));
    fs::create_directories(dir);
  }
  ~RoomFileTest() override { fs::remove_all(dir); }

  // The file is written in binary so the bytes reach it unchanged; later calls with the default
  // name overwrite the same room.zmm.
  fs::path Write(const std::string& bytes, const std::string& name = "room.zmm") {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Saved(const TMiestnost& room) {
    const fs::path path = dir / "saved.zmm";
    room.SaveToFile(path);
    return Read(path);
  }

  fs::path dir;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(RoomFileTest, WritesTheExactBytes) {
  TMiestnost room(2, 1, 2);
  SetStack(room.Grid[0][0], "T");
  room.Grid[1][0].Marked = true;
  room.Vozad->X = 1;
  // The header is 2 1 2 for the size and 1 0 for the robot. Square (0, 0) then writes its two
  // levels, brick and empty, followed by false, and square (1, 0) writes two empty levels followed
  // by true.
  EXPECT_EQ(Saved(room), "2 1 2 1 0 tehla nic false nic nic true ");

  EXPECT_EQ(Saved(TMiestnost(5, 10, 6)),
            "5 10 6 0 0 " + Repeat("nic nic nic nic nic nic false ", 50));

  TMiestnost flat(2, 2, 0);  // height 0: only the mark word per square
  flat.Grid[1][1].Marked = true;
  EXPECT_EQ(Saved(flat), "2 2 0 0 0 false false false true ");
  // A room of width 0 has no squares, so only the header is written.
  EXPECT_EQ(Saved(TMiestnost(0, 3, 2)), "0 3 2 0 0 ");
}

TEST_F(RoomFileTest, RoundTripRestoresEverySquareAndTheRobotsSquareButNotItsDirection) {
  TMiestnost room(3, 2, 5);
  SetStack(room.Grid[0][0], "TTK");
  // The stack is block, empty, brick; the stack height counts up to the brick, so it is 3.
  SetStack(room.Grid[1][1], "K.T");  // floating brick on a block
  SetStack(room.Grid[2][0], "TTTTT");
  room.Grid[1][1].Marked = true;
  room.Grid[2][1].Marked = true;
  room.Vozad->X = 2;
  room.Vozad->Y = 1;
  const fs::path path = dir / "round.zmm";
  room.SaveToFile(path);

  TViewLog log;
  // The room to load into starts with other sizes and its own robot direction, so the test sees
  // both what the file replaces and what it leaves.
  TMiestnost loaded(7, 7, 2, std::make_unique<TFakeView>(log));
  loaded.Vozad->Direction = DirZapad;
  loaded.BeginFast();
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.SizeX, 3);
  EXPECT_EQ(loaded.SizeY, 2);
  EXPECT_EQ(loaded.SizeZ, 5);
  for (int32_t x = 0; x < 3; ++x) {
    for (int32_t y = 0; y < 2; ++y) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      EXPECT_EQ(loaded.Grid[x][y].Layer, room.Grid[x][y].Layer);
      EXPECT_EQ(loaded.Grid[x][y].StackHeight, room.Grid[x][y].StackHeight);
      EXPECT_EQ(loaded.Grid[x][y].Marked, room.Grid[x][y].Marked);
    }
  }
  const TZubal& robot = *loaded.Vozad;
  EXPECT_EQ(robot.X, 2);
  EXPECT_EQ(robot.Y, 1);
  EXPECT_EQ(robot.Direction, DirZapad);
  EXPECT_EQ(robot.SizeX, 3);
  EXPECT_EQ(robot.SizeY, 2);
  EXPECT_EQ(robot.SizeZ, 5);
  EXPECT_TRUE(loaded.Fast);  // loading leaves fast mode alone
  // Every level of all 3 x 2 squares is flagged for drawing after a load.
  EXPECT_EQ(ChangedLevels(loaded).size(), 6u * LevelCount);
  EXPECT_EQ(log.Calls.back(), "Reload 3x2x5");
  EXPECT_TRUE(log.FlagsSetAtReload);
  // Saving the loaded room gives back the file's bytes exactly.
  EXPECT_EQ(Saved(loaded), Read(path));

  // On the loaded block: a brick goes on top, the block cannot be taken.
  loaded.Vozad->X = 1;
  loaded.Vozad->Y = 0;
  loaded.Vozad->Direction = DirJuh;
  // The robot at (1, 0) facing DirJuh works on square (1, 1); its stack of 3 drops to 2 when the
  // brick goes.
  loaded.Vozad->Zober();  // top is the floating brick
  EXPECT_EQ(loaded.Grid[1][1].StackHeight, 2);
  // The empty middle level stays counted in the stack height, so it is now the top, and there is
  // nothing to take.
  loaded.Vozad->Zober();  // top is now an empty level: nothing to take
  EXPECT_EQ(loaded.Grid[1][1].StackHeight, 2);
}

struct ValidFile {
  const char* name;
  std::string text;
  int32_t sizeX, sizeY, sizeZ, robotX, robotY;
  const char* stack00;  // square (0, 0) as SetStack writes it
  bool marked00;
};

TEST_F(RoomFileTest, ReadsValidFilesAsWritten) {
  // These cases expect header numbers to be split by any whitespace, but level and mark words to
  // be split only at spaces. In the "words compared exactly" case, the tab joins two words into
  // one unknown word; like "Tehla", that word leaves its level empty, and "TRUE" leaves the square
  // unmarked.
  const ValidFile files[] = {
      {"example", "2 1 2 1 0 tehla nic false nic nic true ", 2, 1, 2, 1, 0, "T", false},
      {"floating brick", "1 1 3 0 0 nic tehla nic true ", 1, 1, 3, 0, 0, ".T", true},
      {"header on several lines", "1\n1\r\n2\t0 0 kvader tehla true ", 1, 1, 2, 0, 0, "KT", true},
      {"words compared exactly", "1 1 3 0 0 Tehla tehla\ttehla kvader TRUE ", 1, 1, 3, 0, 0, "..K",
       false},
      {"any mark word but true", "1 1 0 0 0 yes ", 1, 1, 0, 0, 0, "", false},
      {"several blanks, no blank at the end", "1 1 1 0 0   tehla    true", 1, 1, 1, 0, 0, "T",
       true},
      {"a line break and more after the records", "1 1 1 0 0 tehla true \nnoise", 1, 1, 1, 0, 0,
       "T", true},
      {"room without squares", "0 4 3 0 0 ", 0, 4, 3, 0, 0, "", false},
      // The robot's y is checked against the length, its x against the width.
      {"robot far along a narrow room", "1 3 1 0 2 nic false nic false nic false ", 1, 3, 1, 0, 2,
       "", false},
      {"height 31", "1 1 31 0 0 " + Repeat("tehla ", 31) + "true ", 1, 1, 31, 0, 0,
       "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT", true},
  };
  for (const ValidFile& f : files) {
    SCOPED_TRACE(f.name);
    TMiestnost room(3, 3, 3);
    // The starting room marks (0, 0), so each file that leaves that square unmarked shows that the
    // load resets marks.
    room.Grid[0][0].Marked = true;
    room.LoadFromFile(Write(f.text));
    EXPECT_EQ(room.SizeX, f.sizeX);
    EXPECT_EQ(room.SizeY, f.sizeY);
    EXPECT_EQ(room.SizeZ, f.sizeZ);
    EXPECT_EQ(room.Vozad->X, f.robotX);
    EXPECT_EQ(room.Vozad->Y, f.robotY);
    // A room of width 0 has no square (0, 0) to check.
    if (f.sizeX == 0) {
      EXPECT_TRUE(room.Grid.Cells().empty());
      continue;
    }
    TCell expected;
    SetStack(expected, f.stack00);
    EXPECT_EQ(room.Grid[0][0].Layer, expected.Layer);
    EXPECT_EQ(room.Grid[0][0].StackHeight, expected.StackHeight);
    EXPECT_EQ(room.Grid[0][0].Marked, f.marked00);
  }
}

struct InvalidFile {
  const char* name;
  std::string text;
  const char* says;  // part of the error text
};

TEST_F(RoomFileTest, InvalidFileLeavesRoomRobotAndViewUntouched) {
  // These are records for four squares of height 1, enough for the 2 x 2 x 1 rooms below.
  const std::string records = Repeat("nic false ", 4);
  // The value 99999999999 does not fit in int32_t, so it is refused as not a decimal integer. In
  // the wide-room case the room is 4 by 1, so y = 1 is past its only row. The last file's header
  // "2 2 1 0 0 " is 10 bytes, so the padding makes the whole file kMaxRoomFileBytes + 1 bytes, one
  // byte over the bound.
  const InvalidFile files[] = {
      {"empty", "", "chýba šírka"},
      {"header stops early", "2 2 1 0", "chýba Zubalovo y"},
      {"not a number", "2 zwei 1 0 0 " + records, "dĺžka nie je celé desiatkové číslo"},
      {"number with a tail", "2 2 1x 0 0 " + records, "výška nie je celé desiatkové číslo"},
      {"hexadecimal", "$2 2 1 0 0 " + records, "šírka nie je celé desiatkové číslo"},
      {"too large", "2 2 1 0 99999999999 " + records, "Zubalovo y nie je celé desiatkové číslo"},
      {"negative size", "2 -2 1 0 0 " + records, "rozmer je záporný"},
      {"height above 31", "1 1 32 0 0 " + Repeat("nic ", 32) + "false ",
       "výška 32 je väčšia ako 31"},
      {"robot outside", "2 2 1 2 0 " + records, "je mimo miestnosti"},
      {"robot negative", "2 2 1 0 -1 " + records, "je mimo miestnosti"},
      {"robot beyond the length of a wide room", "4 1 1 0 1 " + records, "je mimo miestnosti"},
      {"robot off a room without squares", "0 2 1 1 0 ", "je mimo miestnosti"},
      {"records stop early", "2 2 1 0 0 " + Repeat("nic false ", 3) + "nic ", "končia priskoro"},
      {"records missing", "2 2 1 0 0 ", "končia priskoro"},
      {"records on the next line", "2 2 1 0 0\n" + records, "končia priskoro"},
      {"line break after every token", "2\n2\n1\n0\n0\nnic\nfalse\nnic\nfalse\nnic\nfalse\n",
       "končia priskoro"},
      {"huge room, short file", "100000 100000 5 0 0 nic nic ", "končia priskoro"},
      // A valid room but for its size: nothing is read of a file that large.
      {"larger than any room file",
       "2 2 1 0 0 " + records + std::string(kMaxRoomFileBytes - 10 - records.size() + 1, ' '),
       "je príliš veľký (najviac 4 MB)"},
  };
  for (const InvalidFile& f : files) {
    SCOPED_TRACE(f.name);
    TViewLog log;
    TMiestnost room(3, 2, 4, std::make_unique<TFakeView>(log));
    SetStack(room.Grid[1][1], "TK");
    room.Grid[2][0].Marked = true;
    room.Vozad->X = 2;
    room.Vozad->Direction = DirSever;
    // Redraw draws levels 0 to SizeZ of each square: 6 squares times 5 levels gives the logged
    // Draw 30.
    room.Redraw();
    const std::vector<TCell> grid = room.Grid.Cells();
    const fs::path path = Write(f.text);
    try {
      room.LoadFromFile(path);
      ADD_FAILURE() << "loaded";
    } catch (const TFileError& e) {
      const std::string what = e.what();
      // The error text must name both the file's path and the reason.
      EXPECT_NE(what.find(path.string()), std::string::npos) << what;
      EXPECT_NE(what.find(f.says), std::string::npos) << what;
    }
    EXPECT_EQ(room.SizeX, 3);
    EXPECT_EQ(room.SizeY, 2);
    EXPECT_EQ(room.SizeZ, 4);
    EXPECT_EQ(room.Grid.Width(), 3);
    EXPECT_EQ(room.Grid.Cells(), grid);
    EXPECT_EQ(room.Vozad->X, 2);
    EXPECT_EQ(room.Vozad->Y, 0);
    EXPECT_EQ(room.Vozad->SizeX, 3);
    EXPECT_EQ(room.Vozad->Direction, DirSever);
    // The view was asked for nothing more.
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"Create 3x2x4 robot", "Draw 30"}));
  }
}

// The largest room the new-room dialog makes, every level a block, is well within the
// bound on a room file's size.
TEST_F(RoomFileTest, LargestRoomOfTheDialogFullOfBlocksLoads) {
  // The room has 100 x 100 squares of 25 blocks each, and the saved file must stay under half the
  // bound.
  TMiestnost room(100, 100, 25);
  for (TCell& cell : room.Grid.Cells()) SetStack(cell, std::string(25, 'K'));
  const fs::path path = dir / "velka.zmm";
  room.SaveToFile(path);
  EXPECT_LT(fs::file_size(path), kMaxRoomFileBytes / 2);
  // Loading grows a 1 x 1 x 1 room to the file's 10000 squares.
  TMiestnost loaded(1, 1, 1);
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.Grid.Cells().size(), 10000u);
  EXPECT_EQ(loaded.Grid[99][99].StackHeight, 25);
}

TEST_F(RoomFileTest, RoomTheViewCannotShowIsPutBack) {
  TViewLog log;
  TMiestnost room(2, 1, 1, std::make_unique<TFakeView>(log, false, 5));
  room.Grid[1][0].Marked = true;
  room.Vozad->X = 1;
  const std::vector<TCell> grid = room.Grid.Cells();
  // The file itself is valid: 6 squares of height 0, each with only a mark word, and the robot on
  // the last one.
  EXPECT_THROW(room.LoadFromFile(Write("6 1 0 5 0 " + Repeat("true ", 6))), TFileError);
  EXPECT_EQ(room.SizeX, 2);
  EXPECT_EQ(room.SizeZ, 1);
  EXPECT_EQ(room.Grid.Cells(), grid);
  EXPECT_EQ(room.Vozad->X, 1);
  EXPECT_EQ(room.Vozad->SizeX, 2);
  // The load asks the view to reload at the new size; after that fails, the view is reloaded at
  // the old size.
  EXPECT_EQ(log.Calls,
            (std::vector<std::string>{"Create 2x1x1 robot", "Reload 6x1x0", "Reload 2x1x1"}));
}

// Nothing in the file bounds the width of a room of length 0; it must cost nothing.
TEST_F(RoomFileTest, VeryWideRoomWithoutSquaresLoadsRedrawsAndSaves) {
  // Length 0 gives 0 squares, however large the width.
  const std::string text = "2000000000 0 3 0 0 ";
  TMiestnost room(2, 2, 2);
  room.LoadFromFile(Write(text));
  EXPECT_EQ(room.SizeX, 2000000000);
  EXPECT_TRUE(room.Grid.Cells().empty());
  room.Redraw();
  room.Vozad->Krok(1);
  EXPECT_TRUE(room.Vozad->JeStena());
  EXPECT_EQ(Saved(room), text);
}

// Every path here (absent, a folder, a device or a pipe) must give the same cannot-open text with
// the path.
TEST_F(RoomFileTest, MissingFileOrFolderIsACannotOpenError) {
  TMiestnost room(1, 1, 1);
  // Devices and pipes are no room files: /dev/zero would be read until memory runs out, and
  // opening a pipe would wait for a writer.
  std::vector<fs::path> paths = {dir / "absent.zmm", dir, "/dev/null", "/dev/zero"};
#ifndef __EMSCRIPTEN__  // the WebAssembly build's memory file system has no pipes
  const fs::path pipe = dir / "pipe.zmm";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  paths.push_back(pipe);
#endif
  for (const fs::path& path : paths) {
    try {
      room.LoadFromFile(path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const TFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Nedá sa otvoriť súbor " + path.string());
    }
  }
}

TEST_F(RoomFileTest, SaveReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  // The old file is 1300 bytes, and the shorter save must leave none of them behind.
  const fs::path path = Write(Repeat("old contents ", 100));
  TMiestnost(1, 1, 1).SaveToFile(path);
  EXPECT_EQ(Read(path), "1 1 1 0 0 nic false ");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(RoomFileTest, FailedSaveKeepsTheOldFileAndNamesThePath) {
  const TMiestnost room(1, 1, 1);
  // A folder standing where the file should go cannot be replaced.
  const fs::path folder = dir / "taken.zmm";
  fs::create_directory(folder);
  // A file inside the folder shows whether a failed save disturbed it.
  Write("keep", "taken.zmm/inside");
  const fs::path missing = dir / "no such folder" / "room.zmm";
  for (const fs::path& target : {folder, missing}) {
    SCOPED_TRACE(target.string());
    try {
      room.SaveToFile(target);
      ADD_FAILURE() << "saved";
    } catch (const TFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Nedá sa zapísať súbor " + target.string());
    }
  }
  EXPECT_EQ(Read(folder / "inside"), "keep");
  // Only the taken.zmm folder remains, so neither failed save left a temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
