// What only a region's PostgreSQL does: instances sharing one database take different
// jobs and see each other's events, a worker-only process checks for an instance without
// workers; the schema is migrated once and a newer one refused.
// Skipped on the SQLite run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "server/storage/postgres_storage.h"
#include "tests/server/class_world.h"
#include "tests/server/temp_postgres.h"

namespace {

class Postgres : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ZubalTestOnPostgres()) GTEST_SKIP() << "the PostgreSQL run's own test";
  }
};

}  // namespace

TEST_F(Postgres, ASubmissionThroughOneInstanceReachesTheOthersTeacherWithinASecond) {
  TClassWorld w;
  w.SetUp();
  if (HasFatalFailure()) return;
  TServerProcess other;
  other.SetDatabase(w.Server.Database());
  other.Start();
  THttpClient teacher(other.Port());
  ASSERT_EQ(teacher.LoginTeacher("ucitel", "tajne-heslo-1"), 200);
  TEventClient events(other.Port(), "/api/classes/" + w.ClassX + "/events", teacher.Cookie);
  ASSERT_TRUE(events.Connected());
  const auto start = std::chrono::steady_clock::now();
  const TReply r = w.Ann->Post("/api/my/tasks/" + w.TaskT + "/submissions", kSolvingProgram);
  ASSERT_EQ(r.Status, 201);
  const std::string first = events.Next(1000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(JsonField(first, "kind"), "submission");
  EXPECT_EQ(JsonField(first, "submissionId"), JsonField(r.Body, "id"));
  // The verdict, from whichever instance's worker took the job.
  EXPECT_EQ(JsonField(events.Next(5000), "kind"), "verdict");
}

TEST_F(Postgres, WorkersOfTwoInstancesNeverTakeOneJobTwice) {
  const std::string db = TTempPostgres::Get().NewDatabase();
  TPostgresStorage a(db), b(db);  // the second start finds the schema made
  const TId teacher = a.AddTeacher("t", "hash");
  const TId classId = a.AddClass(teacher, "c", "ACDEFG", 1).Id;
  const TId pupil = a.AddPupils(classId, {{"Ann", "word"}}, 1).at(0).Id;
  TTask task;
  task.TeacherId = teacher;
  task.Name = "T";
  task.MainFile = "t.zul";
  const TTask stored = a.AddTask(task, {{"t.zul", std::string("\0\xff", 2)}}, 1);
  EXPECT_EQ(b.TaskFiles(stored.Id).at(0).Bytes, std::string("\0\xff", 2));
  constexpr int kJobs = 200;
  for (int i = 0; i < kJobs; ++i) a.AddSubmission({0, pupil, stored.Id, classId, "KROK", 2}, 1);

  std::mutex mutex;
  std::multiset<TId> taken;
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&, t] {
      TStorage& s = t % 2 ? static_cast<TStorage&>(a) : b;
      while (const auto job = s.TakeJob("w" + std::to_string(t), 10, 1000000)) {
        std::lock_guard lock(mutex);
        taken.insert(job->Id);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(taken.size(), static_cast<std::size_t>(kJobs));
  EXPECT_EQ(std::set<TId>(taken.begin(), taken.end()).size(), static_cast<std::size_t>(kJobs));
  EXPECT_THROW(a.AddClass(teacher, "d", "ACDEFG", 1), TStorageTaken);
  EXPECT_THROW(a.AddPupils(classId, {{"Bob", "w"}, {"Ann", "w"}}, 1), TStorageTaken);
  EXPECT_FALSE(b.FindPupil(classId, "Bob"));  // all or none
}

TEST_F(Postgres, AWorkerOnlyProcessChecksForAnInstanceWithoutWorkers) {
  TClassWorld w;
  w.SetUp({"--workers", "0"});
  if (HasFatalFailure()) return;
  TEventClient events(w.Server.Port(), "/api/classes/" + w.ClassX + "/events", w.Teacher->Cookie);
  ASSERT_TRUE(events.Connected());
  // Nobody checks yet: Ann's submission waits.
  EXPECT_EQ(WaitForVerdict(*w.Ann, w.AnnSubmission, 1500), "");
  TServerProcess worker;  // a data folder of its own, as on another machine
  worker.SetDatabase(w.Server.Database());
  worker.StartWorkerOnly();
  EXPECT_EQ(WaitForVerdict(*w.Ann, w.AnnSubmission), "solved");
  // Its verdict reaches the teacher of the serving instance (after, perhaps, the submission's
  // own event, which was on its way through the database when the stream opened).
  std::string event = events.Next(5000);
  if (JsonField(event, "kind") == "submission") event = events.Next(5000);
  EXPECT_EQ(JsonField(event, "kind"), "verdict");
  EXPECT_EQ(JsonField(event, "submissionId"), w.AnnSubmission);
  EXPECT_EQ(worker.Stop(), 0);
}
