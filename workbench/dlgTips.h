#pragma once

// The tip of the day. The tips live in "tips.txt" beside the executable (code page
// 1250): each tip's lines followed by a line holding "#" alone. Tips are numbered from
// 1 in file order.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class TDialogs;

// How many tips the dialog cycles through.
constexpr int TipCount = 13;

enum class TTipRead { Found, NotInFile, FileMissing };

// Reads tip number `number` from the file: its lines joined with nothing between them.
// Text after the last "#" line belongs to no tip. `text` is set only when found.
TTipRead ReadTip(const QString& path, int number, QString& text);

class TTipsForm : public QDialog {
  Q_OBJECT

 public:
  // dialogs shows the dialog and its error box; it must outlive the dialog.
  TTipsForm(TDialogs& dialogs, const QString& appDir, QWidget* parent = nullptr);

  // Shows the dialog modally for the main window's LastTip and ShowTips: the next tip
  // is shown at once; "OK" stores the check box in showTips ("TRUE" or "FALSE"), any
  // other way of closing leaves it as it was. lastTip follows every tip shown.
  int Execute(int& lastTip, QString& showTips);

  // "Ďalší typ": the next tip, after 13 the first. Missing "tips.txt" gives the error
  // box and leaves the text as it was; so does a number beyond the tips in the file.
  void NextTip();

  QLabel* Image1;
  QLabel* Heading;
  QLabel* TipText;
  QCheckBox* CheckBox1;
  QPushButton* OKBtn;
  QPushButton* NextBtn;

 private:
  TDialogs& Dialogs;
  QString AppDir;
  int* LastTip = nullptr;
  int OwnLastTip = 0;
};
