// Saving a room over an existing file respects that file: read-only files are refused, links
// are followed, permissions and owner stay, a read-only folder is no obstacle for a file
// that may be written, and a full disk leaves the old file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#ifndef __EMSCRIPTEN__
#include "tests/file_faults.h"
#endif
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
  // Saves the size x size x size room (1: kSaved); the error text, or empty when it was saved.
  static std::string Save(const fs::path& path, int32_t size = 1) {
    try {
      TMiestnost(size, size, size).SaveToFile(path);
      return {};
    } catch (const TFileError& e) {
      return e.what();
    }
  }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  // The names and sizes of a folder's files.
  static std::string Listing(const fs::path& folder) {
    std::string listing;
    for (const auto& entry : fs::directory_iterator(folder))
      listing += entry.path().filename().string() + " " + std::to_string(entry.file_size()) + ";";
    return listing;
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

#ifndef __EMSCRIPTEN__
// The folder refuses new files to a pupil (and to root turned nobody, so that this runs where
// the tests run as root): the file is written in place, cut to the new length.
TEST_F(RoomSaveTest, WritableFileInReadOnlyFolderIsWrittenInPlace) {
  const fs::path path = Write("room.zmm", "1 1 1 0 0 tehla tehla true " + std::string(200, ' '));
  fs::permissions(path, static_cast<fs::perms>(0666));  // anyone may write it
  fs::permissions(dir, static_cast<fs::perms>(0555));
  const std::optional<std::string> saved = zubal_test::RunInChild([&] {
    if (!zubal_test::GiveUpRoot()) return std::string("could not give up root");
    return Save(path) + "|" + Save(dir / "new.zmm");
  });
  EXPECT_EQ(saved, "|" + CannotCreateFileText((dir / "new.zmm").string()));
  EXPECT_EQ(Read(path), kSaved);
  EXPECT_EQ(FilesInFolder(), 1u);
}

// A write cut off as on a full disk (here by a file size limit): the old room stays whole,
// whether it was to be replaced by a temporary file or, in a folder that refuses new files,
// overwritten in place.
TEST_F(RoomSaveTest, WriteThatFailsKeepsTheOldFile) {
  const std::string old(100, '#');
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "temporary file");
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path path = Write("room.zmm", old);
    fs::permissions(path, static_cast<fs::perms>(0666));
    if (inPlace) fs::permissions(dir, static_cast<fs::perms>(0555));
    const std::optional<std::string> error = zubal_test::RunInChild([&] {
      if (inPlace && !zubal_test::GiveUpRoot()) return std::string("could not give up root");
      const zubal_test::TFileSizeLimit limit(1024);
      return Save(path, 10);  // about 4.6 KB
    });
    EXPECT_EQ(error, CannotCreateFileText(path.string()));
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(FilesInFolder(), 1u);
  }
}

// A real full disk: a small file system of the test's own, with no space or no inode left.
// A temporary file that cannot be made there is no reason to overwrite the room in place.
TEST_F(RoomSaveTest, FullDiskKeepsTheOldFile) {
  struct Case {
    const char* name;
    const char* options;
    bool noInodes;
  };
  for (const Case& c :
       {Case{"no space", "size=64k", false}, Case{"no inodes", "size=64k,nr_inodes=8", true}}) {
    SCOPED_TRACE(c.name);
    const fs::path disk = dir / c.name;
    fs::create_directory(disk);
    const fs::path path = disk / "room.zmm";
    const std::string old(100, '#');
    const std::optional<std::string> result =
        zubal_test::RunInChild([&]() -> std::optional<std::string> {
          if (!zubal_test::MountOwnTmpfs(disk, c.options)) return std::nullopt;
          std::ofstream(path, std::ios::binary) << old;
          if (!c.noInodes) {
            const int filler = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string block(4096, 'x');
            while (::write(filler, block.data(), block.size()) > 0) {
            }
            ::close(filler);
          }
          for (int i = 0; c.noInodes && i < 100; ++i) {
            const int fd = ::open((disk / std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd < 0) break;
            ::close(fd);
          }
          const std::string before = Listing(disk);
          const std::string error = Save(path);
          return error + "|" + Read(path) + "|" +
                 (Listing(disk) == before ? "unchanged" : "changed");
        });
    if (!result) GTEST_SKIP() << "no file system of its own may be mounted here";
    EXPECT_EQ(result, CannotCreateFileText(path.string()) + "|" + old + "|unchanged");
  }
}
#endif

}  // namespace
