#pragma once

// The about box: program name, purpose, the licence from "licence.txt" beside the
// executable and a link to the product's web page.

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDialogs;

class TAbout_Box : public QDialog {
  Q_OBJECT

 public:
  // dialogs shows the box, its error boxes and the web page; it must outlive the box.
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

 private:
  TDialogs& Dialogs;
  QString AppDir;
};
