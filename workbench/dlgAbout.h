#pragma once

// The about box: program name, purpose, the licence from "licence.txt" beside the
// executable and a link to the manual.

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDialogs;

class TAbout_Box : public QDialog {
  Q_OBJECT

 public:
  // dialogs shows the box and its error boxes; it must outlive the box.
  TAbout_Box(TDialogs& dialogs, const QString& appDir, QWidget* parent = nullptr);

  // Loads the licence into Memo1 and shows the box modally. A missing licence file is
  // reported (CannotOpenFileText) and the box opens without the text.
  int Execute();
  bool LoadLicence();

  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Comments;
  QLabel* Copyright;
  QLabel* WebLink;
  QLabel* Label1;
  QPlainTextEdit* Memo1;
  QPushButton* OKButton;

 signals:
  // The link was clicked; the box has closed so the manual's window can take input.
  void ManualRequested();

 private:
  TDialogs& Dialogs;
  QString AppDir;
};
