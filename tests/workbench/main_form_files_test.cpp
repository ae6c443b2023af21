/*
 * Exercises the program file commands of the main window (New, Open, Save, Save As and closing)
 * through their handlers with scripted dialogs, checking the exact questions and file dialogs
 * asked, the bytes on disk, the editor text, its modified flag and the program file name.
 * FilesTest adds a temporary directory with helpers to write and read files and to set up an
 * edited program. The fixture's Dialogs supplies queued Answers and FileNames in turn, and an
 * empty file name stands for a cancelled file dialog. Programs are saved with CR LF line ends and
 * loaded from any line ends.
 */
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "tests/file_faults.h"
#include "tests/workbench/form_fixture.h"

namespace {

// The three save questions differ in the command they name (new, open, close), so each expectation
// tells the commands apart by exact text.
const QString kNewQuestion = QString::fromUtf8(
    "Program nebol uložený. Ak otvoríte nový program, všetky zmeny budú stratené. Chcete "
    "program uložiť?");
const QString kOpenQuestion = QString::fromUtf8(
    "Program bol zmenený. Ak otvoríte ďalší, všetky zmeny budú stratené. Chcete ho uložiť ?");
const QString kCloseQuestion = QString::fromUtf8(
    "Program nebol uložený. Ak zatvoríte program, všetky zmeny budú stratené. Chcete program "
    "uložiť?");
const QString kOverwriteQuestion =
    QString::fromUtf8("Program s týmto názvom už existuje, chcete ho prepísať?");
const QString kRunningWarning = QString::fromUtf8(
    "Program ešte stále beží. Najprv ho zastavte, až potom môžete vypnúť Zubala.");
// Descriptions and patterns alternate, separated by "|", in one string; it is compared verbatim as
// the third field of the Save and Open calls.
const QString kProgramFilter =
    QString::fromUtf8("Programy pre Robota Zubla (*.zpp)|*.zpp|Všetky súbory (*.*)|*.*");

class FilesTest : public FormTest {
 protected:
  QString Path(const QString& name) const { return Dir.filePath(name); }

  void WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QByteArray ReadFile(const QString& name) const {
    QFile file(Path(name));
    // A missing or unreadable file reads as "<missing>", so a test can assert that nothing was
    // written with one comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  // An edited program, named or not.
  void Edit(const QString& text, const QString& fileName = {}) {
    // The resulting state is exactly this text, unsaved, under this name; the default empty name
    // makes the program unnamed.
    Form->Editor()->setText(text);
    Form->Editor()->setModified(true);
    Form->SetProgramFileName(fileName);
  }

  // The directory and its files are removed with the fixture, so every test starts with an empty
  // folder.
  QTemporaryDir Dir;
};

TEST_F(FilesTest, NewProgramAsksOnlyWhenModified) {
  Form->Editor()->setText("KROK");
  Form->Editor()->setModified(false);
  Form->SetProgramFileName(Path("a.zpp"));
  // Unmodified text under a name is dropped with no question, and the name and modified flag are
  // cleared too.
  Form->SpeedButton16Click();
  EXPECT_TRUE(Dialogs->Calls.empty());
  EXPECT_EQ(Form->Editor()->text(), "");
  EXPECT_TRUE(Form->ProgramFileName().isEmpty());
  EXPECT_FALSE(Form->Editor()->isModified());
}

TEST_F(FilesTest, NewProgramAnswers) {
  // Cancel keeps everything; No drops the text; Yes saves it first.
  Edit("KROK", Path("a.zpp"));
  Dialogs->Answers = {TAnswer::Cancel};
  Form->SpeedButton16Click();
  // A Confirm call has no filter, hence the empty third field.
  EXPECT_EQ(Dialogs->Calls, (std::vector<TDialogCall>{{"Confirm", kNewQuestion, {}}}));
  EXPECT_EQ(Form->Editor()->text(), "KROK");
  EXPECT_EQ(Form->ProgramFileName(), Path("a.zpp"));
  EXPECT_TRUE(Form->Editor()->isModified());

  Dialogs->Answers = {TAnswer::No};
  Form->SpeedButton16Click();
  EXPECT_EQ(Form->Editor()->text(), "");
  EXPECT_TRUE(Form->ProgramFileName().isEmpty());
  EXPECT_FALSE(Form->Editor()->isModified());
  // No neither saves nor creates a.zpp: it was never on disk and stays missing.
  EXPECT_EQ(ReadFile("a.zpp"), "<missing>");

  Edit("VLAVO", Path("b.zpp"));
  Dialogs->Answers = {TAnswer::Yes};
  Form->SpeedButton16Click();
  // Yes writes under the existing name with no Save dialog; the one line "VLAVO" is written with a
  // final CR LF.
  EXPECT_EQ(ReadFile("b.zpp"), "VLAVO\r\n");
  EXPECT_EQ(Form->Editor()->text(), "");
  // Undo does not bring the old program back into an unmodified editor.
  Form->Editor()->undo();
  EXPECT_EQ(Form->Editor()->text(), "");
}

// Yes, then Esc in the save dialog: the close, New or Open is cancelled and the unnamed
// program stays in the editor, still modified.
TEST_F(FilesTest, YesThenCancelledSaveDialogCancelsTheCommand) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  // Each command runs with the same script: Yes to its question, then an empty name for the Save
  // dialog.
  const struct {
    const char* Name;
    QString Question;
    std::function<void()> Command;
  } commands[] = {
      {"close", kCloseQuestion, [&] { EXPECT_FALSE(Form->close()); }},
      {"new", kNewQuestion, [&] { Form->SpeedButton16Click(); }},
      {"open", kOpenQuestion, [&] { Form->SpeedButton1Click(); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Name);
    Edit("KROK");
    Dialogs->Calls.clear();
    Dialogs->Answers = {TAnswer::Yes};
    Dialogs->FileNames = {""};
    c.Command();
    EXPECT_EQ(Dialogs->Calls,
              (std::vector<TDialogCall>{
                  {"Confirm", c.Question, {}},
                  {"Save", QString::fromUtf8("Uložiť pod názvom"), kProgramFilter}}));
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->Editor()->text(), "KROK");
    EXPECT_TRUE(Form->Editor()->isModified());
    EXPECT_TRUE(Form->ProgramFileName().isEmpty());
  }
  // None of the three cancelled saves left a file behind.
  EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FilesTest, SaveAsAddsTheExtensionOnlyWhenThereIsNone) {
  // The extension is added only when the typed name has none: "test" becomes test.zpp, "test.txt"
  // stays, and "x.y.zpp" gets no second .zpp.
  const std::pair<QString, QString> cases[] = {
      {"test", "test.zpp"}, {"test.txt", "test.txt"}, {"x.y.zpp", "x.y.zpp"}};
  for (const auto& [typed, written] : cases) {
    Edit("KROK");
    Dialogs->FileNames = {Path(typed)};
    EXPECT_EQ(Form->SaveProgramAs(), TSaveResult::Saved);
    EXPECT_EQ(ReadFile(written), "KROK\r\n") << typed.toStdString();
    EXPECT_EQ(Form->ProgramFileName(), Path(written));
    EXPECT_FALSE(Form->Editor()->isModified());
  }
  const TDialogCall save{"Save", QString::fromUtf8("Uložiť pod názvom"), kProgramFilter};
  // Calls is not cleared between cases, so only the first Save call is compared.
  EXPECT_EQ(Dialogs->Calls.front(), save);
  // Three distinct files show that no case overwrote another's.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(FilesTest, SaveAsOverwritesOnlyOnYes) {
  WriteFile("old.zpp", "OLD\r\n");
  // The typed "old" becomes old.zpp, which exists, so the overwrite question follows; No and
  // Cancel both abandon, keeping the old bytes, the name other.zpp and the unsaved mark.
  for (TAnswer answer : {TAnswer::No, TAnswer::Cancel}) {
    Edit("NEW", Path("other.zpp"));
    Dialogs->Calls.clear();
    Dialogs->FileNames = {Path("old")};
    Dialogs->Answers = {answer};
    EXPECT_EQ(Form->SaveProgramAs(), TSaveResult::Abandoned);
    EXPECT_EQ(Dialogs->Calls.back(), (TDialogCall{"Confirm", kOverwriteQuestion, {}}));
    EXPECT_EQ(ReadFile("old.zpp"), "OLD\r\n");
    EXPECT_EQ(Form->ProgramFileName(), Path("other.zpp"));
    EXPECT_TRUE(Form->Editor()->isModified());
  }
  Dialogs->FileNames = {Path("old")};
  Dialogs->Answers = {TAnswer::Yes};
  EXPECT_EQ(Form->SaveProgramAs(), TSaveResult::Saved);
  EXPECT_EQ(ReadFile("old.zpp"), "NEW\r\n");
  EXPECT_EQ(Form->ProgramFileName(), Path("old.zpp"));
}

TEST_F(FilesTest, SaveWritesANamedProgramWithoutAQuestion) {
  WriteFile("a.zpp", "OLD\r\n");
  Edit("KROK\nVLAVO\n", Path("a.zpp"));
  Form->SpeedButton2Click();
  EXPECT_TRUE(Dialogs->Calls.empty());
  // Each line gets CR LF, and a final CR LF follows the last line, so "KROK\nVLAVO\n" (lines
  // "KROK", "VLAVO", "") gives "KROK\r\nVLAVO\r\n\r\n".
  EXPECT_EQ(ReadFile("a.zpp"), "KROK\r\nVLAVO\r\n\r\n");
  EXPECT_FALSE(Form->Editor()->isModified());
  // Unnamed, Save asks for a name.
  Edit("KROK");
  Dialogs->FileNames = {""};
  Form->SpeedButton2Click();
  EXPECT_EQ(Dialogs->Kinds(), QStringList{"Save"});
  EXPECT_TRUE(Form->Editor()->isModified());
}

// The caption names the file a save writes and marks unsaved text, through every command
// that names, renames or unnames the program.
TEST_F(FilesTest, CaptionNamesTheProgramAndMarksUnsavedText) {
  // An unnamed program shows only the title; any text change adds " *".
  EXPECT_EQ(Form->windowTitle(), "Zubal++");
  Form->Editor()->setText("KROK");
  EXPECT_EQ(Form->windowTitle(), "Zubal++ *");
  Dialogs->FileNames = {Path("03_kym_stena")};
  Form->SpeedButton3Click();
  // The typed name had no extension, so the caption shows the .zpp name actually written.
  EXPECT_EQ(Form->windowTitle(), QString::fromUtf8("Zubal++ – 03_kym_stena.zpp"));
  Form->Editor()->append("\nVLAVO");
  EXPECT_EQ(Form->windowTitle(), QString::fromUtf8("Zubal++ – 03_kym_stena.zpp *"));
  Form->SpeedButton2Click();
  EXPECT_EQ(Form->windowTitle(), QString::fromUtf8("Zubal++ – 03_kym_stena.zpp"));
  WriteFile("iny.zpp", "VPRAVO\r\n");
  Dialogs->FileNames = {Path("iny.zpp")};
  Form->SpeedButton1Click();
  EXPECT_EQ(Form->windowTitle(), QString::fromUtf8("Zubal++ – iny.zpp"));
  // New on an unmodified program asks nothing and brings the caption back to the bare title.
  Form->SpeedButton16Click();
  EXPECT_EQ(Form->windowTitle(), "Zubal++");
}

TEST_F(FilesTest, CodePage1250RoundTripWithAnyLineEnds) {
  const QByteArray slovak("\xBE\x9A\xE8\x9D\x9E\xFD\xE1\xED\xE9\xFA\xE4\xF4\xF2\xBC\x8A\xC8\x8E");
  const QString letters = QString::fromUtf8("ľščťžýáíéúäôňĽŠČŽ");
  // CR LF, LF, a lone CR and a missing final line end must all load to the same editor text,
  // LF-separated with no trailing newline, and save back with CR LF and a final CR LF.
  const std::pair<const char*, QByteArray> files[] = {
      {"crlf", "PRIKAZ " + slovak + "\r\nKROK\r\n"},
      {"lf", "PRIKAZ " + slovak + "\nKROK\n"},
      {"cr", "PRIKAZ " + slovak + "\rKROK\r"},
      {"no final end", "PRIKAZ " + slovak + "\r\nKROK"},
  };
  for (const auto& [name, bytes] : files) {
    WriteFile("p.zpp", bytes);
    ASSERT_TRUE(Form->LoadProgram(Path("p.zpp"))) << name;
    EXPECT_EQ(Form->Editor()->text(), "PRIKAZ " + letters + "\nKROK") << name;
    EXPECT_EQ(Form->EditorTextCrLf(), "PRIKAZ " + letters + "\r\nKROK\r\n") << name;
    EXPECT_FALSE(Form->Editor()->isModified());
    EXPECT_EQ(Form->ProgramFileName(), Path("p.zpp"));
    // The save rewrites p.zpp, so the byte check compares what the editor wrote and not the file
    // written above.
    Form->Editor()->setModified(true);
    EXPECT_EQ(Form->SaveProgram(), TSaveResult::Saved);
    EXPECT_EQ(ReadFile("p.zpp"), "PRIKAZ " + slovak + "\r\nKROK\r\n") << name;
  }
}

TEST_F(FilesTest, OpenLoadsTheProgramAndItsRoom) {
  WriteFile("a.zpp", "KROK\r\n");
  WriteFile("a.zmm", "room");
  WriteFile("b.zpp", "VLAVO\r\n");
  Dialogs->FileNames = {Path("a.zpp"), Path("b.zpp")};
  Form->SpeedButton1Click();
  EXPECT_EQ(Dialogs->Calls.front(),
            (TDialogCall{"Open", QString::fromUtf8("Otvoriť"), kProgramFilter}));
  EXPECT_EQ(Form->Editor()->text(), "KROK");
  EXPECT_EQ(Form->ProgramFileName(), Path("a.zpp"));
  // RoomsLoaded records each room load; loading that room leaves RoomFileName empty.
  EXPECT_EQ(Form->RoomsLoaded, QStringList{Path("a.zmm")});
  EXPECT_TRUE(Form->RoomFileName().isEmpty());
  // Without a room file beside it, only the program is loaded.
  Form->SpeedButton1Click();
  EXPECT_EQ(Form->Editor()->text(), "VLAVO");
  EXPECT_EQ(Form->RoomsLoaded.size(), 1);
}

TEST_F(FilesTest, OpenAnswers) {
  WriteFile("a.zpp", "KROK\r\n");
  Edit("MOJE", Path("mine.zpp"));
  Dialogs->Answers = {TAnswer::Cancel};
  Form->SpeedButton1Click();
  EXPECT_EQ(Dialogs->Calls, (std::vector<TDialogCall>{{"Confirm", kOpenQuestion, {}}}));
  EXPECT_EQ(Form->Editor()->text(), "MOJE");

  // Yes saves, then the dialog; cancelling it leaves the saved program in place.
  Dialogs->Calls.clear();
  Dialogs->Answers = {TAnswer::Yes};
  Dialogs->FileNames = {""};
  Form->SpeedButton1Click();
  EXPECT_EQ(Dialogs->Kinds(), (QStringList{"Confirm", "Open"}));
  EXPECT_EQ(ReadFile("mine.zpp"), "MOJE\r\n");
  EXPECT_EQ(Form->Editor()->text(), "MOJE");
  EXPECT_EQ(Form->ProgramFileName(), Path("mine.zpp"));

  // No drops the changes: a.zpp replaces the text and mine.zpp keeps the earlier save.
  Form->Editor()->setModified(true);
  Dialogs->Answers = {TAnswer::No};
  Dialogs->FileNames = {Path("a.zpp")};
  Form->SpeedButton1Click();
  EXPECT_EQ(Form->Editor()->text(), "KROK");
  EXPECT_EQ(ReadFile("mine.zpp"), "MOJE\r\n");
}

TEST_F(FilesTest, FailedReadKeepsTheEditorAndTheFileName) {
  // gone.zmm exists while gone.zpp does not, so a room load after the failed read would show in
  // RoomsLoaded.
  WriteFile("gone.zmm", "room");
  Edit("MOJE", Path("mine.zpp"));
  Dialogs->Answers = {TAnswer::No};
  Dialogs->FileNames = {Path("gone.zpp")};
  Form->SpeedButton1Click();
  EXPECT_EQ(Dialogs->Calls.back(),
            (TDialogCall{"Error", "Nedá sa otvoriť súbor " + Path("gone.zpp"), {}}));
  EXPECT_EQ(Form->Editor()->text(), "MOJE");
  EXPECT_TRUE(Form->Editor()->isModified());
  EXPECT_EQ(Form->ProgramFileName(), Path("mine.zpp"));
  EXPECT_TRUE(Form->RoomsLoaded.isEmpty());  // the command stopped before the room
  // A folder or a device cannot be read as a program either (/dev/zero has no end).
  ASSERT_TRUE(QDir(Dir.path()).mkdir("dir.zpp"));
  // A folder and device files fail with the same error text as a missing file, and leave the
  // editor and name alone.
  for (const QString& path : {Path("dir.zpp"), QString("/dev/null"), QString("/dev/zero")}) {
    EXPECT_FALSE(Form->LoadProgram(path)) << path.toStdString();
    EXPECT_EQ(Dialogs->Calls.back(), (TDialogCall{"Error", "Nedá sa otvoriť súbor " + path, {}}));
  }
  EXPECT_EQ(Form->Editor()->text(), "MOJE");
  EXPECT_EQ(Form->ProgramFileName(), Path("mine.zpp"));
  // More than a program can be is refused before it is read.
  WriteFile("velky.zpp", "KROK\r\n");
  // 1 << 20 is 1,048,576 bytes, so this file is one byte over the limit named in the error.
  ASSERT_TRUE(QFile::resize(Path("velky.zpp"), (1 << 20) + 1));
  EXPECT_FALSE(Form->LoadProgram(Path("velky.zpp")));
  EXPECT_EQ(
      Dialogs->Calls.back(),
      (TDialogCall{"Error", "Súbor " + Path("velky.zpp") + " je príliš veľký (najviac 1 MB)", {}}));
  EXPECT_EQ(Form->Editor()->text(), "MOJE");
}

TEST_F(FilesTest, FailedSaveKeepsTheOldFileAndStopsTheCommand) {
  // A read-only file makes the write fail: the error is shown, the old bytes stay and the text
  // stays unsaved; Save As and New then stop the same way.
  WriteFile("a.zpp", "OLD\r\n");
  Edit("NEW", Path("a.zpp"));
  // Without any write bit the file is read-only for everyone, root included.
  ASSERT_TRUE(QFile::setPermissions(Path("a.zpp"), QFile::ReadOwner | QFile::ReadGroup));

  EXPECT_EQ(Form->SaveProgram(), TSaveResult::Failed);
  EXPECT_EQ(Dialogs->Calls,
            (std::vector<TDialogCall>{{"Error", "Nedá sa zapísať súbor " + Path("a.zpp"), {}}}));
  EXPECT_EQ(ReadFile("a.zpp"), "OLD\r\n");
  EXPECT_TRUE(Form->Editor()->isModified());

  // Save as onto it fails the same way and keeps the old name.
  Form->SetProgramFileName(Path("b.zpp"));
  Dialogs->FileNames = {Path("a.zpp")};
  // Yes answers the overwrite question, so this failure comes from the write and not from a
  // refusal.
  Dialogs->Answers = {TAnswer::Yes};
  EXPECT_EQ(Form->SaveProgramAs(), TSaveResult::Failed);
  EXPECT_EQ(Form->ProgramFileName(), Path("b.zpp"));
  EXPECT_EQ(ReadFile("a.zpp"), "OLD\r\n");

  // New stops when its save fails, so the unsaved text is not thrown away.
  Form->SetProgramFileName(Path("a.zpp"));
  Dialogs->Answers = {TAnswer::Yes};
  Form->SpeedButton16Click();
  EXPECT_EQ(Form->Editor()->text(), "NEW");
  EXPECT_TRUE(Form->Editor()->isModified());
}

// A save that fails on a full disk (here a file size limit cuts the write short): the old
// file stays whole, the error is shown, and the program still counts as unsaved, so closing
// asks again and stays open when that save fails too.
TEST_F(FilesTest, SaveOntoAFullDiskKeepsTheOldFileAndTheChanges) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  WriteFile("a.zpp", "OLD\r\n");
  QString program;
  for (int i = 0; i < 600; ++i) program += "KROK\n";  // 3,600 bytes with CR LF
  Edit(program, Path("a.zpp"));
  const TDialogCall error{"Error", "Nedá sa zapísať súbor " + Path("a.zpp"), {}};
  // The 1024-byte limit is below the 3,600-byte program, so the write stops partway; the limit
  // still holds when the close below saves again.
  const zubal_test::TFileSizeLimit limit(1024);

  EXPECT_EQ(Form->SaveProgram(), TSaveResult::Failed);
  EXPECT_EQ(Dialogs->Calls, std::vector<TDialogCall>{error});
  EXPECT_EQ(ReadFile("a.zpp"), "OLD\r\n");
  EXPECT_TRUE(Form->Editor()->isModified());

  Dialogs->Calls.clear();
  Dialogs->Answers = {TAnswer::Yes};
  EXPECT_FALSE(Form->close());
  EXPECT_EQ(Dialogs->Calls, (std::vector<TDialogCall>{{"Confirm", kCloseQuestion, {}}, error}));
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(ReadFile("a.zpp"), "OLD\r\n");
  // Hidden files are listed too, so neither failed save left a temporary or partial file beside
  // a.zpp.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.zpp"});
}

TEST_F(FilesTest, CloseQuestion) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  // Unmodified: no question.
  Form->Editor()->setModified(false);
  // CloseQuery is called directly here and returns true with no dialog while nothing is modified.
  EXPECT_TRUE(Form->CloseQuery());
  EXPECT_TRUE(Dialogs->Calls.empty());

  // A running or paused program: the warning, and the window stays.
  Form->Running = true;
  Form->Editor()->setModified(true);
  // A running program is refused before the modified text is considered: the warning is the only
  // call and no save question follows.
  EXPECT_FALSE(Form->close());
  EXPECT_EQ(Dialogs->Calls, (std::vector<TDialogCall>{{"Warning", kRunningWarning, {}}}));
  EXPECT_TRUE(Form->isVisible());
  Form->Running = false;

  Dialogs->Calls.clear();
  Edit("KROK", Path("a.zpp"));
  Dialogs->Answers = {TAnswer::Cancel};
  EXPECT_FALSE(Form->close());
  EXPECT_EQ(Dialogs->Calls, (std::vector<TDialogCall>{{"Confirm", kCloseQuestion, {}}}));
  EXPECT_TRUE(Form->isVisible());

  // Yes with a name saves and closes.
  Edit("KROK", Path("a.zpp"));
  Dialogs->Answers = {TAnswer::Yes};
  EXPECT_TRUE(Form->close());
  EXPECT_EQ(ReadFile("a.zpp"), "KROK\r\n");
  EXPECT_FALSE(Form->isVisible());
}

TEST_F(FilesTest, CloseWithNoDoesNotSave) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Edit("KROK", Path("a.zpp"));
  Dialogs->Answers = {TAnswer::No};
  // No closes without writing: a.zpp was never on disk and stays missing.
  EXPECT_TRUE(Form->close());
  EXPECT_EQ(ReadFile("a.zpp"), "<missing>");
}

}  // namespace
