// Pictures of the workbench's dialogs, the program browser and a printout for docs/:
//   docs_pictures FOLDER
// scripts/screenshot.sh runs it under Xvfb with the platform plugin xcb, so the windows
// get their real sizes and frames. The printout is written as print.pdf; the script
// turns it into print.png.

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTreeWidget>
#include <cstdio>

#include "language/parser.h"
#include "workbench/dialogs.h"
#include "workbench/dlgAbout.h"
#include "workbench/dlgNewRoom.h"
#include "workbench/dlgSearchText.h"
#include "workbench/dlgSettings.h"
#include "workbench/dlgTips.h"
#include "workbench/editor_print.h"
#include "workbench/editor_setup.h"
#include "workbench/program_browser.h"
#include "workbench/qt_translations.h"
#include "workbench/zubal_lexer.h"

namespace {

// main sets this before any picture is taken; each file is saved inside this folder.
QString Folder;
// Any failed picture, error box or print sets this, and main then exits with 1.
bool Failed = false;

// Shows the widget without blocking, lets it lay out and paint, and saves it.
void Grab(QWidget& widget, const QString& name) {
  widget.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  const QString path = QDir(Folder).filePath(name);
  // grab paints the widget into a pixmap, and save picks the format from the .png ending of the
  // name.
  if (!widget.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    Failed = true;
  }
  widget.hide();
}

// The dialogs the pictured windows open are grabbed instead of waiting for a person;
// an error box means a resource is missing, so the picture would be wrong.
class TGrabbingDialogs : public TQtDialogs {
 public:
  // This is the file name for the next dialog Exec grabs; each caller sets it before opening that
  // dialog.
  QString Name;
  // Answering Accepted at once lets Execute go on as if a person had pressed OK.
  int Exec(QDialog& dialog) override {
    Grab(dialog, Name);
    return QDialog::Accepted;
  }
  // The text goes to the error stream instead of a box, and the run is marked as failed.
  void Error(QWidget*, const QString& text) override {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    Failed = true;
  }
};

void SearchDialog() {
  // A search history and a search word are filled in, so the picture shows a dialog in use.
  TTextSearchDialog dialog;
  dialog.SetSearchTextHistory("KROK\nOPAKUJ\nVLAVO");
  dialog.SetSearchText("KROK");
  dialog.SetSearchWholeWords(true);
  Grab(dialog, "search-dialog.png");
}

void TipsDialog(TGrabbingDialogs& dialogs, const QString& appDir) {
  TTipsForm form(dialogs, appDir);
  int lastTip = 4;
  QString showTips = "TRUE";
  dialogs.Name = "tips-dialog.png";
  form.Execute(lastTip, showTips);
}

void AboutBox(TGrabbingDialogs& dialogs, const QString& appDir) {
  TAbout_Box box(dialogs, appDir);
  dialogs.Name = "about-box.png";
  box.Execute();
}

void SettingsDialog(TGrabbingDialogs& dialogs) {
  TSettingsDlg dlg(dialogs);
  dlg.Fill(1200);
  Grab(dlg, "settings-dialog.png");
}

void NewRoomDialog(TGrabbingDialogs& dialogs) {
  TNewRoomDlg dlg(dialogs);
  dlg.Fill(5, 10, 6);
  Grab(dlg, "new-room-dialog.png");
}

void Browser() {
  const std::string program =
      "PRIKAZ STVOREC\r\n"
      "  PRIKAZ STRANA\r\n"
      "    OPAKUJ 3 KRAT KROK *OPAKUJ\r\n"
      "  *PRIKAZ\r\n"
      "  OPAKUJ 4 KRAT STRANA VPRAVO *OPAKUJ\r\n"
      "*PRIKAZ\r\n"
      "PODMIENKA VOLNO\r\n"
      "  AK JE STENA TAK NEPRAVDA INAK PRAVDA *AK\r\n"
      "*PODMIENKA\r\n"
      "KYM JE VOLNO ROB\r\n"
      "  POLOZ\r\n"
      "  KROK\r\n"
      "*KYM\r\n"
      "STVOREC\r\n"
      "OZNAC\r\n";
  QTreeWidget tree;
  // The browser fills the tree from the program it parses; if Refresh returns false, no picture is
  // taken.
  TProgramBrowser browser(tree);
  // The error callback ignores every message; only Refresh's result is checked.
  TZubal_Parser parser(nullptr, nullptr, [](int, int, const std::string&) {});
  if (!browser.Refresh(parser, program, false)) {
    std::fprintf(stderr, "the browser's program did not compile\n");
    Failed = true;
    return;
  }
  tree.expandAll();
  // Every item is expanded except the first top-level one.
  tree.topLevelItem(0)->setExpanded(false);
  tree.resize(260, 470);
  Grab(tree, "browser.png");
}

void PrintedProgram(TGrabbingDialogs& dialogs) {
  QsciScintilla editor;
  auto* lexer = new TZubalLexer(&editor);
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
  // The printer writes a PDF file named print.pdf in the folder instead of printing on paper.
  print.Printer().setOutputFormat(QPrinter::PdfFormat);
  print.Printer().setOutputFileName(QDir(Folder).filePath("print.pdf"));
  print.SetEditor(&editor);
  // Print gets the grabbing dialogs, so no box it opens waits for a person.
  if (!print.Print(dialogs)) Failed = true;
}

}  // namespace

int main(int argc, char** argv) {
  // QApplication takes argc by reference and removes the options it knows, such as -platform, so
  // the check below sees only the folder.
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: docs_pictures FOLDER\n");
    return 2;
  }
  Folder = QString::fromLocal8Bit(argv[1]);
  // mkpath makes the folder and any missing parents, and it accepts a folder that already exists.
  QDir().mkpath(Folder);
  const QString appDir = QApplication::applicationDirPath() + '/';
  InstallSlovakTranslations(app, appDir);

  // One dialogs object serves every picture, and its Name is set anew before each dialog it grabs.
  TGrabbingDialogs dialogs;
  SearchDialog();
  TipsDialog(dialogs, appDir);
  AboutBox(dialogs, appDir);
  SettingsDialog(dialogs);
  NewRoomDialog(dialogs);
  Browser();
  PrintedProgram(dialogs);
  // Failed pictures do not stop the others; the exit code reports them.
  return Failed ? 1 : 0;
}
