#include "world/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "world/file_error.h"
#include "world/file_messages.h"

namespace fs = std::filesystem;

namespace {

// The file a chain of symbolic links ends at (the path itself when it is no link). A link
// to a file that does not exist yet gives that file's path, so saving creates it.
fs::path FollowLinks(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;  // a loop: opening it fails and is reported
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Creates a file that did not exist before (O_EXCL: never opens someone else's file).
// Returns -1 when the folder takes no new file.
int CreateTemporaryBeside(const fs::path& target, fs::path& created) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".~%016llx", static_cast<unsigned long long>(random()));
    fs::path candidate = target;
    candidate += suffix;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;  // not a name clash
  }
  return -1;
}

// Writes the file in place: for a file that may be written in a folder that takes no new
// file. Not atomic, but the only way such a file can be saved at all.
bool WriteInPlace(const fs::path& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

}  // namespace

void WriteFileAtomically(const fs::path& fileName, std::string_view bytes) {
  const TFileError failure(CannotCreateFileText(fileName.string()));
  const fs::path target = FollowLinks(fileName);

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) throw failure;
    // No write bit at all means read-only for everyone, root included, as editors treat it.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) throw failure;
    if (::access(target.c_str(), W_OK) != 0) throw failure;
  }

  fs::path temporary;
  const int fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0) {
    if (exists && WriteInPlace(target, bytes)) return;
    throw failure;
  }
  bool ok = WriteAll(fd, bytes);
  if (ok && exists) {
    // The replacement keeps the old file's permissions, and its owner and group where the
    // system lets us (only root may give a file away; a member may still set the group).
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) {
    fs::rename(temporary, target, ec);
    if (!ec) return;
  }
  fs::remove(temporary, ec);
  throw failure;
}
