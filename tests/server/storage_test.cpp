// The storage (SQLite, or PostgreSQL on that run) and the check workers without HTTP: leases, lost
// leases, the attempts that end in "kontrola zlyhala", the wall-clock limit, and a database that
// outlives its server.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "server/events/in_process_event_bus.h"
#include "server/queue/storage_job_queue.h"
#include "server/services/checking_service.h"
#include "server/storage/sqlite_db.h"
#include "server/storage/sqlite_storage.h"
#include "tests/server/class_world.h"
#include "tests/server/temp_postgres.h"

namespace {

// A randomly named folder in the temp directory, created on construction and deleted with all its
// contents on destruction. It holds the SQLite file and the checking service's task folder.
struct TTempFolder {
  std::filesystem::path Path;
  TTempFolder() {
    std::random_device random;
    Path = std::filesystem::temp_directory_path() / ("zubal-storage-" + std::to_string(random()));
    std::filesystem::create_directories(Path);
  }
  ~TTempFolder() { std::filesystem::remove_all(Path); }
};

// A teacher, a class with one pupil, example task 01 (with `zul` as its task file when
// given) and a submission of `program`.
struct TLesson {
  TId Pupil = 0, Class = 0;
  TTask Task;
  TSubmission Submission;
};

// The task has five files: the .zul file (`zul` when given, else the example's) and a start and
// target file for each of its two rooms, read from the example task. The submission is stored
// against the task's version as AddTask returned it.
TLesson MakeLesson(TStorage& s, const std::string& program, const std::string& zul = "") {
  TLesson l;
  const TId teacher = s.AddTeacher("t" + std::to_string(std::random_device{}()), "hash");
  l.Class = s.AddClass(teacher, "c", "ACDEF" + std::to_string(std::random_device{}() % 10), 1).Id;
  l.Pupil = s.AddPupils(l.Class, {{"Ann", "word"}}, 1).at(0).Id;
  std::vector<TTaskFile> files;
  for (const char* suffix : {".zul", "1.zmm", "1.ciel.zmm", "2.zmm", "2.ciel.zmm"}) {
    const std::string name = std::string("01_k_stene") + suffix;
    files.push_back(
        {name, std::string(suffix) == ".zul" && !zul.empty() ? zul : ExampleFile(name)});
  }
  TTask task;
  task.TeacherId = teacher;
  task.Name = "K stene";
  task.MainFile = "01_k_stene.zul";
  task.Rooms = 2;
  l.Task = s.AddTask(task, files, 1);
  s.SetAssignment({l.Task.Id, l.Class, true, std::nullopt, 1});
  l.Submission = s.AddSubmission({0, l.Pupil, l.Task.Id, l.Class, program, 5}, l.Task.Version);
  return l;
}

// Only the submission id, the status and Checked are set; every other field keeps its default.
TVerdict Verdict(TId submission, const char* status) {
  TVerdict v;
  v.SubmissionId = submission;
  v.Status = status;
  v.Checked = 100;
  return v;
}

}  // namespace

// TakeJob(worker, now, lease) holds the job until now plus lease. Taken at 1000 for 500, it is
// refused at 1400 and given out again at 1500, with Attempts raised to 2.
TEST(Storage, LeasesEndAndALostLeaseStoresNothing) {
  TTempFolder dir;
  const auto storage = ZubalTestStorage(dir.Path);
  TStorage& s = *storage;
  const TLesson l = MakeLesson(s, "KROK\r\n");
  const auto first = s.TakeJob("a", 1000, 500);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Attempts, 1);
  EXPECT_FALSE(s.TakeJob("b", 1400, 500));        // leased to a until 1500
  const auto second = s.TakeJob("b", 1500, 500);  // a's lease ran out: a is dead
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Attempts, 2);
  // a comes back late: its verdict is not stored; b's is, once.
  EXPECT_FALSE(s.FinishJob(*first, Verdict(l.Submission.Id, "solved")));
  EXPECT_FALSE(s.GetSubmission(l.Submission.Id)->Verdict);
  EXPECT_TRUE(s.FinishJob(*second, Verdict(l.Submission.Id, "not_solved")));
  // A second finish on the same lease is refused as well, so a job's verdict is stored at most
  // once.
  EXPECT_FALSE(s.FinishJob(*second, Verdict(l.Submission.Id, "solved")));
  EXPECT_EQ(s.GetSubmission(l.Submission.Id)->Verdict->Status, "not_solved");
  // A finished job is no longer counted as a job.
  EXPECT_EQ(s.CountJobs(), 0);
  const auto grid = s.ProgressOfClass(l.Class);
  ASSERT_EQ(grid.size(), 1u);
  // Only b's not_solved verdict counts: the grid shows Failed, with one try for the single
  // submission.
  EXPECT_EQ(grid[0].State, TProgressState::Failed);
  EXPECT_EQ(grid[0].Tries, 1);
}

// SQLite only: the file is reopened after its storage is destroyed, with a job still leased to a
// worker that never finishes it.
TEST(Storage, ADatabaseOutlivesItsServerAndANewerOneIsRefused) {
  if (ZubalTestOnPostgres()) GTEST_SKIP() << "the SQLite file's own test";
  TTempFolder dir;
  const std::string file = (dir.Path / "db.sqlite").string();
  TId submission = 0;
  {
    TSqliteStorage s(file);
    submission = MakeLesson(s, "KROK\r\n").Submission.Id;
    ASSERT_TRUE(s.TakeJob("dead", 10, 1000000));
  }
  {
    TSqliteStorage s(file);
    EXPECT_EQ(s.GetSubmission(submission)->Submission.Program, "KROK\r\n");
    // The lease from the first opening is still in the file (taken at 10 for 1000000), so the job
    // is not free at 20 until ReleaseAllJobs clears it.
    EXPECT_FALSE(s.TakeJob("new", 20, 1000));
    s.ReleaseAllJobs();  // what a starting server does
    EXPECT_TRUE(s.TakeJob("new", 20, 1000));
    s.Backup((dir.Path / "copy.sqlite").string());
  }
  // The backup opens on its own as a full storage holding the same submission.
  EXPECT_EQ(TSqliteStorage((dir.Path / "copy.sqlite").string())
                .GetSubmission(submission)
                ->Submission.Program,
            "KROK\r\n");
  {
    TSqliteDb db(file);
    // A schema_version above the storage's own makes the next open throw TStorageError instead of
    // using the file.
    db.Exec("INSERT INTO schema_version(version) VALUES(99)");
  }
  EXPECT_THROW(TSqliteStorage{file}, TStorageError);
}

TEST(Checking, AJobTakenThreeTimesEndsAsCheckFailed) {
  TTempFolder dir;
  const auto storage = ZubalTestStorage(dir.Path);
  TStorage& s = *storage;
  TInProcessEventBus bus;
  TStorageJobQueue queue(s, 1000);
  TCheckingService checking(s, queue, bus, {1, 10000, dir.Path / "tasks", "w"});
  const TLesson l = MakeLesson(s, kSolvingProgram);
  // Three workers took it and died (their leases ran out).
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.TakeJob("dead", 1000 * (i + 1), 500));
  const auto job = s.TakeJob("w", 10000, 500);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->Attempts, 4);
  std::vector<TEvent> events;
  // Subscribing after the takes means only the events Run publishes are collected, and exactly one
  // is expected.
  bus.Subscribe(l.Class, [&](const TEvent& e) { events.push_back(e); });
  ASSERT_TRUE(checking.Run(*job));
  const auto verdict = s.GetSubmission(l.Submission.Id)->Verdict;
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->Status, "check_failed");
  EXPECT_EQ(verdict->FirstMessage, "kontrola zlyhala");
  EXPECT_EQ(s.CountJobs(), 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Status, "check_failed");
}

TEST(Checking, AProgramThatRunsTooLongIsStoppedByTheWallClock) {
  TTempFolder dir;
  const auto storage = ZubalTestStorage(dir.Path);
  TStorage& s = *storage;
  TInProcessEventBus bus;
  TStorageJobQueue queue(s, 60000);
  // The second setting is the wall-clock limit; the verdict message below reports 300 as 0,3 s.
  TCheckingService checking(s, queue, bus, {1, 300, dir.Path / "tasks", "w"});
  // A step limit far beyond what runs in 0.3 s, and a loop that never ends.
  const std::string zul =
      "[Uloha]\r\nNazov=Dlho\r\nMaxKrokov=100000000\r\n[Miestnost1]\r\nStart=01_k_stene1.zmm\r\n"
      "Ciel=01_k_stene1.ciel.zmm\r\n";
  const TLesson l = MakeLesson(s, "OPAKUJ 2000000000 KRAT\r\n VLAVO\r\n*OPAKUJ\r\n", zul);
  const auto job = s.TakeJob("w", 1, 60000);
  ASSERT_TRUE(job);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(checking.Run(*job));
  // Five seconds bounds the whole check far above the 0.3 s limit, leaving room for setting the
  // check up.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  const auto verdict = s.GetSubmission(l.Submission.Id)->Verdict;
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->Status, "time_limit");
  EXPECT_EQ(verdict->FirstMessage, "Kontrola trvala dlhšie ako 0,3 s a bola zastavená.");
}
