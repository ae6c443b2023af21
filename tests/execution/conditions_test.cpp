// Sensors, user conditions and PRAVDA/NEPRAVDA.
#include <gtest/gtest.h>

#include "tests/execution/fake_host.h"
#include "tests/test_names.h"
#include "world/direction_names.h"

namespace {

using Lines = std::vector<std::string>;

struct SensorCase {
  int direction;
  bool marked;
  std::string sense, name, parameter;
  bool expected;
};

class SensorTest : public ::testing::TestWithParam<SensorCase> {};

// The robot on (0, 0); in front of it (facing south) a stack brick, block, brick.
TEST_P(SensorTest, Answers) {
  const SensorCase& c = GetParam();
  Machine m;
  TCell& front = m.room.Grid[0][1];
  front.Layer[0] = LayerTehla;
  front.Layer[1] = LayerKvader;
  front.Layer[2] = LayerTehla;
  front.StackHeight = 3;
  m.room.Grid[0][0].Marked = c.marked;
  m.robot().Direction = static_cast<std::int8_t>(c.direction);
  EXPECT_EQ(m.interp.EvaluateCondition(c.sense, c.name, c.parameter, nullptr, 1), c.expected);
  EXPECT_TRUE(m.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Sensors, SensorTest,
                         ::testing::Values(SensorCase{0, false, "JE", "STENA", "0", false},
                                           SensorCase{1, false, "JE", "STENA", "0", true},
                                           SensorCase{1, false, "NIE JE", "STENA", "0", false},
                                           SensorCase{1, false, "JE", "VOLNO", "0", false},
                                           SensorCase{2, false, "NIE JE", "VOLNO", "0", true},
                                           SensorCase{0, false, "JE", "TEHLA", "0", true},
                                           SensorCase{0, false, "JE", "TEHLA", "2", true},
                                           SensorCase{0, false, "JE", "TEHLA", "3", false},
                                           SensorCase{0, false, "NIE JE", "TEHLA", "1", true},
                                           SensorCase{3, false, "JE", "TEHLA", "0", false},
                                           SensorCase{0, true, "JE", "ZNACKA", "0", true},
                                           SensorCase{0, false, "JE", "ZNACKA", "0", false},
                                           SensorCase{0, false, "JE", "JUH", "0", true},
                                           SensorCase{1, false, "JE", "ZAPAD", "0", true},
                                           SensorCase{2, false, "JE", "SEVER", "0", true},
                                           SensorCase{3, false, "JE", "VYCHOD", "0", true},
                                           SensorCase{3, false, "JE", "JUH", "0", false},
                                           // Any sense other than exactly "NIE JE" counts as JE.
                                           SensorCase{0, false, "NIE BY", "JUH", "0", true}),
                         zubal_test::RowNames([](const SensorCase& c) {
                           return "Facing" + std::to_string(c.direction) +
                                  (c.marked ? "_OnMark_" : "_") + c.sense + "_" + c.name + "_" +
                                  c.parameter;
                         }));

// The world's direction names are the language's direction sensors: each is true exactly
// when the robot faces the direction of that name.
TEST(Conditions, DirectionNamesAreTheDirectionSensors) {
  for (std::int8_t facing = 0; facing < 4; ++facing) {
    for (std::int8_t named = 0; named < 4; ++named) {
      Machine m;
      m.robot().Direction = facing;
      const std::string name = ZubalDirectionName(named);
      EXPECT_EQ(m.interp.EvaluateCondition("JE", name, "0", nullptr, 1), facing == named)
          << name << " facing " << int{facing};
      EXPECT_TRUE(m.messages.empty()) << name;
    }
  }
}

TEST(Conditions, TehlaWithABadCountReportsAndTestsTheTop) {
  Machine m;
  m.room.Grid[0][1].Layer[0] = LayerTehla;
  m.room.Grid[0][1].StackHeight = 1;
  m.Run(Lines{"", "AK JE TEHLA(DVE) TAK KROK *"});
  EXPECT_EQ(m.messages, std::vector<std::string>{Msg(13, 2)});
  EXPECT_EQ(m.robot().Y, 1);
}

TEST(Conditions, UnknownNameReportsAndCountsAsTrueBeforeNegation) {
  Machine m;
  m.Run(Lines{"AK JE NIC TAK KROK *", "AK NIE JE NIC TAK KROK *"});
  EXPECT_EQ(m.messages, (std::vector<std::string>{Msg(11, 1), Msg(11, 2)}));
  EXPECT_EQ(m.robot().Y, 1);
}

TEST(Conditions, KymWithAMisspeltNameReportsEveryRepetitionUntilStopped) {
  Machine m;
  m.host.onProcess = [&](std::uint64_t n) {
    if (n == 50) m.interp.Stop();
  };
  m.Run("KYM JE VOLNOO ROB VLAVO *");
  EXPECT_GT(m.messages.size(), 5u);
  for (const auto& msg : m.messages) EXPECT_EQ(msg, Msg(11, 1));
}

TEST(Conditions, ResultIsKeptBetweenCalls) {
  Machine m;
  m.Run(Lines{"PODMIENKA P", "  AK JE ZNACKA TAK PRAVDA *", "*",
              "AK JE P TAK KROK *",  // never set: false
              "OZNAC",
              "AK JE P TAK VLAVO *",                      // PRAVDA: true
              "ODZNAC", "AK JE P TAK VPRAVO VPRAVO *"});  // sets nothing: still true
  EXPECT_EQ(m.robot().Y, 0);
  EXPECT_EQ(m.robot().Direction, 1);
  EXPECT_TRUE(m.messages.empty());
}

TEST(Conditions, LastResultCarriedOutAnswersAndTheBodyRunsOn) {
  Machine m;
  m.Run("PODMIENKA Q PRAVDA NEPRAVDA KROK * AK JE Q TAK VLAVO INAK VPRAVO *");
  EXPECT_EQ(m.robot().Direction, 1);  // false
  EXPECT_EQ(m.robot().Y, 1);          // the body's KROK ran, with the robot really moving
}

TEST(Conditions, ConditionBodyStatementsGoThroughTheCycle) {
  Machine m;
  m.parser.SetDelay(10);
  m.Run(Lines{"PODMIENKA P", "PRAVDA", "*", "AK JE P TAK", "KROK", "*"});
  // Each line is marked once the statement before it is done, then that one's delay runs.
  const std::vector<std::string> expected = {"L1@0", "L4@0", "L2@10", "L5@10", "L-1@20"};
  EXPECT_EQ(m.host.Lines(), expected);
  EXPECT_EQ(m.host.now, 30u);
}

TEST(Conditions, PravdaInACommandCalledFromAConditionIsOutside) {
  Machine m;
  m.Run(Lines{"PRIKAZ A PRAVDA *", "PODMIENKA P A *", "AK JE P TAK KROK *"});
  EXPECT_EQ(m.messages, std::vector<std::string>{Msg(12, 1)});
  EXPECT_EQ(m.robot().Y, 0);
}

TEST(Conditions, CommandAndConditionOfOneName) {
  Machine m;
  m.Run("PRIKAZ X KROK * PODMIENKA X PRAVDA * AK JE X TAK VLAVO * X");
  EXPECT_EQ(m.robot().Direction, 3);  // the condition answered true
  EXPECT_EQ(m.robot().X, 1);          // the call ran the command, defined first
  Machine n;
  n.Run("PODMIENKA X PRAVDA * PRIKAZ X KROK * X");
  EXPECT_EQ(n.robot().Y, 0);  // the condition's body ran as a command
  EXPECT_TRUE(n.messages.empty());
}

TEST(Conditions, ConditionInsideACommandIsVisibleOnlyThere) {
  Machine m;
  m.Run(Lines{"PRIKAZ A", "PODMIENKA P PRAVDA *", "AK JE P TAK KROK *",
              "PRIKAZ B AK JE P TAK "
              "KROK * *",
              "B", "*", "A", "AK JE P TAK VLAVO *"});
  EXPECT_EQ(m.robot().Y, 2);
  EXPECT_EQ(m.robot().Direction, 3);  // unknown counts as true
  EXPECT_EQ(m.messages, std::vector<std::string>{Msg(11, 8)});
}

TEST(Conditions, InnerCallsShareTheResult) {
  // The inner call's PRAVDA is what the outer call of the same condition answers, since the
  // outer body sets nothing afterwards.
  Machine m;
  m.Run(Lines{"PODMIENKA P", "AK JE ZNACKA TAK ODZNAC AK JE P TAK * INAK PRAVDA *", "*",
              "OZNAC AK JE P TAK KROK *"});
  EXPECT_EQ(m.robot().Y, 1);
}

}  // namespace
