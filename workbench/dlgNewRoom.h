// The new-room dialog: the width, length and height of the room to build.
#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;
class TDialogs;

class TNewRoomDlg : public QDialog {
  Q_OBJECT

 public:
  // dialogs shows it; it must outlive the dialog.
  explicit TNewRoomDlg(TDialogs& dialogs, QWidget* parent = nullptr);

  // Shows the dialog modally, filled with the current room's width, length and height
  // (each limited to its field's range). On OK the three are replaced by the fields'
  // values, always inside 0..100, 0..100 and 0..25, and the result is true; on Storno
  // they are left alone and the result is false.
  bool Execute(int& width, int& length, int& height);

  // The parts Execute uses, for callers that drive the dialog themselves.
  void Fill(int width, int length, int height);
  void Read(int& width, int& length, int& height) const;

  // The window's components; the tests drive them as a person would.
  QSpinBox* SpinEdit1 = nullptr;  // "Výška", 0..25
  QSpinBox* SpinEdit2 = nullptr;  // "Šírka", 0..100
  QSpinBox* SpinEdit3 = nullptr;  // "Dĺžka", 0..100
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void done(int result) override;

 private:
  TDialogs& Dialogs;
  // The fields' values as they stood when OK was pressed: hiding the dialog makes a field
  // re-read its text, which would lose what a person typed but had not yet confirmed.
  int AcceptedWidth = 0;
  int AcceptedLength = 0;
  int AcceptedHeight = 0;
};
