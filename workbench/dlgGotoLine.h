#pragma once

// The go-to-line dialog. Made once by the main window; the typed text is kept between
// uses.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;
class TDialogs;

class TdlgGoto : public QDialog {
  Q_OBJECT

 public:
  explicit TdlgGoto(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};

// Moves the editor to a 1-based line: the top visible line and the caret (which keeps
// its column as far as the line is long) go to line n, clamped to the existing lines.
void GotoEditorLine(QsciScintilla* editor, long long n);

// Menu "Prejsť na": shows the dialog modally through dialogs; on OK a text that is a whole decimal
// number moves the editor to that line, any other text does nothing. Returns whether
// the editor was moved.
bool GotoLine(QsciScintilla* editor, TdlgGoto* dialog, TDialogs& dialogs);
