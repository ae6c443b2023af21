/*
 * Shows the tip-of-the-day dialog: ReadTip pulls one numbered tip out of tips.txt, and TTipsForm
 * lays out the panel and buttons and shows tips through NextTip. NextTip advances the counter that
 * LastTip points at. That counter is the dialog's own OwnLastTip, except while Execute runs, when
 * it is the caller's int, so every tip shown during Execute lands in the caller's variable.
 */
#include "workbench/dlgTips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStyle>
#include <QVBoxLayout>

#include "workbench/dialogs.h"
#include "world/file_messages.h"

TTipRead ReadTip(const QString& path, int number, QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return TTipRead::FileMissing;
  QStringDecoder decode("windows-1250");
  const QString contents = decode(file.readAll());
  // A line ends at CR LF, a lone CR or a lone LF.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = contents.split(lineBreak);
  QString current;
  int counter = 0;
  for (const QString& line : lines) {
    current += line;
    if (line != QLatin1String("#")) continue;
    // The "#" line was just appended to current, and chop(1) removes it. For the lines "ab", "c",
    // "#", "d", "#", tip 1 is "abc" and tip 2 is "d".
    current.chop(1);
    // The counter only grows from 1, so a number of 0 or below never matches and ends in
    // NotInFile.
    if (++counter == number) {
      text = current;
      return TTipRead::Found;
    }
    current.clear();
  }
  return TTipRead::NotInFile;
}

TTipsForm::TTipsForm(TDialogs& dialogs, const QString& appDir, QWidget* parent)
    : QDialog(parent), Dialogs(dialogs), AppDir(appDir), LastTip(&OwnLastTip) {
  setWindowTitle(QStringLiteral("Tipy a triky"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* panel = new QFrame;
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  Image1 = new QLabel;
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
  Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Image1->setContentsMargins(12, 12, 12, 12);

  Heading = new QLabel(QStringLiteral("Vedel si..."));
  QFont headingFont = Heading->font();
  headingFont.setBold(true);
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
  Heading->setFont(headingFont);

  TipText = new QLabel;
  TipText->setWordWrap(true);
  TipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TipText->setTextFormat(Qt::PlainText);
  TipText->setAutoFillBackground(true);
  QPalette white = TipText->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  TipText->setPalette(white);
  TipText->setMargin(10);
  TipText->setFixedSize(340, 150);

  auto* right = new QVBoxLayout;
  right->addWidget(Heading);
  right->addWidget(TipText);
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->addWidget(Image1);
  panelLayout->addLayout(right);

  CheckBox1 = new QCheckBox(QStringLiteral("Zobraziť znovu pri štarte"));
  CheckBox1->setChecked(true);
  OKBtn = new QPushButton(QStringLiteral("OK"));
  NextBtn = new QPushButton(QStringLiteral("Ďalší typ"));
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(NextBtn, &QPushButton::clicked, this, &TTipsForm::NextTip);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(CheckBox1);
  bottom->addStretch();
  bottom->addWidget(OKBtn);
  bottom->addWidget(NextBtn);

  auto* main = new QVBoxLayout(this);
  main->addWidget(panel);
  main->addLayout(bottom);
  main->setSizeConstraint(QLayout::SetFixedSize);
}

void TTipsForm::NextTip() {
  int& last = *LastTip;
  ++last;
  // Wraps after TipCount and repairs any counter outside 1..TipCount: 13 becomes 14 and then 1,
  // and 0 or a negative value becomes 1.
  if (last > TipCount || last < 1) last = 1;
  const QString path = AppDir + QStringLiteral("tips.txt");
  QString text;
  switch (ReadTip(path, last, text)) {
    case TTipRead::Found:
      TipText->setText(text);
      break;
    // A file with fewer tips than the counter keeps the previous text and shows no error.
    case TTipRead::NotInFile:
      break;
    case TTipRead::FileMissing:
      Dialogs.Error(this, QString::fromStdString(CannotOpenFileText(path.toStdString())));
      break;
  }
}

int TTipsForm::Execute(int& lastTip, QString& showTips) {
  // Pointing at the caller's int makes the first NextTip here, and every button press while the
  // dialog runs, update it directly.
  LastTip = &lastTip;
  NextTip();
  const int result = Dialogs.Exec(*this);
  if (result == QDialog::Accepted)
    showTips = CheckBox1->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  // The caller's value is copied to OwnLastTip and LastTip points back there, so later NextTip
  // calls no longer touch the caller's int.
  OwnLastTip = lastTip;
  LastTip = &OwnLastTip;
  return result;
}
