#include "workbench/settings_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "tests/workbench/scripted_dialogs.h"
#include "workbench/profile_file.h"

namespace {

// A temporary AppDir holding (or not) zubal.ini.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AppDir.isValid()); }

  QString Path() const { return AppDir.filePath(SettingsFileName); }

  void WriteFile(const QByteArray& text) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QByteArray ReadFile() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  // Writes with an error box that records instead of blocking.
  bool Write(const TZubalSettings& s) { return WriteSettings(Path(), s, Dialogs); }

  QTemporaryDir AppDir;
  TScriptedDialogs Dialogs;
};

void ExpectSettings(const TZubalSettings& s, int lastTip, const QString& showTips, int editorWidth,
                    int bottomHeight, bool maximized, int codeViewWidth, int delay) {
  EXPECT_EQ(s.LastTip, lastTip);
  EXPECT_EQ(s.ShowTips, showTips);
  EXPECT_EQ(s.EditorWidth, editorWidth);
  EXPECT_EQ(s.BottomHeight, bottomHeight);
  EXPECT_EQ(s.Maximized, maximized);
  EXPECT_EQ(s.CodeViewWidth, codeViewWidth);
  EXPECT_EQ(s.Delay, delay);
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndIsCreatedByTheFirstWrite) {
  // LastTip 0: the tips dialog counts up before it shows, so a fresh start shows tip 1.
  ExpectSettings(ReadSettings(Path()), 0, "TRUE", 450, 160, true, 185, 0);

  ASSERT_TRUE(Write(TZubalSettings{}));
  EXPECT_TRUE(Dialogs.Errors().isEmpty());
  // Keys in the order they are written, each section created by its first key.
  EXPECT_EQ(ReadFile(),
            "[Tips]\nLastTip=0\nShowTips=TRUE\n\n"
            "[Sizes]\nEditorWidth=450\nBottomHeight=160\nCodeViewWidth=185\nMaximized=TRUE\n\n"
            "[Zubal]\nDelay=0\nZoom=1\n\n"
            "[Editor]\nFontSize=13\n");
}

TEST_F(SettingsFileTest, SectionsAndKeysAreFoundWithoutRegardToCase) {
  WriteFile(
      "; written by hand\r\n"
      "[tips]\r\nlasttip=7\r\nSHOWTIPS = FALSE\r\n"
      "[ SIZES ]\r\n  editorwidth = 300  \r\nBottomheight=90\r\nmaximized=FALSE\r\n"
      "codeviewWIDTH=\"120\"\r\n"
      "[zubal]\r\ndelay=250\r\n");
  ExpectSettings(ReadSettings(Path()), 7, "FALSE", 300, 90, false, 120, 250);
}

TEST_F(SettingsFileTest, EveryKeySurvivesAWriteAndARead) {
  const TZubalSettings written{12, "FALSE", 610, 95, false, 240, 1500};
  ASSERT_TRUE(Write(written));
  ExpectSettings(ReadSettings(Path()), 12, "FALSE", 610, 95, false, 240, 1500);

  // Another reader of profile files understands what was written.
  QSettings other(Path(), QSettings::IniFormat);
  EXPECT_EQ(other.value("Tips/LastTip").toString(), "12");
  EXPECT_EQ(other.value("Sizes/EditorWidth").toString(), "610");
  EXPECT_EQ(other.value("Sizes/Maximized").toString(), "FALSE");
  EXPECT_EQ(other.value("Zubal/Delay").toString(), "1500");
}

TEST_F(SettingsFileTest, WriteUpdatesKeysInPlaceAndKeepsTheRestOfTheFile) {
  WriteFile(
      "; comment\r\n[sizes]\r\neditorwidth=1\r\nColour=red, green\r\n\r\n"
      "[Other]\r\nKey=@value\r\n");
  TZubalSettings s;
  s.EditorWidth = 333;
  ASSERT_TRUE(Write(s));
  EXPECT_EQ(ReadFile(),
            "; comment\r\n[sizes]\r\nEditorWidth=333\r\nColour=red, green\r\n"
            "BottomHeight=160\r\nCodeViewWidth=185\r\nMaximized=TRUE\r\n\r\n"
            "[Other]\r\nKey=@value\r\n\r\n"
            "[Tips]\r\nLastTip=0\r\nShowTips=TRUE\r\n\r\n"
            "[Zubal]\r\nDelay=0\r\nZoom=1\r\n\r\n"
            "[Editor]\r\nFontSize=13\r\n");
}

// "true" in lower case is not "TRUE": the window opens normal and no tips show; the next
// write stores what the window then is and the tips setting in upper case.
TEST_F(SettingsFileTest, LowerCaseTrueIsNotTrue) {
  WriteFile("[Tips]\nShowTips=true\n[Sizes]\nMaximized=true\n");
  TZubalSettings s = ReadSettings(Path());
  EXPECT_FALSE(s.Maximized);
  EXPECT_EQ(s.ShowTips, "true");
  EXPECT_NE(s.ShowTips, "TRUE");

  ASSERT_TRUE(Write(s));
  s = ReadSettings(Path());
  EXPECT_FALSE(s.Maximized);
  EXPECT_EQ(s.ShowTips, "TRUE");
  EXPECT_TRUE(ReadFile().contains("Maximized=FALSE\n"));
}

TEST_F(SettingsFileTest, CollapsedBottomAndBrowserAreasAreStoredAs30) {
  struct Case {
    int Editor, Bottom, Browser;
    int StoredEditor, StoredBottom, StoredBrowser;
  };
  for (const Case& c : {Case{5, 5, 5, 5, 30, 30}, Case{0, 9, -4, 0, 30, 30},
                        Case{10, 10, 10, 10, 10, 10}, Case{450, 160, 185, 450, 160, 185}}) {
    TZubalSettings s;
    s.EditorWidth = c.Editor;
    s.BottomHeight = c.Bottom;
    s.CodeViewWidth = c.Browser;
    ASSERT_TRUE(Write(s));
    const TZubalSettings r = ReadSettings(Path());
    EXPECT_EQ(r.EditorWidth, c.StoredEditor) << c.Editor;
    EXPECT_EQ(r.BottomHeight, c.StoredBottom) << c.Bottom;
    EXPECT_EQ(r.CodeViewWidth, c.StoredBrowser) << c.Browser;
  }
}

// A value that is not a decimal integer gives that key's default; the keys after it are
// still read.
TEST_F(SettingsFileTest, BadNumbersFallBackToTheirDefaults) {
  struct Case {
    const char* Value;
    int Expected;  // for EditorWidth (default 450)
  };
  for (const Case& c :
       {Case{"abc", 450}, Case{"12x", 450}, Case{"", 450}, Case{"0x10", 450}, Case{"$10", 450},
        Case{"1.5", 450}, Case{"1 2", 450}, Case{"99999999999", 450}, Case{"+12", 12},
        Case{"-3", -3}, Case{"0012", 12}}) {
    WriteFile(QByteArray("[Sizes]\nEditorWidth=") + c.Value + "\nBottomHeight=77\n");
    const TZubalSettings s = ReadSettings(Path());
    EXPECT_EQ(s.EditorWidth, c.Expected) << c.Value;
    EXPECT_EQ(s.BottomHeight, 77) << c.Value;
  }

  WriteFile("[Tips]\nLastTip=zero\n[Sizes]\nCodeViewWidth=wide\n[Zubal]\nDelay=-5\n");
  ExpectSettings(ReadSettings(Path()), 0, "TRUE", 450, 160, true, 185, 0);
  WriteFile("[Zubal]\nDelay=8000\n");
  EXPECT_EQ(ReadSettings(Path()).Delay, 8000);
}

// The editor's font size for a projector: kept as written, brought within its bounds when
// edited by hand, the default when it is not a number.
TEST_F(SettingsFileTest, EditorFontSizeIsKeptWithinItsBounds) {
  for (const auto& [value, expected] : std::vector<std::pair<QByteArray, int>>{
           {"24", 24}, {"8", 8}, {"40", 40}, {"3", 8}, {"500", 40}, {"-2", 8}, {"big", 13}}) {
    WriteFile("[Editor]\nFontSize=" + value + "\n");
    EXPECT_EQ(ReadSettings(Path()).EditorFontSize, expected) << value.toStdString();
  }
  TZubalSettings s;
  s.EditorFontSize = 22;
  ASSERT_TRUE(Write(s));
  EXPECT_EQ(ReadSettings(Path()).EditorFontSize, 22);
}

// Beside the executable when a zubal.ini is there or the folder can be written; in the
// user's configuration folder for an installed program, whose folder cannot.
TEST_F(SettingsFileTest, SettingsLiveBesideTheProgramUnlessItsFolderCannotBeWritten) {
  const QString appDir = AppDir.path() + "/";
  const QString userDir = AppDir.path() + "/user/zubal/";
  EXPECT_EQ(SettingsFilePath(appDir, userDir), Path());
  // A folder that is not there stands for one that cannot be written (as root, every
  // existing folder can).
  const QString installed = AppDir.path() + "/usr/bin/";
  EXPECT_EQ(SettingsFilePath(installed, userDir), userDir + SettingsFileName);
  ASSERT_TRUE(QDir().mkpath(userDir));
  ASSERT_TRUE(WriteSettings(userDir + SettingsFileName, TZubalSettings{}, Dialogs));
  EXPECT_TRUE(QFileInfo::exists(userDir + SettingsFileName));
  EXPECT_TRUE(Dialogs.Errors().isEmpty());
  // A portable copy: its zubal.ini wins.
  QDir().mkpath(AppDir.path() + "/usb");
  QFile(AppDir.path() + "/usb/zubal.ini").open(QIODevice::WriteOnly);
  EXPECT_EQ(SettingsFilePath(AppDir.path() + "/usb/", userDir), AppDir.path() + "/usb/zubal.ini");
  EXPECT_EQ(UserSettingsDir().right(7), "/zubal/");
}

TEST_F(SettingsFileTest, ValuesAreReadUpTo2047Characters) {
  WriteFile("[Tips]\nShowTips=" + QByteArray(3000, 'x') + "\n");
  EXPECT_EQ(ReadSettings(Path()).ShowTips, QString(2047, 'x'));
}

// Every line keeps its own end, so a file that mixes them reads back byte for byte, and
// saving settings that did not change leaves the file as it was.
TEST_F(SettingsFileTest, LineEndsAreKeptByteForByte) {
  for (const QByteArray& text : {QByteArray("\n\r\r"), QByteArray("a\r\nb\nc"),
                                 QByteArray("[x]\r\r\nk=v\n\n"), QByteArray("\r\n\n\r")}) {
    TProfileFile ini;
    ini.SetText(text);
    EXPECT_EQ(ini.Text(), text) << text.toHex().toStdString();
  }
  const QByteArray file =
      "; moje\n[Tips]\r\nLastTip=3\nShowTips = \"TRUE\"\r\n\r\n[Sizes]\nEditorWidth=450\r\n"
      "BottomHeight=160\nCodeViewWidth=185\r\nMaximized=FALSE\n[Zubal]\r\nDelay=250\nZoom=1\r\n["
      "Editor]\r\n"
      "FontSize=12";
  WriteFile(file);
  ASSERT_TRUE(Write(ReadSettings(Path())));
  EXPECT_EQ(ReadFile(), file);
  ASSERT_TRUE(Write(ReadSettings(Path())));
  EXPECT_EQ(ReadFile(), file);
  // A changed value replaces its line and keeps that line's end; a new key ends the last
  // line first.
  TZubalSettings s = ReadSettings(Path());
  s.LastTip = 4;
  ASSERT_TRUE(Write(s));
  QByteArray expected = file;
  expected.replace("LastTip=3\n", "LastTip=4\n");
  EXPECT_EQ(ReadFile(), expected);
  TProfileFile ini;
  ini.SetText("[Zubal]\r\nDelay=1");
  ini.WriteString("Zubal", "Other", "2");
  EXPECT_EQ(ini.Text(), "[Zubal]\r\nDelay=1\r\nOther=2\r\n");
}

// The file cannot be replaced: the error box names it, the result says so, and whatever
// stood there before is left alone.
TEST_F(SettingsFileTest, UnwritableFileShowsTheErrorAndKeepsWhatWasThere) {
  ASSERT_TRUE(QDir(AppDir.path()).mkdir(SettingsFileName));  // a folder where the file goes
  EXPECT_FALSE(Write(TZubalSettings{}));
  EXPECT_EQ(Dialogs.Errors(),
            QStringList{"Nedá sa zapisovať do súboru " + QDir::toNativeSeparators(Path())});
  EXPECT_TRUE(QFileInfo(Path()).isDir());

  Dialogs.Calls.clear();
  const QString missing = AppDir.filePath("gone/zubal.ini");
  EXPECT_FALSE(WriteSettings(missing, TZubalSettings{}, Dialogs));
  EXPECT_EQ(Dialogs.Errors(),
            QStringList{"Nedá sa zapisovať do súboru " + QDir::toNativeSeparators(missing)});
}

}  // namespace
