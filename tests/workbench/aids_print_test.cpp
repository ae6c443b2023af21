// Printing: the printed copy keeps the editor's styles, and pages come out as a PDF.

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>

#include "tests/workbench/aids_fixture.h"
#include "workbench/editor_print.h"
#include "workbench/print_preview.h"

namespace {

using Sci = QsciScintillaBase;

class PrintTest : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    // Style 1 is given bold weight (700), italic and grey, and the ten bytes from 0, exactly "//
    // program", are set to it.
    Editor.setText("// program\nKROK\nVLAVO\n");
    // Style the comment as the lexer would: style 1, italic and grey.
    Editor.SendScintilla(Sci::SCI_STYLESETITALIC, 1UL, 1L);
    Editor.SendScintilla(Sci::SCI_STYLESETWEIGHT, 1UL, 700L);
    Editor.SendScintilla(Sci::SCI_STYLESETFORE, 1UL, 0x808080L);
    Editor.SendScintilla(Sci::SCI_STARTSTYLING, 0UL, 0L);
    Editor.SendScintilla(Sci::SCI_SETSTYLING, 10UL, 1L);
  }
  QsciScintilla Editor;
  TEditorPrint Print;
};

TEST_F(PrintTest, CopyKeepsTextAndStylesInThePrintFont) {
  Print.SetEditor(&Editor);
  QsciScintilla* copy = Print.PrintCopy();
  EXPECT_EQ(copy->text(), Editor.text());
  // Position 3 lies in the comment and position 12 on "KROK" after the 11 bytes of "// program\n",
  // so the copy keeps the style of each character.
  EXPECT_EQ(copy->SendScintilla(Sci::SCI_GETSTYLEAT, 3UL), 1);
  EXPECT_EQ(copy->SendScintilla(Sci::SCI_GETSTYLEAT, 12UL), 0);
  EXPECT_EQ(copy->SendScintilla(Sci::SCI_STYLEGETITALIC, 1UL), 1);
  EXPECT_EQ(copy->SendScintilla(Sci::SCI_STYLEGETWEIGHT, 1UL), 700);
  EXPECT_EQ(copy->SendScintilla(Sci::SCI_STYLEGETFORE, 1UL), 0x808080);
  // The copy has a white background, a size of 8.25 points (825 hundredths) and a tab width of 8,
  // whatever the editor uses.
  EXPECT_EQ(copy->SendScintilla(Sci::SCI_STYLEGETBACK, 1UL), 0xffffff);
  EXPECT_EQ(copy->SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, 1UL), 825);
  EXPECT_EQ(copy->SendScintilla(Sci::SCI_GETTABWIDTH), 8);

  // A second program replaces the first.
  Editor.setText("KROK");
  // SetEditor refills the same copy: the pointer taken earlier stays usable and now holds the new
  // text.
  Print.SetEditor(&Editor);
  EXPECT_EQ(copy->text(), "KROK");
}

TEST_F(PrintTest, MarginsAreThoseOfTheProgramPrintout) {
  // The margins are 25 mm on the left, top and bottom and 15 mm on the right.
  const QMarginsF m = Print.Printer().pageLayout().margins(QPageLayout::Millimeter);
  EXPECT_NEAR(m.left(), 25, 0.1);
  EXPECT_NEAR(m.top(), 25, 0.1);
  EXPECT_NEAR(m.right(), 15, 0.1);
  EXPECT_NEAR(m.bottom(), 25, 0.1);
}

TEST_F(PrintTest, PrintsAllPagesToAPdfWithoutADialog) {
  QTemporaryDir dir;
  const QString pdf = dir.path() + "/program.pdf";
  QStringList lines;
  for (int i = 0; i < 150; ++i) lines << "KROK // krok vpred";
  // 150 lines do not fit one page, so the PDF must hold at least two page objects.
  Editor.setText(lines.join('\n'));
  Print.Printer().setOutputFormat(QPrinter::PdfFormat);
  Print.Printer().setOutputFileName(pdf);
  Print.SetEditor(&Editor);
  EXPECT_TRUE(Print.Print(Dialogs));
  EXPECT_EQ(Dialogs.Shown.size(), 0);
  EXPECT_TRUE(Dialogs.Errors().isEmpty());
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_GE(
      bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
      2);  // 150 lines do not fit one page
}

TEST_F(PrintTest, PreviewOpensMaximisedWithTheProgramPages) {
  TPreviewForm preview(Dialogs);
  EXPECT_EQ(preview.windowTitle(), "Náhľad pred tlačou");
  Print.Printer().setOutputFormat(QPrinter::PdfFormat);
  Print.SetEditor(&Editor);
  int pages = -1;
  Dialogs.Answer = [&](QDialog& d) {
    // The preview must be maximised and also cover the screen's available area, and its tool bar
    // must be shown.
    EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
    // Without a window manager too: as large as the screen, the tool bar at the top.
    EXPECT_EQ(d.geometry(), d.screen()->availableGeometry());
    EXPECT_FALSE(preview.ToolBar->isHidden());
    pages = preview.Preview->pageCount();
    // The three-line program fits one page, so the label reads "Strana 1 z 1".
    EXPECT_EQ(preview.PageLabel->text(), "Strana 1 z 1");
    return static_cast<int>(QDialog::Rejected);
  };
  preview.Execute(Print);
  EXPECT_EQ(Dialogs.Shown.size(), 1);
  EXPECT_EQ(pages, 1);
  QStringList tools;
  // Separators and actions without text are skipped, so only the named tools are compared in their
  // order.
  for (QAction* a : preview.ToolBar->actions())
    if (!a->isSeparator() && !a->text().isEmpty()) tools << a->text();
  EXPECT_EQ(tools, (QStringList{"Tlačiť", "Predchádzajúca", "Ďalšia", "Na šírku", "Celá strana",
                                "Zväčšiť", "Zmenšiť", "Zavrieť"}));
  EXPECT_TRUE(Dialogs.Errors().isEmpty());
}

TEST_F(PrintTest, PrinterSetUpIsAModalDialogOnThePrintPrinter) {
  // The setup dialog is run through Dialogs, so the test sees it; rejecting it makes PrinterSetup
  // return false.
  Dialogs.Answer = [](QDialog& d) {
    auto* box = d.findChild<QDialogButtonBox*>();
    EXPECT_TRUE(box && box->button(QDialogButtonBox::Ok) &&
                box->button(QDialogButtonBox::Ok)->text() == "OK");
    return static_cast<int>(QDialog::Rejected);
  };
  EXPECT_FALSE(Print.PrinterSetup(Dialogs));
  EXPECT_EQ(Dialogs.Shown.size(), 1);
}

}  // namespace
