// Replacing a program or zubal.ini respects the file replaced: read-only files are refused,
// links are followed, permissions and owner stay, and a read-only folder is no obstacle for
// a file that may be written.
#include "workbench/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/workbench/scripted_dialogs.h"
#include "workbench/settings_file.h"

namespace {

class FileReplaceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString Path(const QString& name) const { return Dir.filePath(name); }
  void WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadFile(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  qsizetype FilesInFolder() const {
    return QDir(Dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size();
  }

  QTemporaryDir Dir;
};

TEST_F(FileReplaceTest, FileWithoutWriteBitIsRefusedAndKept) {
  WriteFile("goal.zpp", "OLD");
  ASSERT_TRUE(QFile::setPermissions(Path("goal.zpp"), QFile::ReadOwner | QFile::ReadOther));
  EXPECT_FALSE(ReplaceFileContents(Path("goal.zpp"), "NEW"));
  EXPECT_EQ(ReadFile("goal.zpp"), "OLD");
  EXPECT_EQ(FilesInFolder(), 1);

  // zubal.ini the same way, with its error box.
  WriteFile(SettingsFileName, "[Zubal]\nDelay=5\n");
  ASSERT_TRUE(QFile::setPermissions(Path(SettingsFileName), QFile::ReadOwner));
  TScriptedDialogs dialogs;
  EXPECT_FALSE(WriteSettings(Path(SettingsFileName), TZubalSettings{}, dialogs));
  EXPECT_EQ(dialogs.Errors().size(), 1);
  EXPECT_EQ(ReadFile(SettingsFileName), "[Zubal]\nDelay=5\n");
}

TEST_F(FileReplaceTest, LinkIsFollowedAndStaysALink) {
  WriteFile("target.zpp", "OLD");
  ASSERT_TRUE(QDir(Dir.path()).mkdir("links"));
  ASSERT_TRUE(QFile::link("../target.zpp", Path("links/a.zpp")));
  EXPECT_TRUE(ReplaceFileContents(Path("links/a.zpp"), "NEW"));
  EXPECT_TRUE(QFileInfo(Path("links/a.zpp")).isSymLink());
  EXPECT_EQ(ReadFile("target.zpp"), "NEW");
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(FileReplaceTest, PermissionsAndWhereAllowedOwnerAreKept) {
  WriteFile("a.zpp", "OLD");
  const QByteArray native = QFile::encodeName(Path("a.zpp"));
  ASSERT_EQ(::chmod(native.constData(), 0640), 0);
  // Only root may give a file away; then the replacement must go back to that owner.
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? 65534 : ::geteuid();
  if (root) {
    ASSERT_EQ(::chown(native.constData(), owner, 65534), 0);
  }
  EXPECT_TRUE(ReplaceFileContents(Path("a.zpp"), "NEW"));
  struct stat st {};
  ASSERT_EQ(::stat(native.constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, owner);
  if (root) {
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(ReadFile("a.zpp"), "NEW");
}

TEST_F(FileReplaceTest, WritableFileInReadOnlyFolderIsWrittenInPlace) {
  // Root may create files in any folder, so the temporary file would never be refused.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder anyway";
  WriteFile("a.zpp", "OLD");
  WriteFile(SettingsFileName, "[Zubal]\r\nDelay=5\r\n");
  ASSERT_TRUE(QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner));
  EXPECT_TRUE(ReplaceFileContents(Path("a.zpp"), "NEW"));
  EXPECT_EQ(ReadFile("a.zpp"), "NEW");
  TZubalSettings settings;
  settings.Delay = 7;
  TScriptedDialogs dialogs;
  EXPECT_TRUE(WriteSettings(Path(SettingsFileName), settings, dialogs));
  EXPECT_EQ(ReadSettings(Path(SettingsFileName)).Delay, 7);
  EXPECT_FALSE(ReplaceFileContents(Path("new.zpp"), "NEW"));  // no new file can be made
}

}  // namespace
