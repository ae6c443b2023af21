// Replacing a program or zubal.ini respects the file replaced: read-only files are refused,
// links are followed, permissions and owner stay, a read-only folder is no obstacle for a file
// that may be written, and a full disk leaves the old file as it was.
#include "workbench/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/file_faults.h"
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

// Run as nobody, so that the folder refuses the temporary file also where the tests run as
// root; the old files are longer than the new ones, which must not keep their tails.
TEST_F(FileReplaceTest, WritableFileInReadOnlyFolderIsWrittenInPlace) {
  WriteFile("a.zpp", QByteArray(300, 'x'));
  const QByteArray oldIni = "[Tips]\r\nLastTip=" + QByteArray(1000, '9') + "\r\n";
  WriteFile(SettingsFileName, oldIni);
  const auto anyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                      QFile::ReadOther | QFile::WriteOther;
  ASSERT_TRUE(QFile::setPermissions(Path("a.zpp"), anyone));
  ASSERT_TRUE(QFile::setPermissions(Path(SettingsFileName), anyone));
  ASSERT_TRUE(QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup |
                                                    QFile::ReadOther | QFile::ExeOther));
  TZubalSettings settings;
  settings.Delay = 7;
  const std::optional<std::string> saved = zubal_test::RunInChild([&] {
    if (!zubal_test::GiveUpRoot()) return std::string("could not give up root");
    TScriptedDialogs dialogs;
    return std::to_string(ReplaceFileContents(Path("a.zpp"), "NEW")) +
           std::to_string(WriteSettings(Path(SettingsFileName), settings, dialogs)) +
           std::to_string(ReplaceFileContents(Path("new.zpp"), "NEW"));  // no new file there
  });
  EXPECT_EQ(saved, "110");
  EXPECT_EQ(ReadFile("a.zpp"), "NEW");
  // The same bytes as the same save in a folder that takes new files.
  QTemporaryDir other;
  const QString otherIni = other.filePath(SettingsFileName);
  {
    QFile file(otherIni);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(oldIni);
  }
  TScriptedDialogs dialogs;
  ASSERT_TRUE(WriteSettings(otherIni, settings, dialogs));
  QFile expected(otherIni);
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
  EXPECT_EQ(ReadFile(SettingsFileName), expected.readAll());
  EXPECT_EQ(FilesInFolder(), 2);
}

// A write cut short as on a full disk (here by a file size limit) saves nothing: the program
// and zubal.ini stay as they were, and zubal.ini's failure is shown.
TEST_F(FileReplaceTest, WriteThatFailsKeepsTheOldFile) {
  WriteFile("a.zpp", "OLD\r\n");
  WriteFile(SettingsFileName, "[Zubal]\r\nDelay=5\r\n");
  TScriptedDialogs dialogs;
  {
    const zubal_test::TFileSizeLimit limit(16);
    EXPECT_FALSE(ReplaceFileContents(Path("a.zpp"), QByteArray(3600, 'K')));
    EXPECT_FALSE(WriteSettings(Path(SettingsFileName), TZubalSettings{}, dialogs));
  }
  EXPECT_EQ(ReadFile("a.zpp"), "OLD\r\n");
  EXPECT_EQ(ReadFile(SettingsFileName), "[Zubal]\r\nDelay=5\r\n");
  EXPECT_EQ(dialogs.Errors().size(), 1);
  EXPECT_EQ(FilesInFolder(), 2);
}

}  // namespace
