#pragma once

// Real failures of the file system for the tests of saving, without mounting anything on
// the machine: a file size limit (writes beyond it fail as on a full disk), a child process
// that gives up root (so a read-only folder refuses it new files, as it would any pupil), and
// a small file system of the child's own (where the system lets a process have one).
//
// Not for the WebAssembly build: it has no processes, limits or mounts.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zubal_test {

// The user and group "nobody": no rights beyond what a file or folder gives everyone.
inline constexpr uid_t kNobody = 65534;

// While it lives, a write that would make a file of this process longer than `bytes` fails
// with EFBIG, as one on a full disk fails with ENOSPC (the signal the limit sends is ignored).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, savedSignal_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t savedSignal_{};
};

// Runs `body` in a child process and returns the text it returned; nullopt when it returned
// nullopt (what it needs is not permitted here: the test is skipped). Whatever the child
// changes (its user, limits, mounts) ends with it.
inline std::optional<std::string> RunInChild(
    const std::function<std::optional<std::string>()>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::optional<std::string> text;
    try {
      text = body();
    } catch (...) {
      text = "exception in the child";
    }
    if (text) {
      for (std::size_t done = 0; done < text->size();) {
        const ssize_t n = ::write(pipeEnds[1], text->data() + done, text->size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
    }
    ::_exit(text ? 0 : 77);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
  return text;
}

// In a child: root becomes nobody, so that folder permissions bind it as they bind a pupil.
// False when that failed. A user other than root stays who it is.
inline bool GiveUpRoot() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// In a child: mounts a tmpfs with `options` (e.g. "size=64k,nr_inodes=8") on `folder`, in
// a mount namespace of the child's own, so nothing of it is seen outside or outlives the
// child. Root needs no more; another user gets a user namespace where it is root. False when
// the system permits neither (a container without those rights): skip then.
inline bool MountOwnTmpfs(const std::filesystem::path& folder, const std::string& options) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto put = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
      if (fd < 0) return false;
      const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      return ::close(fd) == 0 && ok;
    };
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

}  // namespace zubal_test
