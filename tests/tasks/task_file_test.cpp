// The task file: good files, UTF-8 and code page 1250, and a clear error for every bad key.
#include "tasks/task_file.h"

#include <gtest/gtest.h>

#include "tasks_test_util.h"

using namespace tasks_test;

namespace {

// A room 2 x 3 x 2 with the robot on (0, 0) and one 3 x 3 x 2 room for a size mismatch.
const std::string kRoom = "2 3 2 0 0 " + [] {
  std::string r;
  for (int i = 0; i < 6; ++i) r += "nic nic false ";
  return r;
}();
const std::string kWideRoom = "3 3 2 0 0 " + [] {
  std::string r;
  for (int i = 0; i < 9; ++i) r += "nic nic false ";
  return r;
}();

class TaskFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    WriteFile(dir / "a.zmm", kRoom);
    WriteFile(dir / "a.ciel.zmm", kRoom);
    WriteFile(dir / "siroka.zmm", kWideRoom);
    WriteFile(dir / "zla.zmm", "2 x 2 ");
  }
  std::filesystem::path Write(const std::string& bytes) {
    const auto path = dir / "uloha.zul";
    WriteFile(path, bytes);
    return path;
  }
  std::filesystem::path dir;
};

const std::string kGood =
    "[Uloha]\r\nNazov=Schody\r\nPopis=Postav schody.\r\n"
    "[Miestnost1]\r\nStart=a.zmm\r\nCiel=a.ciel.zmm\r\n"
    "[Miestnost2]\r\nStart=a.zmm\r\nCiel=a.ciel.zmm\r\nSmerStart=vychod\r\nSmerCiel=SEVER\r\n";

TEST_F(TaskFileTest, GoodFileWithDefaults) {
  const TUloha task = ZubalLoadTask(Write(kGood));
  EXPECT_EQ(task.Name, "Schody");
  EXPECT_EQ(task.Description, "Postav schody.");
  EXPECT_EQ(task.MaxSteps, 1000000u);
  EXPECT_TRUE(task.Library.empty());
  ASSERT_EQ(task.Rooms.size(), 2u);
  EXPECT_EQ(task.Rooms[0].Section, "Miestnost1");
  EXPECT_EQ(task.Rooms[0].Start.SizeY, 3);
  EXPECT_EQ(task.Rooms[0].Start.Direction, 0);
  EXPECT_FALSE(task.Rooms[0].CheckDirection);
  EXPECT_EQ(task.Rooms[1].Start.Direction, 3);
  EXPECT_EQ(task.Rooms[1].Goal.Direction, 2);
}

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
  const TUloha fromCp = ZubalLoadTask(Write(Cp(utf8)));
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

const std::string kRoom1 = "[Miestnost1]\nStart=a.zmm\nCiel=a.ciel.zmm\n";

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
        BadCase{"GoalDirection", "[Uloha]\nNazov=x\n" + kRoom1 + "SmerCiel=2\n", {"SmerCiel"}},
        BadCase{"RoomDirectionFlag",
                "[Uloha]\nNazov=x\n" + kRoom1 + "Smer=2\n",
                {"Smer", "[Miestnost1]"}},
        BadCase{"SizesDiffer",
                "[Uloha]\nNazov=x\n[Miestnost1]\nStart=a.zmm\nCiel=siroka.zmm\n",
                {"[Miestnost1]", "rozmery"}}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(TaskFileTest, UnreadableFile) {
  EXPECT_THROW(ZubalLoadTask(dir / "nie.zul"), TTaskError);
  EXPECT_THROW(ZubalLoadTask(dir), TTaskError);
}

TEST(TaskExamples, EveryExampleLoadsWithTwoRoomsOrMore) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ExamplesDir())) {
    if (entry.path().extension() != ".zul") continue;
    ++count;
    const TUloha task = ZubalLoadTask(entry.path());
    EXPECT_FALSE(task.Name.empty()) << entry.path();
    EXPECT_GE(task.Rooms.size(), 2u) << entry.path();
  }
  EXPECT_EQ(count, 6);
}

}  // namespace
