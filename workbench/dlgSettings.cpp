/*
 * A settings dialog with one tab. The tab holds a slider for the delay of program runs, 0 to 5000
 * ms, above three disabled fields that show the robot's fixed limits. Execute seeds the slider
 * through Fill, centres the dialog and shows it through Dialogs. Only on OK is the slider's value
 * written back, through SelectedDelay.
 */
#include "workbench/dlgSettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "workbench/dialog_placement.h"
#include "workbench/dialogs.h"

namespace {
constexpr int MaxDelay = 5000;      // ms: the slider's right end, "5 sekúnd"
// Over the 5000 ms range this makes 50 page steps from end to end, while the arrow keys move 1 ms.
constexpr int DelayPageStep = 100;  // a click beside the handle moves a tenth of a second
}  // namespace

TSettingsDlg::TSettingsDlg(TDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Nastavenia"));
  setFixedSize(430, 352);

  PageControl1 = new QTabWidget(this);
  auto* page = new QWidget;
  PageControl1->addTab(page, QStringLiteral("Zubal"));

  TrackBar1 = new QSlider(Qt::Horizontal);
  TrackBar1->setRange(0, MaxDelay);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(DelayPageStep);
  TrackBar1->setTickPosition(QSlider::NoTicks);

  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel(QStringLiteral("0 sekúnd")));
  ends->addStretch();
  ends->addWidget(new QLabel(QStringLiteral("5 sekúnd")));

  // Shown for what the robot can do; the values are fixed, so the fields stay disabled.
  auto* limits = new QGridLayout;
  const QString texts[] = {
      QStringLiteral("Počet tehiel, na ktoré vie Zubal môže vyskočiť:"),
      QStringLiteral("Počet tehiel, ktoré vie vyložiť nahor:"),
      QStringLiteral("Počet tehiel, po ktoré sa môžem zohnúť:"),
  };
  // Addresses of the three members, so the loop can create each field and store it in its member.
  QSpinBox** fields[] = {&SpinEdit1, &SpinEdit2, &SpinEdit3};
  for (int i = 0; i < 3; ++i) {
    QSpinBox* field = new QSpinBox;
    // A 0..0 range pins each field at 0.
    field->setRange(0, 0);
    field->setValue(0);
    field->setEnabled(false);
    field->setFixedWidth(60);
    auto* label = new QLabel(texts[i]);
    label->setBuddy(field);
    limits->addWidget(label, i, 0);
    limits->addWidget(field, i, 1);
    *fields[i] = field;
  }
  limits->setColumnStretch(0, 1);
  limits->setVerticalSpacing(10);

  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(14, 14, 14, 14);
  pageLayout->addWidget(new QLabel(QStringLiteral("Rýchlosť:")));
  pageLayout->addWidget(TrackBar1);
  pageLayout->addLayout(ends);
  pageLayout->addSpacing(24);
  pageLayout->addLayout(limits);
  pageLayout->addStretch();

  OKBtn = new QPushButton(QStringLiteral("OK"));
  CancelBtn = new QPushButton(QStringLiteral("Storno"));
  // Neither button is a default, so Enter does not press either one.
  OKBtn->setAutoDefault(false);
  CancelBtn->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);
}

void TSettingsDlg::Fill(int delay) {
  // setValue holds the value to the slider's range, e.g. 8000 shows as 5000 and -3 as 0.
  TrackBar1->setValue(delay);
}

int TSettingsDlg::SelectedDelay() const {
  return TrackBar1->value();
}

bool TSettingsDlg::Execute(int& delay) {
  Fill(delay);
  CenterOnDesktop(*this);
  // On Storno or the close box, delay is not written.
  if (Dialogs.Exec(*this) != QDialog::Accepted) return false;
  delay = SelectedDelay();
  return true;
}
