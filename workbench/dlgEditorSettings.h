// The dialog of the menu "Nastavenia" -> "Editor": the size of the program's letters,
// larger for a projector.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class TDialogs;

class TEditorSettingsDlg : public QDialog {
  Q_OBJECT

 public:
  // dialogs shows it; it must outlive the dialog.
  explicit TEditorSettingsDlg(TDialogs& dialogs, QWidget* parent = nullptr);

  // Shows the dialog modally with the size pixels (brought within the editor's
  // bounds). On OK pixels := the chosen size and the result is true; on Storno or the
  // close box pixels is left alone and the result is false.
  bool Execute(int& pixels);

  QSpinBox* SpinEdit1 = nullptr;  // the letters' height in pixels
  QLabel* Sample = nullptr;       // a line of a program in the chosen size
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  TDialogs& Dialogs;
  void ShowSample(int pixels);
};
