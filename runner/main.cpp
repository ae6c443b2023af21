// zubal-run: see runner.h.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "runner/runner.h"
#include "world/resource_dir.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::error_code ec;
  // The executable's own path through /proc, or argv[0] made absolute if that fails; its
  // directory, given a trailing slash, is passed through ResourceDir.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv[0], ec);
  std::string appDir = exe.parent_path().string();
  if (appDir.empty() || appDir.back() != '/') appDir += '/';
  appDir = ResourceDir(appDir);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return ZubalRunMain(args, std::cout, std::cerr, appDir);
}
