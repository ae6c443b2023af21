// Pictures of the editor aids for the documentation. They are written only when
// ZUBAL_DOCS_DIR names a folder (run under a real X server for full-size windows);
// otherwise these tests are skipped.

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>

#include "tests/workbench/aids_fixture.h"
#include "workbench/dlgAbout.h"
#include "workbench/dlgSearchText.h"
#include "workbench/dlgTips.h"
#include "workbench/editor_print.h"
#include "workbench/editor_setup.h"
#include "workbench/zubal_lexer.h"

namespace {

// Each test is skipped unless ZUBAL_DOCS_DIR is set; the folder is then created if missing and the
// pictures are written into it.
class DocsPictures : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    Folder = qEnvironmentVariable("ZUBAL_DOCS_DIR");
    if (Folder.isEmpty()) GTEST_SKIP() << "ZUBAL_DOCS_DIR is not set";
    QDir().mkpath(Folder);
  }
  // Shows the dialog without blocking, lets it lay out and paint, and saves it.
  void Grab(QDialog& dialog, const QString& name) {
    dialog.show();
    // A fixed number of event rounds lets the pending layout and paint events run before the
    // window is grabbed.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(Folder + '/' + name));
    dialog.hide();
  }
  QString Folder;
};

TEST_F(DocsPictures, SearchDialog) {
  TTextSearchDialog dialog;
  // The history is given as one string with entries separated by "\n".
  dialog.SetSearchTextHistory("KROK\nOPAKUJ\nVLAVO");
  dialog.SetSearchText("KROK");
  dialog.SetSearchWholeWords(true);
  Grab(dialog, "search-dialog.png");
}

TEST_F(DocsPictures, TipsDialog) {
  TTipsForm form(Dialogs, AppDir());
  int lastTip = 4;
  QString showTips = "TRUE";
  // The answer grabs the dialog while Execute holds it open and then reports it accepted; starting
  // from tip 4 the picture shows tip 5.
  Dialogs.Answer = [&](QDialog& d) {
    Grab(d, "tips-dialog.png");
    return static_cast<int>(QDialog::Accepted);
  };
  form.Execute(lastTip, showTips);
  EXPECT_EQ(lastTip, 5);
}

TEST_F(DocsPictures, AboutBox) {
  TAbout_Box box(Dialogs, AppDir());
  Dialogs.Answer = [&](QDialog& d) {
    Grab(d, "about-box.png");
    return static_cast<int>(QDialog::Accepted);
  };
  box.Execute();
}

TEST_F(DocsPictures, PrintedProgram) {
  QsciScintilla editor;
  // The lexer is parented to the editor, which then owns it.
  auto* lexer = new TZubalLexer(&editor);
  // The keyword colour is set to black before the lexer is put on the editor, so the printed
  // keywords come out black.
  lexer->Highlighter().KeyAttri.SetForeground(TZubalColor::Rgb(0, 0, 0));
  SetupEditorControl(&editor, lexer);
  editor.setText(
      "// Zubal obíde miestnosť a označí rohy\n"
      "{ Program pre ukážku tlače:\n"
      "  poznámky, kľúčové slová a čísla }\n"
      "PRIKAZ DO_STENY\n"
      "\tKYM JE VOLNO ROB\n"
      "\t\tKROK\n"
      "\t*KYM\n"
      "*PRIKAZ\n"
      "\n"
      "PODMIENKA ROH\n"
      "\tVLAVO\n"
      "\tAK JE STENA TAK PRAVDA INAK NEPRAVDA *AK\n"
      "\tVPRAVO\n"
      "*PODMIENKA\n"
      "\n"
      "OPAKUJ 4 KRAT\n"
      "\tDO_STENY\n"
      "\tAK JE ROH TAK OZNAC *AK   // značka v rohu\n"
      "\tVLAVO\n"
      "\tCAKAJ(500)\n"
      "*OPAKUJ\n"
      "PIP\n");
  TEditorPrint print;
  print.Printer().setOutputFormat(QPrinter::PdfFormat);
  // PDF output with a file name prints straight to that file, with no printer needed.
  print.Printer().setOutputFileName(Folder + "/print.pdf");
  print.SetEditor(&editor);
  EXPECT_TRUE(print.Print(Dialogs));
}

}  // namespace
