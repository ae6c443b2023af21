#include "world/atomic_file.h"

#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "world/file_error.h"
#include "world/file_messages.h"

namespace {

// Creates a file that did not exist before ("x": never opens someone else's file).
std::FILE* CreateTemporaryBeside(const std::filesystem::path& target,
                                 std::filesystem::path& created) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".~%016llx", static_cast<unsigned long long>(random()));
    std::filesystem::path candidate = target;
    candidate += suffix;
    if (std::FILE* f = std::fopen(candidate.c_str(), "wbx")) {
      created = candidate;
      return f;
    }
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec) || ec) return nullptr;  // not a name clash
  }
  return nullptr;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& fileName, std::string_view bytes) {
  const TFileError failure(CannotCreateFileText(fileName.string()));
  std::filesystem::path temporary;
  std::FILE* raw = CreateTemporaryBeside(fileName, temporary);
  if (!raw) throw failure;

  std::error_code ec;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), raw) == bytes.size();
  written = std::fflush(raw) == 0 && written;
  written = std::ferror(raw) == 0 && written;
  written = std::fclose(raw) == 0 && written;
  if (written) {
    // Keep the old file's permissions on its replacement.
    const auto old = std::filesystem::status(fileName, ec);
    if (!ec && std::filesystem::exists(old)) {
      std::filesystem::permissions(temporary, old.permissions(), ec);
    }
    ec.clear();
    std::filesystem::rename(temporary, fileName, ec);
    if (!ec) return;
  }
  std::filesystem::remove(temporary, ec);
  throw failure;
}
