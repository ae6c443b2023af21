/*
 * Holds the go-to-line dialog and the two functions that act on it. GotoLine runs the dialog
 * through TDialogs and parses its text, and GotoEditorLine moves a QScintilla editor to that line
 * with raw Scintilla messages.
 */
#include "workbench/dlgGotoLine.h"

#include <Qsci/qsciscintilla.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "workbench/dialogs.h"

TdlgGoto::TdlgGoto(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Prejsť na..."));
  // A dialog border without the title bar's buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  Label1 = new QLabel(QStringLiteral("Presunutie sa na riadok číslo:"));
  Edit1 = new QLineEdit(QStringLiteral("1"));
  Label1->setBuddy(Edit1);
  auto* buttons = new QDialogButtonBox;
  OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  CancelBtn = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
  OKBtn->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void GotoEditorLine(QsciScintilla* editor, long long n) {
  // max guards the clamp below, whose upper bound must not fall under its lower bound of 1.
  const int lines = std::max(1, editor->lines());
  // The value is clamped while still 64-bit, so a huge typed number cannot overflow the narrowing.
  // E.g. with 120 lines, n = 500 gives index 119 and n = -5 gives index 0.
  const long line = static_cast<long>(std::clamp<long long>(n, 1, lines)) - 1;
  // The caret keeps its display column; the editor stops it at the end of a shorter line.
  const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const long column = editor->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, caret);
  // FINDCOLUMN returns the position of that column on the target line, or the line's end if the
  // line is shorter.
  const long pos = editor->SendScintilla(QsciScintillaBase::SCI_FINDCOLUMN, line, column);
  editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, pos);
  editor->setFirstVisibleLine(static_cast<int>(line));
}

bool GotoLine(QsciScintilla* editor, TdlgGoto* dialog, TDialogs& dialogs) {
  if (dialogs.Exec(*dialog) != QDialog::Accepted) return false;
  bool ok = false;
  // Base 10 only; empty text or text such as "12a" fails and leaves the editor alone.
  const long long n = dialog->Edit1->text().toLongLong(&ok, 10);
  if (!ok) return false;
  GotoEditorLine(editor, n);
  return true;
}
