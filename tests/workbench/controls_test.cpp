// Controls that used to do nothing: the room's print item and button, the tips from the
// help menu, and the program browser, which now follows the text by itself.

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "tests/workbench/form_fixture.h"
#include "view/room_renderer.h"
#include "workbench/dlgTips.h"
#include "workbench/room_print.h"

namespace {

using ControlsTest = FormTest;

TEST_F(ControlsTest, TipsFromTheHelpMenuEvenWhenSwitchedOffAtStart) {
  Form->ShowTips = "FALSE";
  Form->LastTip = 1;
  QString tip;
  Dialogs->Answer = [&](QDialog& dialog) {
    tip = static_cast<TTipsForm&>(dialog).TipText->text();
    return static_cast<int>(QDialog::Rejected);
  };
  Form->findChild<QAction*>("Tipyatriky1")->trigger();
  EXPECT_EQ(Dialogs->Shown, QStringList{"Tipy a triky"});
  EXPECT_EQ(Form->LastTip, 2);  // the next tip, as at start
  EXPECT_FALSE(tip.isEmpty());
  EXPECT_EQ(Form->ShowTips, "FALSE");  // closed without OK: unchanged
}

// The item and the button open the preview of one page with the room picture on it.
TEST_F(ControlsTest, RoomPrintShowsThePictureInThePreview) {
  ASSERT_NE(Form->Renderer, nullptr);
  int pages = -1;
  Dialogs->Answer = [&](QDialog& dialog) {
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    EXPECT_NE(preview, nullptr);
    if (preview) {
      preview->updatePreview();
      pages = preview->pageCount();
    }
    return static_cast<int>(QDialog::Rejected);
  };
  Form->findChild<QAction*>("Tlai2")->trigger();
  Form->findChild<QToolButton*>("SpeedButton12")->click();
  EXPECT_EQ(Dialogs->Shown, (QStringList{"Tlač miestnosti", "Tlač miestnosti"}));
  EXPECT_EQ(pages, 1);
}

// Where the picture goes: as large as the page allows, undistorted, centred; a small
// room no more than four times its size.
TEST(RoomPrint, PictureFillsThePageCentredWithoutDistortion) {
  const QSizeF page(4000, 6000);  // printer pixels at 600 dpi
  struct Case {
    const char* Name;
    QSize Picture;
    QRectF Expected;
  };
  const Case cases[] = {
      {"wide", {800, 400}, QRectF(0, 2000, 4000, 2000)},
      {"tall", {300, 900}, QRectF(1000, 0, 2000, 6000)},
      {"tiny", {40, 30}, QRectF(1500, 2625, 1000, 750)},  // 25 printer pixels a pixel
      {"empty", {0, 0}, QRectF()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoomPictureRect(page, c.Picture, 600), c.Expected) << c.Name;
}

TEST(RoomPrint, PdfPageHoldsThePicture) {
  QTemporaryDir dir;
  QImage room(300, 200, QImage::Format_RGB32);
  room.fill(Qt::blue);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("room.pdf"));
  PaintRoomPage(printer, room);
  QFile pdf(dir.filePath("room.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_TRUE(bytes.contains("/Subtype /Image"));
}

TEST_F(ControlsTest, BrowserFollowsTheTextOnceTypingPauses) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QTreeWidgetItem* program = Form->TreeView1->topLevelItem(1);
  ASSERT_EQ(program->text(0), "Tento program");
  EXPECT_EQ(program->childCount(), 0);
  Form->Editor->setFocus();
  for (const char* line : {"KROK", "VLAVO"}) {
    QTest::keyClicks(Form->Editor, line);
    QTest::keyClick(Form->Editor, Qt::Key_Return);
  }
  // Not at every key: the tree is still the old one right after typing.
  EXPECT_EQ(Form->TreeView1->topLevelItem(1)->childCount(), 0);
  EXPECT_TRUE(Form->BrowserTimer->isActive());
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Form->TreeView1->topLevelItem(1)->childCount() == 2; }, 3000));
  EXPECT_EQ(Form->TreeView1->topLevelItem(1)->child(1)->text(0), "VLAVO");
}

}  // namespace
