#include "world/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// Writes all bytes at `offset`; false at the first failure (a full disk, a file size limit).
bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
}

// Only a folder that refuses new files may be bypassed by writing the file itself. Any other
// reason (no space or no free inodes, too many open files) would fail there too, and after
// the old contents were already gone.
bool FolderRefusesNewFiles(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// Creates a file that did not exist before (O_EXCL: never opens someone else's file).
// Returns -1 with `error` set when none can be made.
int CreateTemporaryBeside(const fs::path& target, fs::path& created, int& error) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  // The target's name tells whose leftover a temporary file is, unless the name with the
  // suffix would be too long for the folder.
  fs::path stem = target;
  if (target.filename().native().size() + 18 > NAME_MAX) stem.replace_filename("zubal");
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".~%016llx", static_cast<unsigned long long>(random()));
    fs::path candidate = stem;
    candidate += suffix;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = candidate;
      return fd;
    }
    error = errno;
    if (error != EEXIST) return -1;  // not a name clash
  }
  return -1;
}

// Writes the file in place: for a file that may be written in a folder that takes no new
// file. Not atomic, but the only way such a file can be saved at all. The new bytes go over
// the old ones before the file is cut to their length, and when that fails (the disk filled
// up) the old bytes, which fitted before, are put back.
bool WriteInPlace(const fs::path& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  std::string old;
  bool ok = ReadAll(fd, old);
  if (ok) {
    ok = WriteAllAt(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
         ::fsync(fd) == 0;
    if (!ok && WriteAllAt(fd, old, 0) && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0) {
      [[maybe_unused]] const int synced = ::fsync(fd);
    }
  }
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
  int createError = 0;
  const int fd = CreateTemporaryBeside(target, temporary, createError);
  if (fd < 0) {
    if (exists && FolderRefusesNewFiles(createError) && WriteInPlace(target, bytes)) return;
    throw failure;
  }
  // Every step is checked: a write, sync or close that failed (a full disk) leaves the
  // temporary file incomplete, and it is never renamed over the old file.
  bool ok = WriteAllAt(fd, bytes, 0);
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
