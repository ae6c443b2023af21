// The task file: good files, UTF-8 and code page 1250, and a clear error for every bad key.
#include "tasks/task_file.h"

#include <gtest/gtest.h>

#include "tasks_test_util.h"

using namespace tasks_test;

namespace {

// A room 2 x 3 x 2 with the robot on (0, 0) and one 3 x 3 x 2 room for a size mismatch.
const std::string kRoom = "2 3 2 0 0 " + [] {
  // Each "nic nic false" triple is one cell, so the six triples fill the 2 x 3 floor that the
  // header "2 3 2 0 0" declares.
  std::string r;
  for (int i = 0; i < 6; ++i) r += "nic nic false ";
  return r;
}();
// The goal of kRoom: the robot on (1, 2).
const std::string kGoalRoom = "2 3 2 1 2 " + [] {
  std::string r;
  for (int i = 0; i < 6; ++i) r += "nic nic false ";
  return r;
}();
// Same height as kRoom but 3 x 3, so nine triples; a task pairing it with a.zmm must be refused
// for differing sizes (SizesDiffer).
const std::string kWideRoom = "3 3 2 0 0 " + [] {
  std::string r;
  for (int i = 0; i < 9; ++i) r += "nic nic false ";
  return r;
}();

class TaskFileTest : public ::testing::Test {
 protected:
  // Passes the running test's name to TempDir, then writes the room files that the task texts name
  // relative to the task file; zla.zmm has a non-number where a size belongs, for BadRoomFile.
  void SetUp() override {
    dir = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    WriteFile(dir / "a.zmm", kRoom);
    WriteFile(dir / "a.ciel.zmm", kGoalRoom);
    WriteFile(dir / "siroka.zmm", kWideRoom);
    WriteFile(dir / "zla.zmm", "2 x 2 ");
  }
  // Every test's task goes to the same uloha.zul in its folder, so a second Write replaces the
  // first; the path comes back so messages can be checked for it.
  std::filesystem::path Write(const std::string& bytes) {
    const auto path = dir / "uloha.zul";
    WriteFile(path, bytes);
    return path;
  }
  std::filesystem::path dir;
};

// CR LF line ends, and direction names in lower and upper case: the test expects vychod to read as
// 3 and SEVER as 2, while Smer=1 turns on the direction check for the second room only.
const std::string kGood =
    "[Uloha]\r\nNazov=Schody\r\nPopis=Postav schody.\r\n"
    "[Miestnost1]\r\nStart=a.zmm\r\nCiel=a.ciel.zmm\r\n"
    "[Miestnost2]\r\nStart=a.zmm\r\nCiel=a.ciel.zmm\r\nSmerStart=vychod\r\nSmerCiel=SEVER\r\nSmer="
    "1\r\n";

// With no MaxKrokov the limit defaults to 1000000, and with no Pouzi the library stays empty.
TEST_F(TaskFileTest, GoodFileWithDefaults) {
  const TUloha task = ZubalLoadTask(Write(kGood));
  EXPECT_EQ(task.Name, "Schody");
  EXPECT_EQ(task.Description, "Postav schody.");
  EXPECT_EQ(task.MaxSteps, 1000000u);
  EXPECT_TRUE(task.Library.empty());
  // Rooms come in section order, and Section keeps the bracketed name without its brackets.
  ASSERT_EQ(task.Rooms.size(), 2u);
  EXPECT_EQ(task.Rooms[0].Section, "Miestnost1");
  EXPECT_EQ(task.Rooms[0].Start.SizeY, 3);
  EXPECT_EQ(task.Rooms[0].Start.Direction, 0);
  EXPECT_FALSE(task.Rooms[0].CheckDirection);
  EXPECT_EQ(task.Rooms[1].Start.Direction, 3);
  EXPECT_EQ(task.Rooms[1].Goal.Direction, 2);
  EXPECT_TRUE(task.Warnings.empty());
}

// Section and key names match whatever their case, spaces around '=' are dropped, and the Pouzi
// value comes back upper-cased. Smer in [Uloha] sets the check for rooms that have no Smer of
// their own.
TEST_F(TaskFileTest, OptionalKeysAndCaseOfNames) {
  const TUloha task =
      ZubalLoadTask(Write("[uloha]\nnazov = Veža\nMAXKROKOV=250\nSmer=1\nPouzi=stavba\n"
                          "[Miestnost1]\nstart=a.zmm\nciel=a.ciel.zmm\nSmer=0\n"
                          "[Miestnost2]\nStart=a.zmm\nCiel=a.ciel.zmm\n"));
  EXPECT_EQ(task.MaxSteps, 250u);
  EXPECT_EQ(task.Library, "STAVBA");
  EXPECT_FALSE(task.Rooms[0].CheckDirection);  // the room's own key wins
  EXPECT_TRUE(task.Rooms[1].CheckDirection);
}

TEST_F(TaskFileTest, Utf8AndCodePage1250ReadAlike) {
  const std::string utf8 =
      "[Uloha]\nNazov=Ďaleká cesta\nPopis=Zubal ide ďaleko.\n[Miestnost1]\nStart=a.zmm\n"
      "Ciel=a.ciel.zmm\n";
  const TUloha fromUtf8 = ZubalLoadTask(Write(utf8));
  // The same text is written once as UTF-8 and once converted by Cp to code page 1250.
  const TUloha fromCp = ZubalLoadTask(Write(Cp(utf8)));
  // Whatever the file's encoding, loaded names are held in code page 1250, so the UTF-8 read
  // equals Cp of the literal.
  EXPECT_EQ(fromUtf8.Name, Cp("Ďaleká cesta"));
  EXPECT_EQ(fromCp.Name, fromUtf8.Name);
  EXPECT_EQ(fromCp.Description, fromUtf8.Description);
}

struct BadCase {
  const char* name;
  std::string text;
  std::vector<std::string> mentions;  // parts the message must hold besides the file
};

class BadTaskFile : public TaskFileTest, public ::testing::WithParamInterface<BadCase> {};

// A load that returns fails the test; a refusal must name the file by its full path and hold every
// listed part.
TEST_P(BadTaskFile, NamesFileAndKey) {
  const auto path = Write(GetParam().text);
  try {
    ZubalLoadTask(path);
    FAIL() << "loaded";
  } catch (const TTaskError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    for (const auto& part : GetParam().mentions) {
      EXPECT_NE(message.find(part), std::string::npos) << message << " / " << part;
    }
  }
}

// A minimal valid room, appended so that each bad case fails only on the key it is about.
const std::string kRoom1 = "[Miestnost1]\nStart=a.zmm\nCiel=a.ciel.zmm\n";

// Line numbers count from 1 and include blank lines: in MaxStepsAboveBound the blank third line
// puts MaxKrokov on riadok 4. A repeated section or key names the line of the repeat (riadok) and
// the line of the first one (riadku). Test names are taken from each case's name field.
INSTANTIATE_TEST_SUITE_P(
    Keys, BadTaskFile,
    ::testing::Values(
        BadCase{"NoTaskSection", kRoom1, {"[Uloha]"}},
        BadCase{"NoName", "[Uloha]\nPopis=x\n" + kRoom1, {"Nazov", "[Uloha]"}},
        BadCase{"EmptyName", "[Uloha]\nNazov=\n" + kRoom1, {"Nazov"}},
        BadCase{"NoRooms", "[Uloha]\nNazov=x\n", {"[Miestnost1]"}},
        BadCase{"RoomGap",
                "[Uloha]\nNazov=x\n[Miestnost2]\nStart=a.zmm\nCiel=a.ciel.zmm\n",
                {"[Miestnost1]", "[Miestnost2]"}},
        BadCase{
            "MaxStepsText", "[Uloha]\nNazov=x\nMaxKrokov=veľa\n" + kRoom1, {"MaxKrokov", "veľa"}},
        BadCase{"MaxStepsZero", "[Uloha]\nNazov=x\nMaxKrokov=0\n" + kRoom1, {"MaxKrokov"}},
        // More steps than a class check can afford: refused, naming the line.
        BadCase{"MaxStepsAboveBound",
                "[Uloha]\nNazov=x\n\nMaxKrokov=100000001\n" + kRoom1,
                {"MaxKrokov", "100000001", "100000000", "riadok 4"}},
        BadCase{"MaxStepsHuge",
                "[Uloha]\nNazov=x\nMaxKrokov=999999999999999999\n" + kRoom1,
                {"MaxKrokov", "riadok 3"}},
        BadCase{"DirectionFlag", "[Uloha]\nNazov=x\nSmer=áno\n" + kRoom1, {"Smer", "[Uloha]"}},
        BadCase{"EmptyLibrary", "[Uloha]\nNazov=x\nPouzi=\n" + kRoom1, {"Pouzi"}},
        BadCase{"NoStart",
                "[Uloha]\nNazov=x\n[Miestnost1]\nCiel=a.ciel.zmm\n",
                {"Start", "[Miestnost1]"}},
        BadCase{"NoGoal",
                "[Uloha]\nNazov=x\n" + kRoom1 + "[Miestnost2]\nStart=a.zmm\n",
                {"Ciel", "[Miestnost2]"}},
        BadCase{"MissingRoomFile",
                "[Uloha]\nNazov=x\n[Miestnost1]\nStart=nie.zmm\nCiel=a.zmm\n",
                {"Start=nie.zmm", "[Miestnost1]"}},
        BadCase{"BadRoomFile",
                "[Uloha]\nNazov=x\n[Miestnost1]\nStart=a.zmm\nCiel=zla.zmm\n",
                {"Ciel=zla.zmm"}},
        BadCase{"StartDirection",
                "[Uloha]\nNazov=x\n" + kRoom1 + "SmerStart=hore\n",
                {"SmerStart", "hore"}},
        BadCase{"GoalDirection",
                "[Uloha]\nNazov=x\n" + kRoom1 + "SmerCiel=2\n",
                {"SmerCiel", "má byť JUH, ZAPAD, SEVER alebo VYCHOD."}},
        BadCase{"RoomDirectionFlag",
                "[Uloha]\nNazov=x\n" + kRoom1 + "Smer=2\n",
                {"Smer", "[Miestnost1]"}},
        // A second section or key would be dropped unseen: the teacher's file is wrong.
        BadCase{"SecondRoomOne",
                "[Uloha]\nNazov=x\n" + kRoom1 + "[Miestnost1]\nStart=a.zmm\nCiel=a.zmm\n",
                {"riadok 6", "[Miestnost1]", "riadku 3"}},
        BadCase{"SecondTask",
                "[Uloha]\nNazov=x\n" + kRoom1 + "[uloha]\nNazov=y\n",
                {"riadok 6", "[uloha]", "riadku 1"}},
        BadCase{"SecondKey", "[Uloha]\nNazov=x\nnazov=y\n" + kRoom1, {"riadok 3", "nazov"}},
        BadCase{"SecondRoomKey",
                "[Uloha]\nNazov=x\n" + kRoom1 + "Start=a.ciel.zmm\n",
                {"riadok 6", "Start", "[Miestnost1]", "riadku 4"}},
        BadCase{"LibraryOutOfTheFolder",
                "[Uloha]\nNazov=x\nPouzi=../CHOD\n" + kRoom1,
                {"Pouzi=../CHOD", "mimo priečinka"}},
        BadCase{"BrokenUtf16", "\xFF\xFE[\0U", {"UTF-16"}},
        BadCase{"Utf16WithoutMark", std::string("[\0U\0", 4), {"UTF-16"}},
        BadCase{"SizesDiffer",
                "[Uloha]\nNazov=x\n[Miestnost1]\nStart=a.zmm\nCiel=siroka.zmm\n",
                {"[Miestnost1]", "rozmery"}}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Start and Ciel stay in the task's folder or below it, even when the file elsewhere is a
// good room; a path with ".." is refused even when it comes back.
TEST_F(TaskFileTest, RoomsOutOfTheFolderAreRefused) {
  // The task sits in ulohy, and its rooms lie one folder below it; a plain relative path and one
  // starting with "./" must both load.
  std::filesystem::create_directories(dir / "ulohy" / "miestnosti");
  WriteFile(dir / "ulohy" / "miestnosti" / "b.zmm", kRoom);
  const auto task = dir / "ulohy" / "uloha.zul";
  const std::string head = "[Uloha]\nNazov=x\n[Miestnost1]\n";
  WriteFile(task, head + "Start=miestnosti/b.zmm\nCiel=./miestnosti/b.zmm\n");
  EXPECT_EQ(ZubalLoadTask(task).Rooms.size(), 1u);
  // Refused in turn: a parent path in Start, the same in Ciel, a ".." that leads back into
  // miestnosti, and an absolute path to a file that is a good room.
  for (const std::string& rooms : std::vector<std::string>{
           "Start=../a.zmm\nCiel=miestnosti/b.zmm\n",
           "Start=miestnosti/b.zmm\nCiel=../a.ciel.zmm\n",
           "Start=miestnosti/b.zmm\nCiel=miestnosti/../miestnosti/b.zmm\n",
           "Start=" + (dir / "a.zmm").string() + "\nCiel=miestnosti/b.zmm\n"}) {
    SCOPED_TRACE(rooms);
    // Each round overwrites the one task file, so the head with [Uloha] and [Miestnost1] stays the
    // same and only the room keys change.
    WriteFile(task, head + rooms);
    try {
      ZubalLoadTask(task);
      FAIL() << "loaded";
    } catch (const TTaskError& e) {
      // Every one of these refusals must carry the same phrase, whichever key broke the rule.
      EXPECT_NE(std::string(e.what()).find("mimo priečinka úlohy"), std::string::npos) << e.what();
    }
  }
}

struct WarningCase {
  const char* name;
  std::string text;
  std::vector<std::string> mentions;  // parts of one warning
};

class TaskFileWarning : public TaskFileTest, public ::testing::WithParamInterface<WarningCase> {};

// The task is read, and the teacher learns what in the file is probably a mistake.
TEST_P(TaskFileWarning, ReadWithAWarning) {
  const auto path = Write(GetParam().text);
  const TUloha task = ZubalLoadTask(path);
  // The name still loads, which shows that the line the warning is about did not stop the reading.
  EXPECT_EQ(task.Name, "x");
  // Exactly one warning: the mistake must be reported once, and the rest of the file must add
  // nothing.
  ASSERT_EQ(task.Warnings.size(), 1u);
  const std::string& warning = task.Warnings.front();
  EXPECT_NE(warning.find(path.string()), std::string::npos) << warning;
  for (const auto& part : GetParam().mentions) {
    EXPECT_NE(warning.find(part), std::string::npos) << warning << " / " << part;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, TaskFileWarning,
    ::testing::Values(WarningCase{"UnknownKey",
                                  "[Uloha]\nNazov=x\nMaxKroku=5\n" + kRoom1,
                                  {"riadok 3", "MaxKroku", "MaxKrokov"}},
                      WarningCase{"LineWithoutEquals",
                                  "[Uloha]\nNazov=x\n" + kRoom1 + "SmerStart SEVER\n",
                                  {"riadok 6", "SmerStart SEVER"}},
                      WarningCase{"UnknownSection",
                                  "[Uloha]\nNazov=x\n" + kRoom1 + "[Miestnost 2]\nStart=a.zmm\n",
                                  {"riadok 6", "[Miestnost 2]"}},
                      WarningCase{"KeyBeforeTheFirstSection",
                                  "Nazov=y\n[Uloha]\nNazov=x\n" + kRoom1,
                                  {"riadok 1", "Nazov"}},
                      WarningCase{"GoalDirectionNotChecked",
                                  "[Uloha]\nNazov=x\n" + kRoom1 + "SmerCiel=SEVER\n",
                                  {"SmerCiel", "[Miestnost1]", "Smer=1"}},
                      WarningCase{"StartIsTheGoal",
                                  "[Uloha]\nNazov=x\n[Miestnost1]\nStart=a.zmm\nCiel=a.zmm\n",
                                  {"[Miestnost1]", "Start"}},
                      WarningCase{"LibraryNotBesideTheTask",
                                  "[Uloha]\nNazov=x\nPouzi=chod\n" + kRoom1,
                                  {"CHOD.ZPP"}}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

// Comment lines and blank lines are no mistakes.
TEST_F(TaskFileTest, CommentsAndBlankLinesWarnOfNothing) {
  // A ';' line counts as a comment even after leading spaces, and blank lines anywhere are
  // skipped.
  EXPECT_TRUE(ZubalLoadTask(Write("; úloha pre 3. A\n\n[Uloha]\n  ; názov\nNazov=x\n\n" + kRoom1))
                  .Warnings.empty());
}

// Writes the byte-order mark first (FE FF for big endian, FF FE for little) and then one 16-bit
// unit per code point. For example, Ď (U+010E) becomes 01 0E big-endian or 0E 01 little-endian.
// Utf8SequenceAt returns how many bytes it consumed, and that count advances i.
std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceAt(utf8, i, code);
    i += length;
    const auto unit = static_cast<std::uint16_t>(code);  // the test's letters are all below 0x10000
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Whatever editor wrote the file: line ends of any kind, UTF-16 of either byte order.
TEST_F(TaskFileTest, LineEndsAndUtf16ReadAlike) {
  const std::string text =
      "[Uloha]\nNazov=Ďaleká cesta\nPopis=Zubal ide ďaleko.\n[Miestnost1]\nStart=a.zmm\n"
      "Ciel=a.ciel.zmm\n";
  // Turns each '\n' of text into the given line end, so every variant holds the same lines.
  auto replaced = [&](const std::string& end) {
    std::string out;
    for (char c : text) out += c == '\n' ? end : std::string(1, c);
    return out;
  };
  const TUloha expected = ZubalLoadTask(Write(text));
  // CR alone, CR LF in code page 1250, UTF-16 LE with CR LF, and UTF-16 BE with LF must each give
  // the name and description of the plain UTF-8 read.
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"CR", replaced("\r")},
           {"CR LF", Cp(replaced("\r\n"))},
           {"UTF-16 LE", Utf16(replaced("\r\n"), false)},
           {"UTF-16 BE", Utf16(text, true)}}) {
    SCOPED_TRACE(name);
    const TUloha task = ZubalLoadTask(Write(bytes));
    EXPECT_EQ(task.Name, expected.Name);
    EXPECT_EQ(task.Description, expected.Description);
    EXPECT_EQ(task.Rooms.size(), 1u);
    EXPECT_TRUE(task.Warnings.empty());
  }
}

// A missing file and a path that is a folder must both end in TTaskError rather than an empty
// task.
TEST_F(TaskFileTest, UnreadableFile) {
  EXPECT_THROW(ZubalLoadTask(dir / "nie.zul"), TTaskError);
  EXPECT_THROW(ZubalLoadTask(dir), TTaskError);
}

// Uses the shipped examples folder directly, not a temp folder; the count of 6 makes any added or
// lost example file fail the test.
TEST(TaskExamples, EveryExampleLoadsWithTwoRoomsOrMore) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ExamplesDir())) {
    // Room files share the folder, so only .zul files are loaded.
    if (entry.path().extension() != ".zul") continue;
    ++count;
    const TUloha task = ZubalLoadTask(entry.path());
    EXPECT_FALSE(task.Name.empty()) << entry.path();
    EXPECT_GE(task.Rooms.size(), 2u) << entry.path();
    // The text after << is evaluated only when the expectation fails, so front() is reached only
    // when a warning exists.
    EXPECT_TRUE(task.Warnings.empty()) << entry.path() << ": " << task.Warnings.front();
  }
  EXPECT_EQ(count, 6);
}

}  // namespace
