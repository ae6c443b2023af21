/*
 * Builds the about box in the constructor: a robot picture, the program's name, its purpose and
 * licence note, a link to the manual, and a text field for the licence. Execute fills that field
 * from licence.txt in AppDir, decoded as Windows-1250, then shows the box modally through Dialogs,
 * which also reports a file that cannot be opened. Clicking the link closes the box and then emits
 * ManualRequested, so whoever listens opens the manual.
 */
#include "workbench/dlgAbout.h"

#include <QBitmap>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStyle>
#include <QVBoxLayout>

#include "workbench/dialogs.h"
#include "workbench/product_page.h"
#include "world/file_messages.h"

TAbout_Box::TAbout_Box(TDialogs& dialogs, const QString& appDir, QWidget* parent)
    : QDialog(parent), Dialogs(dialogs), AppDir(appDir) {
  setWindowTitle(QStringLiteral("O programe..."));
  // A dialog border without the title bar's buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  ProgramIcon = new QLabel;
  // The robot itself, when its picture is there.
  QPixmap robot;
  // AppDir is joined without a separator, so it must already end with one, as for licence.txt
  // below. A missing or unreadable file gives a null image, and the standard computer icon is
  // shown instead.
  const QImage picture(AppDir + QStringLiteral("imgs/vozad0.bmp"));
  if (!picture.isNull()) {
    // Drawn like the room draws the robot: its top-left colour is transparent.
    robot = QPixmap::fromImage(picture.scaled(picture.size() * 2));
    robot.setMask(robot.createMaskFromColor(picture.pixelColor(0, 0), Qt::MaskInColor));
  } else {
    robot = style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48);
  }
  ProgramIcon->setPixmap(robot);
  ProgramIcon->setAlignment(Qt::AlignCenter);
  ProgramIcon->setMinimumSize(64, 64);

  ProductName = new QLabel(QStringLiteral("Vozad Zubal++, 1.0, "));
  QFont bold = ProductName->font();
  bold.setBold(true);
  ProductName->setFont(bold);
  Comments = new QLabel(QStringLiteral(
      "Zubal++ je programovací jazyk určený pre deti. Slúži na výučbu programovania"));
  Comments->setWordWrap(true);
  Copyright = new QLabel(
      QStringLiteral("Slobodný softvér: môžete ho šíriť a upravovať podľa licencie GNU GPL, "
                     "verzie 3 alebo (podľa vlastného výberu) ktorejkoľvek neskoršej."));
  Copyright->setWordWrap(true);

  // The same URL serves as the link target and the tooltip. Escaping keeps characters such as
  // quotes or ampersands from breaking the href attribute.
  const QString url = ProductPageUrl(AppDir).toString();
  WebLink = new QLabel(QStringLiteral("<a href=\"%1\">Príručka Zubal++ (help/index.html)</a>")
                           .arg(url.toHtmlEscaped()));
  WebLink->setTextFormat(Qt::RichText);
  WebLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // With external links off, QLabel only emits linkActivated and opens nothing itself, so every
  // click goes through the handler below.
  WebLink->setOpenExternalLinks(false);
  WebLink->setCursor(Qt::PointingHandCursor);
  WebLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  WebLink->setToolTip(url);
  // The manual opens in the workbench's help window, which a modal box would block: the
  // box closes first.
  connect(WebLink, &QLabel::linkActivated, this, [this](const QString&) {
    accept();
    emit ManualRequested();
  });

  Label1 = new QLabel(QStringLiteral("Licencia:"));
  Memo1 = new QPlainTextEdit;
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setMinimumSize(560, 220);
  // The licence text is laid out for a fixed-pitch font.
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Label1->setBuddy(Memo1);

  OKButton = new QPushButton(QStringLiteral("O&K"));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(ProductName);
  texts->addWidget(Comments);
  texts->addWidget(Copyright);
  texts->addWidget(WebLink);
  auto* top = new QHBoxLayout;
  top->addWidget(ProgramIcon, 0, Qt::AlignTop);
  top->addLayout(texts, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(OKButton);
  bottom->addStretch();

  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(Label1);
  // Stretch 1 gives the licence field the extra height when the box grows.
  main->addWidget(Memo1, 1);
  main->addLayout(bottom);
}

bool TAbout_Box::LoadLicence() {
  const QString path = AppDir + QStringLiteral("licence.txt");
  QFile file(path);
  // On failure the field is emptied so that a text from an earlier Execute does not stay, and the
  // error box names the path.
  if (!file.open(QIODevice::ReadOnly)) {
    Memo1->clear();
    Dialogs.Error(this, QString::fromStdString(CannotOpenFileText(path.toStdString())));
    return false;
  }
  // The licence file's bytes are decoded as Windows-1250 text, not as UTF-8.
  QStringDecoder decode("windows-1250");
  Memo1->setPlainText(decode(file.readAll()));
  return true;
}

int TAbout_Box::Execute() {
  // The licence is loaded again on every Execute. Its result is not checked because a failure has
  // already been reported and the box opens anyway.
  LoadLicence();
  // Puts the caret on the first line so the box opens at the top of the licence.
  Memo1->moveCursor(QTextCursor::Start);
  return Dialogs.Exec(*this);
}
