// The settings dialog of the menu "Nastavenia" -> "Prostredie": the speed of program runs.
#pragma once

#include <QDialog>

class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TDialogs;

class TSettingsDlg : public QDialog {
  Q_OBJECT

 public:
  // dialogs shows it; it must outlive the dialog.
  explicit TSettingsDlg(TDialogs& dialogs, QWidget* parent = nullptr);

  // Shows the dialog modally with the slider at delay (limited to 0..5000 ms). On OK,
  // delay := the slider's position and the result is true; on Storno or the close box
  // delay is left alone and the result is false. The caller hands an accepted delay to
  // the run parser.
  bool Execute(int& delay);

  // The parts Execute uses, for callers that drive the dialog themselves.
  void Fill(int delay);
  int SelectedDelay() const;

  // The window's components; the tests drive them as a person would.
  QTabWidget* PageControl1 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;  // display only, as the two below
  QSpinBox* SpinEdit2 = nullptr;
  QSpinBox* SpinEdit3 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  TDialogs& Dialogs;
};
