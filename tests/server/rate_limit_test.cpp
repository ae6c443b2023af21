// Guessers from one address: each limit refuses them for a while, and then refuses even
// the right answer. Each test has a server of its own (the limits are per server).
#include <gtest/gtest.h>

#include "tests/server/class_world.h"

TEST(RateLimit, JoinCodeGuessingHitsTheLimitEvenForTheRightCode) {
  TClassWorld w;
  w.SetUp();
  if (HasFatalFailure()) return;
  auto guesser = w.Client();
  int refusedByLimit = 0;
  for (int i = 0; i < 25; ++i) {
    const std::string guess = std::string("AAAA") + "CDEFHJKMNPRTUVWXY"[i % 17] + "3";
    const TReply r = guesser->Get("/api/join/" + guess);
    if (r.Status == 429) {
      ++refusedByLimit;
      EXPECT_EQ(JsonField(r.Body, "message"),
                "Príliš veľa neúspešných pokusov. Skús to znova o niekoľko minút.");
    } else {
      EXPECT_EQ(r.Status, 404) << r.Body;
    }
  }
  EXPECT_EQ(refusedByLimit, 5);  // 20 failures are allowed in the window
  EXPECT_EQ(guesser->JoinPupil(w.CodeX, "Bob", w.BobWord), 429);
}

TEST(RateLimit, WordGuessingForOneClassHitsTheLimit) {
  // Different addresses are not available on loopback, so one address guesses: its own
  // limit (20 failures) comes first and blocks the right word too.
  TClassWorld w;
  w.SetUp();
  if (HasFatalFailure()) return;
  auto guesser = w.Client();
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(guesser->JoinPupil(w.CodeY, "Cyril", "zle" + std::to_string(i)), 401);
  EXPECT_EQ(guesser->JoinPupil(w.CodeY, "Cyril", w.CyrilWord), 429);
}

TEST(RateLimit, PasswordGuessingHitsTheLimit) {
  TClassWorld w;
  w.SetUp();
  if (HasFatalFailure()) return;
  auto guesser = w.Client();
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(guesser->LoginTeacher("ucitel", "zle" + std::to_string(i)), 401);
  EXPECT_EQ(guesser->LoginTeacher("ucitel", "tajne-heslo-1"), 429);
}
