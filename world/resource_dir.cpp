/*
 * Picks the resources folder by looking for one known picture: first beside the executable, then
 * in share/zubal one folder up, else the executable's folder.
 */
#include "world/resource_dir.h"

#include <filesystem>
#include <system_error>

namespace {

bool HoldsResources(const std::filesystem::path& dir) {
  std::error_code ec;
  // The error_code overload makes a missing or unreadable path count as no resources instead of
  // throwing.
  return std::filesystem::is_regular_file(dir / "imgs" / "vozad0.bmp", ec);
}

}  // namespace

std::string ResourceDir(const std::string& executableDir) {
  const std::filesystem::path exe(executableDir);
  if (HoldsResources(exe)) return executableDir;
  const std::filesystem::path installed = (exe / ".." / "share" / "zubal").lexically_normal();
  if (HoldsResources(installed)) return installed.string() + "/";
  return executableDir;
}
