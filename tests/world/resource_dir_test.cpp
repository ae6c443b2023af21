#include "world/resource_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void PutPictures(const fs::path& dir) {
  fs::create_directories(dir / "imgs");
  std::ofstream(dir / "imgs" / "vozad0.bmp") << "BM";
}

// The build tree and a portable copy keep the resources beside the executable; an
// installed program finds them in share/zubal/ beside its bin/.
TEST(ResourceDir, BesideTheExecutableFirstThenTheInstalledShareFolder) {
  const fs::path root =
      fs::temp_directory_path() / ("zubal_resources_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const std::string bin = (root / "usr" / "bin").string() + "/";
  fs::create_directories(bin);
  EXPECT_EQ(ResourceDir(bin), bin);  // nowhere: the executable's folder

  PutPictures(root / "usr" / "share" / "zubal");
  EXPECT_EQ(ResourceDir(bin), (root / "usr" / "share" / "zubal").string() + "/");

  PutPictures(bin);
  EXPECT_EQ(ResourceDir(bin), bin);
  fs::remove_all(root);
}

}  // namespace
