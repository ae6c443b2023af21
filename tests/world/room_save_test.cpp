// Saving a room over an existing file respects that file: read-only files are refused, links
// are followed, permissions and owner stay, and a read-only folder is no obstacle for a file
// that may be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "world/engine.h"
#include "world/file_error.h"
#include "world/file_messages.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSaved[] = "1 1 1 0 0 nic false ";

class RoomSaveTest : public ::testing::Test {
 protected:
  RoomSaveTest() {
    std::random_device seed;
    dir = fs::temp_directory_path() /
          ("zubal_save_" + std::to_string(seed()) + "_" + std::to_string(seed()));
    fs::create_directories(dir);
  }
  ~RoomSaveTest() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Saves the 1 x 1 x 1 room; the error text, or empty when it was saved.
  static std::string Save(const fs::path& path) {
    try {
      TMiestnost(1, 1, 1).SaveToFile(path);
      return {};
    } catch (const TFileError& e) {
      return e.what();
    }
  }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  fs::path dir;
};

// A goal room the teacher protected must survive a pupil's Save, also when run as root.
TEST_F(RoomSaveTest, FileWithoutWriteBitIsRefusedAndKept) {
  const fs::path goal = Write("ciel.zmm", "goal");
  fs::permissions(goal, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Save(goal), CannotCreateFileText(goal.string()));
  EXPECT_EQ(Read(goal), "goal");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(RoomSaveTest, LinkIsFollowedAndStaysALink) {
  const fs::path target = Write("target.zmm", "old");
  fs::create_directory(dir / "links");
  const fs::path link = dir / "links" / "room.zmm";
  fs::create_symlink("../target.zmm", link);
  EXPECT_EQ(Save(link), "");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(Read(target), kSaved);
  EXPECT_EQ(FilesInFolder(), 2u);  // no temporary file left beside the target
}

TEST_F(RoomSaveTest, PermissionsAndWhereAllowedOwnerAreKept) {
  const fs::path path = Write("room.zmm", "old");
  ::chmod(path.c_str(), 0640);
  // Only root may give a file away; then the replacement must go back to that owner.
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? 65534 : ::geteuid();
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), owner, 65534), 0);
  }
  EXPECT_EQ(Save(path), "");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, owner);
  if (root) {
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(Read(path), kSaved);
}

TEST_F(RoomSaveTest, WritableFileInReadOnlyFolderIsWrittenInPlace) {
  // Root may create files in any folder, so the temporary file would never be refused.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder anyway";
  const fs::path path = Write("room.zmm", "old");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(Save(path), "");
  EXPECT_EQ(Read(path), kSaved);
  // A new file cannot be made there at all.
  EXPECT_EQ(Save(dir / "new.zmm"), CannotCreateFileText((dir / "new.zmm").string()));
}

}  // namespace
