// Program files: load, save, save as, and the New and Open commands.

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "language/parser.h"
#include "workbench/file_replace.h"
#include "workbench/main_form.h"
#include "workbench/program_text.h"
#include "workbench/room_pane.h"
#include "world/engine.h"
#include "world/file_messages.h"
#include "world/zubal_3d.h"

namespace {

// The hourglass for as long as a file is read; restored on every way out.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

void ForgetUndo(QsciScintilla* editor) {
  editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

}  // namespace

QString TForm1::EditorTextCrLf() const {
  return TextWithCrLf(EditorImpl->text());
}

bool TForm1::LoadProgram(const QString& path) {
  TWaitCursor wait;
  if (QFileInfo(path).isFile() &&
      static_cast<std::uintmax_t>(QFileInfo(path).size()) > kZubalMaxProgramText) {
    // More than a program can be; the compiler would refuse it anyway.
    Dialogs().Error(
        this, QString::fromStdString(FileTooLargeText(path.toStdString(), kZubalMaxProgramText)));
    return false;
  }
  QFile file(path);
  QByteArray bytes;
  // Only a regular file (or a link to one): a folder or a device such as /dev/zero would be
  // read without end.
  bool ok = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
  if (ok) {
    bytes = file.readAll();
    ok = file.error() == QFileDevice::NoError;
  }
  if (!ok) {
    // Nothing changes, so ProgramFileName never names a file the editor does not hold.
    Dialogs().Error(this, QString::fromStdString(CannotOpenFileText(path.toStdString())));
    return false;
  }
  EditorImpl->setText(DecodeProgramFile(bytes).join('\n'));
  ForgetUndo(EditorImpl);
  EditorImpl->setModified(false);
  ProgramFileNameValue = path;
  ShowProgramName();
  EditorImpl->setFocus();
  return true;
}

bool TForm1::WriteProgramFile(const QString& path) {
  // Written beside the target and renamed over it only when complete, so a failed
  // save leaves the previous file as it was; a read-only file is refused.
  const bool ok = ReplaceFileContents(path, EncodeProgramFile(EditorLines(EditorImpl->text())));
  if (!ok) Dialogs().Error(this, QString::fromStdString(CannotCreateFileText(path.toStdString())));
  return ok;
}

TSaveResult TForm1::SaveProgram() {
  if (ProgramFileNameValue.isEmpty()) return SaveProgramAs();
  if (!WriteProgramFile(ProgramFileNameValue)) return TSaveResult::Failed;
  EditorImpl->setModified(false);
  return TSaveResult::Saved;
}

TSaveResult TForm1::SaveProgramAs() {
  QString name = Dialogs().SaveFileName(this, SaveDialog1);
  if (name.isEmpty()) return TSaveResult::Abandoned;
  if (!HasFileExt(name)) name += ".zpp";
  if (QFileInfo::exists(name) &&
      Dialogs().Confirm(this, "Program s týmto názvom už existuje, chcete ho prepísať?") !=
          TAnswer::Yes)
    return TSaveResult::Abandoned;
  if (!WriteProgramFile(name)) return TSaveResult::Failed;
  EditorImpl->setModified(false);
  ProgramFileNameValue = name;
  ShowProgramName();
  return TSaveResult::Saved;
}

bool TForm1::AskToSaveChanges(const QString& question) {
  if (!EditorImpl->isModified()) return true;
  // A save abandoned in its dialog, or one that failed, keeps the text, as Cancel would.
  return AskToSave(question, [this] { return SaveProgram() == TSaveResult::Saved; });
}

bool TForm1::AskToSave(const QString& question, const std::function<bool()>& save) {
  switch (Dialogs().Confirm(this, question)) {
    case TAnswer::Cancel:
      return false;
    case TAnswer::No:
      return true;
    case TAnswer::Yes:
      // Only written work lets the command go on.
      return save();
  }
  return false;
}

void TForm1::SpeedButton16Click() {
  if (!AskToSaveChanges(
          "Program nebol uložený. Ak otvoríte nový program, všetky zmeny budú stratené. Chcete "
          "program uložiť?"))
    return;
  WhenRunEnded([this] {
    EditorImpl->clear();
    ForgetUndo(EditorImpl);
    ProgramFileNameValue.clear();
    EditorImpl->setModified(false);
    ShowProgramName();
  });
}

void TForm1::SpeedButton1Click() {
  if (!AskToSaveChanges(
          "Program bol zmenený. Ak otvoríte ďalší, všetky zmeny budú stratené. Chcete ho "
          "uložiť ?"))
    return;
  const QString name = Dialogs().OpenFileName(this, OpenDialog1);
  if (!name.isEmpty()) WhenRunEnded([this, name] { OpenProgram(name); });
  EditorImpl->setFocus();
}

void TForm1::SpeedButton2Click() {
  SaveProgram();
}

void TForm1::SpeedButton3Click() {
  SaveProgramAs();
}

bool TForm1::OpenProgram(const QString& path) {
  // Asked first, so that Cancel leaves the program and the room as they are.
  const QString roomPath = ChangeFileExt(path, ".zmm");
  if (QFileInfo(roomPath).isFile() && !AskToSaveRoom(ProgramRoomSaveQuestion())) return false;
  // A failed read stops here: the room is not touched.
  if (!LoadProgram(path)) return false;
  if (QFileInfo(roomPath).isFile()) LoadRoomOfProgram(roomPath);
  ShowPosition(Pane->Room()->Vozad->X, Pane->Room()->Vozad->Y);
  return true;
}
