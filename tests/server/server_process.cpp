/*
 * Runs zubal-server as a child process for the tests, through posix_spawn, with its standard
 * output sent to a file in the data folder. RunCommand and AddTeacher run a one-off command and
 * wait for its exit status. Start and StartWorkerOnly go through Launch, which polls the output
 * file until a ready line appears and keeps the child's pid so that Stop or Kill can end it later.
 * Each launch passes --data and, when a conninfo is set, --database, so processes given the same
 * database share its data. The destructor kills a process still running and removes a data folder
 * it made itself.
 */
#include "tests/server/server_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "tests/server/temp_postgres.h"

// Passed to posix_spawn, so each child gets this test process's environment.
extern char** environ;

namespace {

// The pointers point into the strings of `args`, so that vector must outlive the result and must
// not change size meanwhile; the trailing null ends the list as exec requires.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Takes `args` by value, so Argv points into a copy this call owns until posix_spawn returns.
// argv[0] is used as a path, with no PATH search. A negative outFd leaves the child's stdout
// inherited.
pid_t Spawn(std::vector<std::string> args, int outFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  pid_t pid = -1;
  auto argv = Argv(args);
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn reports failure through its return value, not errno.
  if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

// Blocks until the child ends. A normal exit gives its exit code; death by a signal gives 128 plus
// the signal number, so SIGKILL (9) gives 137.
int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// With no path, the folder is named from this process id and a random number, and it is marked as
// owned so the destructor deletes it; a given folder is created if missing and kept.
TServerProcess::TServerProcess(std::filesystem::path data) : data_(std::move(data)) {
  if (data_.empty()) {
    std::random_device random;
    data_ = std::filesystem::temp_directory_path() /
            ("zubal-server-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    ownData_ = true;
  }
  std::filesystem::create_directories(data_);
  // The same folder always maps to the same database, so a restarted server sees its earlier data.
  if (ZubalTestOnPostgres()) database_ = TTempPostgres::Get().DatabaseFor(data_);
}

// A server the test left running is killed, not stopped, so no child outlives the object.
TServerProcess::~TServerProcess() {
  if (pid_ > 0) Kill();
  if (ownData_) {
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
}

// The order is the executable, the caller's args, then --data and --database. The output goes to
// command.out, overwritten on each call, and is read back only when `output` is given.
int TServerProcess::RunCommand(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> all{ZUBAL_SERVER_EXE};
  all.insert(all.end(), args.begin(), args.end());
  all.insert(all.end(), {"--data", data_.string()});
  if (!database_.empty()) all.insert(all.end(), {"--database", database_});
  const auto outFile = data_ / "command.out";
  FILE* out = std::fopen(outFile.c_str(), "w");
  const int status = Wait(Spawn(all, fileno(out)));
  std::fclose(out);
  if (output) {
    std::ifstream in(outFile);
    output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return status;
}

// The password goes through a file, not the command line, with a newline after it; the file is
// removed whatever the status.
int TServerProcess::AddTeacher(const std::string& name, const std::string& password) {
  const auto file = data_ / "password.txt";
  std::ofstream(file) << password << "\n";
  const int status = RunCommand({"teacher", "add", name, "--password-file", file.string()});
  std::filesystem::remove(file);
  return status;
}

// Port 0 lets the system pick a free port, which is then read from the output.
void TServerProcess::Start(const std::vector<std::string>& extra) {
  std::vector<std::string> args{"--host", "127.0.0.1", "--port",
                                "0",      "--web",     (data_ / "web").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  // The server prints "... http://127.0.0.1:PORT/" once it listens.
  const std::string text = Launch(args, "127.0.0.1:");
  const auto at = text.find("127.0.0.1:");
  port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + 10, text.find('/', at) - at - 10)));
}

// This process listens on no port, so Port() becomes 0 and Launch waits for a different ready
// text.
void TServerProcess::StartWorkerOnly() {
  Launch({"--worker-only", "--workers", "1"}, "HTTP nepočúva");
  port_ = 0;
}

std::string TServerProcess::Launch(const std::vector<std::string>& extra,
                                   const std::string& ready) {
  const auto outFile = data_ / "server.out";
  // Removing the old output first stops text from an earlier run in the same folder from passing
  // the wait.
  std::filesystem::remove(outFile);
  FILE* out = std::fopen(outFile.c_str(), "w");
  std::vector<std::string> args{ZUBAL_SERVER_EXE, "--data", data_.string()};
  if (!database_.empty()) args.insert(args.end(), {"--database", database_});
  args.insert(args.end(), extra.begin(), extra.end());
  pid_ = Spawn(args, fileno(out));
  std::fclose(out);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The whole file is reread every 20 ms. If the child has already exited, pid_ is cleared so
  // nothing later signals a reaped pid. After 30 seconds the child is left running for the
  // destructor to kill.
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(outFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find(ready);
    // A whole line: the port has been printed to its end.
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) return text;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("zubal-server ended at start: " + text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("zubal-server did not start");
}

// Returns -1 when nothing runs; otherwise it returns Wait's status, so a clean shutdown on SIGTERM
// gives 0.
int TServerProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const int status = Wait(pid_);
  pid_ = -1;
  return status;
}

void TServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Wait(pid_);
  pid_ = -1;
}
