#include "workbench/dlgNewRoom.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "workbench/dialog_placement.h"
#include "workbench/dialogs.h"
#include "world/room_limits.h"

namespace {

QSpinBox* NewField(int maximum) {
  auto* field = new QSpinBox;
  field->setRange(0, maximum);
  // A typed value beyond a bound becomes that bound when the field loses the focus.
  field->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  field->setFixedWidth(70);
  return field;
}

// The field's text as typed, not its last accepted value: OK pressed with Enter while
// the field still has the focus must not build a room outside the ranges. A text that is
// not a number reads as 0.
int FieldValue(const QSpinBox& field) {
  bool ok = false;
  const int value = field.cleanText().trimmed().toInt(&ok);
  return std::clamp(ok ? value : 0, field.minimum(), field.maximum());
}

}  // namespace

TNewRoomDlg::TNewRoomDlg(TDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      Dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Nová miestnosť"));
  setFixedSize(235, 212);

  auto* text = new QLabel(QStringLiteral("Zadajte prosím údaje o novej miestnosti: "));
  text->setWordWrap(true);

  SpinEdit1 = NewField(NewRoomMaxHeight);
  SpinEdit2 = NewField(NewRoomMaxSide);
  SpinEdit3 = NewField(NewRoomMaxSide);
  auto* fields = new QFormLayout;
  fields->setLabelAlignment(Qt::AlignRight);
  fields->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
  fields->setVerticalSpacing(8);
  fields->addRow(QStringLiteral("Výška"), SpinEdit1);
  fields->addRow(QStringLiteral("Šírka"), SpinEdit2);
  fields->addRow(QStringLiteral("Dĺžka"), SpinEdit3);

  OKBtn = new QPushButton(QStringLiteral("&OK"));
  CancelBtn = new QPushButton(QStringLiteral("&Storno"));
  OKBtn->setDefault(true);
  CancelBtn->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // Escape rejects the dialog as the cancel key.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(text);
  layout->addSpacing(6);
  layout->addLayout(fields);
  layout->addStretch();
  layout->addLayout(buttons);
}

void TNewRoomDlg::Fill(int width, int length, int height) {
  // setValue limits each value to its field's range.
  SpinEdit2->setValue(width);
  SpinEdit3->setValue(length);
  SpinEdit1->setValue(height);
}

void TNewRoomDlg::Read(int& width, int& length, int& height) const {
  width = FieldValue(*SpinEdit2);
  length = FieldValue(*SpinEdit3);
  height = FieldValue(*SpinEdit1);
}

void TNewRoomDlg::done(int result) {
  if (result == QDialog::Accepted) Read(AcceptedWidth, AcceptedLength, AcceptedHeight);
  QDialog::done(result);
}

bool TNewRoomDlg::Execute(int& width, int& length, int& height) {
  Fill(width, length, height);
  SpinEdit1->setFocus();
  CenterOnDesktop(*this);
  if (Dialogs.Exec(*this) != QDialog::Accepted) return false;
  width = AcceptedWidth;
  length = AcceptedLength;
  height = AcceptedHeight;
  return true;
}
