// kill -9 in the middle of a burst of submissions, a few times over: every submission the
// server answered is there after the restart and gets its verdict, once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "tests/server/class_world.h"

TEST(Faults, KillNineDuringABurstLosesNoAnsweredSubmission) {
  TClassWorld w;
  w.SetUp({"--workers", "1"});
  if (HasFatalFailure()) return;
  // Pupils enough that the burst never meets the per-pupil limit.
  std::string list = "{\"names\":\"";
  for (int i = 0; i < 40; ++i) list += "Ziak" + std::to_string(i) + "\\n";
  const TReply made = w.Teacher->Post("/api/classes/" + w.ClassX + "/pupils", list + "\"}");
  ASSERT_EQ(made.Status, 201) << made.Body;
  const auto pupilNames = JsonItems(JsonField(made.Body, "pupils"), "name");
  const auto words = JsonItems(JsonField(made.Body, "pupils"), "word");

  std::set<std::string> answered;
  std::size_t next = 0;
  for (int round = 0; round < 3; ++round) {
    // Four pupils submit as fast as they can; the server dies under them.
    std::vector<std::unique_ptr<THttpClient>> pupils;
    for (int p = 0; p < 4; ++p, ++next) {
      pupils.push_back(w.Client());
      ASSERT_EQ(pupils.back()->JoinPupil(w.CodeX, pupilNames.at(next), words.at(next)), 200);
    }
    std::atomic<bool> dead{false};
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (auto& pupil : pupils) {
      threads.emplace_back([&, client = pupil.get()] {
        for (int i = 0; i < 10 && !dead; ++i) {
          const TReply r = client->Post("/api/my/tasks/" + w.TaskT + "/submissions",
                                        i % 2 ? kSolvingProgram : "KROK\r\n");
          if (r.Status == 201) {
            std::lock_guard lock(mutex);
            answered.insert(JsonField(r.Body, "id"));
          }
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + 100 * round));
    w.Server.Kill();
    dead = true;
    for (auto& t : threads) t.join();
    w.Server.Start({"--workers", "1"});
  }
  ASSERT_GT(answered.size(), 0u);

  // Every answered submission is there and gets exactly one verdict.
  auto teacher = w.Client();
  ASSERT_EQ(teacher->LoginTeacher("ucitel", "tajne-heslo-1"), 200);
  for (const std::string& id : answered) {
    EXPECT_NE(WaitForVerdict(*teacher, id, 20000), "") << "submission " << id;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until &&
         JsonField(teacher->Get("/api/health").Body, "jobs") != "0") {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(JsonField(teacher->Get("/api/health").Body, "jobs"), "0");
}
