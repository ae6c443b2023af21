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
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "scene/room_scene.h"
#include "tests/workbench/form_fixture.h"
#include "view/room_renderer.h"
#include "workbench/dlgTips.h"
#include "workbench/room_print.h"

namespace {

using ControlsTest = FormTest;

TEST_F(ControlsTest, TipsFromTheHelpMenuEvenWhenSwitchedOffAtStart) {
  Form->SetShowTips("FALSE");
  Form->SetLastTip(1);
  QString tip;
  Dialogs->Answer = [&](QDialog& dialog) {
    tip = static_cast<TTipsForm&>(dialog).TipText->text();
    return static_cast<int>(QDialog::Rejected);
  };
  Form->findChild<QAction*>("Tipyatriky1")->trigger();
  EXPECT_EQ(Dialogs->Shown, QStringList{"Tipy a triky"});
  EXPECT_EQ(Form->LastTip(), 2);  // the next tip, as at start
  EXPECT_FALSE(tip.isEmpty());
  EXPECT_EQ(Form->ShowTips(), "FALSE");  // closed without OK: unchanged
}

// The item and the button open the preview of one page with the room picture on it.
TEST_F(ControlsTest, RoomPrintShowsThePictureInThePreview) {
  ASSERT_NE(Form->RoomPane()->Renderer(), nullptr);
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

// The room is drawn anew at the printed size (up to the renderer's largest zoom) and put into
// the PDF without lossy compression.
TEST(RoomPrint, PdfPageHoldsTheRoomDrawnAtPrintSizeLossless) {
  QTemporaryDir dir;
  const TRoomPictureAt picture = [](double zoom) {
    QImage room(qRound(300 * zoom), qRound(200 * zoom), QImage::Format_RGB32);
    room.fill(Qt::white);
    QPainter painter(&room);
    painter.setPen(Qt::blue);
    for (int x = 0; x < room.width(); x += 7)
      painter.drawLine(x, 0, room.width() - x, room.height());
    return room;
  };
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("room.pdf"));
  PaintRoomPage(printer, picture);
  QFile pdf(dir.filePath("room.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_TRUE(bytes.contains("/Subtype /Image"));
  EXPECT_FALSE(bytes.contains("/DCTDecode"));  // no JPEG
  const QRegularExpressionMatch width =
      QRegularExpression("/Subtype /Image[^>]*/Width (\\d+)").match(QString::fromLatin1(bytes));
  ASSERT_TRUE(width.hasMatch());
  EXPECT_EQ(width.captured(1).toInt(), 300 * 4);
}

TEST(RoomPrint, PrintZoomFillsThePrintedRectWithinTheZoomRange) {
  EXPECT_EQ(RoomPrintZoom(QSizeF(900, 600), QSize(300, 200)), 3);
  EXPECT_EQ(RoomPrintZoom(QSizeF(9000, 6000), QSize(300, 200)), MaxZoom);
  EXPECT_EQ(RoomPrintZoom(QSizeF(450, 600), QSize(300, 200)), 1.5);
  // A huge room on a page at a high resolution: bounded by memory, not by the page.
  EXPECT_LT(RoomPrintZoom(QSizeF(9000, 13000), QSize(4000, 2000)) * 4000 * 2000 *
                RoomPrintZoom(QSizeF(9000, 13000), QSize(4000, 2000)),
            40e6);
}

TEST(RoomPrint, ThePdfOfferedIsTheRoomsNotTheProgramsPrintout) {
  const struct {
    const char* Program;
    const char* LastPdf;
    const char* Offered;
  } cases[] = {
      {"/ziak/03_kym_stena.zpp", "/ziak/03_kym_stena.pdf", "/ziak/03_kym_stena-miestnost.pdf"},
      {"/ziak/03_kym_stena.zpp", "", "/ziak/03_kym_stena-miestnost.pdf"},
      {"/ziak/a.b.zpp", "/tlac/a.b.pdf", "/tlac/a.b-miestnost.pdf"},
      {"", "/tlac/program.pdf", "/tlac/miestnost.pdf"},
      {"", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoomPdfFileName(c.Program, c.LastPdf), QString(c.Offered)) << c.Program;
}

// Printed to PDF after the program was, the room's print dialog offers the room's own file,
// and the program's printout keeps its name afterwards.
TEST_F(ControlsTest, RoomPrintOffersItsOwnPdf) {
  QTemporaryDir dir;
  Form->SetProgramFileName(dir.filePath("03_kym_stena.zpp"));
  QPrinter& printer = Form->SynEditPrint1().Printer();
  printer.setOutputFileName(dir.filePath("03_kym_stena.pdf"));
  QString offered;
  Dialogs->Answer = [&](QDialog& dialog) {
    offered = static_cast<QPrintPreviewDialog&>(dialog).printer()->outputFileName();
    return static_cast<int>(QDialog::Rejected);
  };
  Form->SpeedButton12Click();
  EXPECT_EQ(offered, dir.filePath("03_kym_stena-miestnost.pdf"));
  EXPECT_EQ(printer.outputFileName(), dir.filePath("03_kym_stena.pdf"));
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
}

TEST_F(ControlsTest, BrowserFollowsTheTextOnceTypingPauses) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QTreeWidgetItem* program = Form->TreeView1()->topLevelItem(1);
  ASSERT_EQ(program->text(0), "Tento program");
  EXPECT_EQ(program->childCount(), 0);
  Form->Editor()->setFocus();
  for (const char* line : {"KROK", "VLAVO"}) {
    QTest::keyClicks(Form->Editor(), line);
    QTest::keyClick(Form->Editor(), Qt::Key_Return);
  }
  // Not at every key: the tree is still the old one right after typing.
  EXPECT_EQ(Form->TreeView1()->topLevelItem(1)->childCount(), 0);
  EXPECT_TRUE(Form->BrowserTimer()->isActive());
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Form->TreeView1()->topLevelItem(1)->childCount() == 2; }, 3000));
  EXPECT_EQ(Form->TreeView1()->topLevelItem(1)->child(1)->text(0), "VLAVO");
}

}  // namespace
