// zubal-server as the tests run it: a fresh data folder, teachers made with its own
// `teacher add`, then the server on a free port of 127.0.0.1, stopped (or killed) by the
// test.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TServerProcess {
 public:
  // A new data folder (removed at the end), or `data` when given (kept).
  explicit TServerProcess(std::filesystem::path data = {});
  ~TServerProcess();

  // Runs `zubal-server teacher add NAME` with the password from a file; its exit status.
  int AddTeacher(const std::string& name, const std::string& password);
  // Runs zubal-server with `args` and the data folder; its exit status and output.
  int RunCommand(const std::vector<std::string>& args, std::string* output = nullptr);
  // Starts the server and waits until it listens.
  void Start(const std::vector<std::string>& extra = {});
  // Starts a process that only checks (--worker-only, one worker) on the same database.
  void StartWorkerOnly();
  // SIGTERM and wait; returns the exit status.
  int Stop();
  // SIGKILL and wait: a crash.
  void Kill();

  std::uint16_t Port() const { return port_; }
  const std::filesystem::path& Data() const { return data_; }
  bool Running() const { return pid_ > 0; }
  // The PostgreSQL database the server uses ("" on SQLite); another instance of a region
  // is given the same one.
  const std::string& Database() const { return database_; }
  void SetDatabase(std::string database) { database_ = std::move(database); }

 private:
  // Spawns zubal-server with the data folder, the database and `extra`, and waits until its
  // output has a line with `ready`; returns the output.
  std::string Launch(const std::vector<std::string>& extra, const std::string& ready);

  std::filesystem::path data_;
  bool ownData_ = false;
  std::string database_;  // --database on the PostgreSQL run
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};
