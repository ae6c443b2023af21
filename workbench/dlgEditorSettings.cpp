/*
 * A modal dialog for the editor's letter height in pixels. The spin box is held to
 * kMinEditorFontPixels..kMaxEditorFontPixels, and each change of its value redraws Sample in that
 * size through ShowSample. Execute seeds the spin box, centres the dialog, and on OK writes the
 * chosen size back.
 */
#include "workbench/dlgEditorSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "workbench/dialog_placement.h"
#include "workbench/dialogs.h"
#include "workbench/editor_setup.h"

TEditorSettingsDlg::TEditorSettingsDlg(TDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Nastavenia editora"));

  SpinEdit1 = new QSpinBox;
  SpinEdit1->setRange(kMinEditorFontPixels, kMaxEditorFontPixels);
  SpinEdit1->setSuffix(QStringLiteral(" bodov"));
  auto* label = new QLabel(QStringLiteral("&Veľkosť písma:"));
  label->setBuddy(SpinEdit1);
  auto* size = new QHBoxLayout;
  size->addWidget(label);
  size->addWidget(SpinEdit1);
  size->addStretch();

  Sample = new QLabel(QStringLiteral("OPAKUJ 4 KRAT\n  KROK\n*"));
  Sample->setFrameShape(QFrame::StyledPanel);
  Sample->setAutoFillBackground(true);
  QPalette white = Sample->palette();
  white.setColor(QPalette::Window, Qt::white);
  Sample->setPalette(white);
  Sample->setMinimumSize(360, 150);
  Sample->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Sample->setMargin(6);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &TEditorSettingsDlg::ShowSample);

  OKBtn = new QPushButton(QStringLiteral("OK"));
  CancelBtn = new QPushButton(QStringLiteral("Storno"));
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(size);
  layout->addWidget(Sample, 1);
  layout->addLayout(buttons);
  // The fixed size follows the layout's size hint, so the dialog grows or shrinks as the sample's
  // font changes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TEditorSettingsDlg::ShowSample(int pixels) {
  // The TypeWriter hint lets a fixed-pitch font stand in where Courier New is not installed.
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(pixels);
  Sample->setFont(font);
}

bool TEditorSettingsDlg::Execute(int& pixels) {
  SpinEdit1->setValue(pixels);
  // ShowSample is called directly because setValue emits valueChanged only when the value changes.
  // Reading value() rather than pixels gives the clamped size, e.g. a size above
  // kMaxEditorFontPixels shows at the maximum.
  ShowSample(SpinEdit1->value());
  CenterOnDesktop(*this);
  if (Dialogs.Exec(*this) != QDialog::Accepted) return false;
  pixels = SpinEdit1->value();
  return true;
}
