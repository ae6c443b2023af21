#pragma once

// Printing of the program (the main window's SynEditPrint1). The editor's text is
// copied together with the styles its lexer gave it, so that printouts show the same
// bold, italic and colours as the screen, in the print font on a white background.

#include <QString>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;
class QsciPrinter;
class QsciScintilla;
class TDialogs;

class TEditorPrint {
 public:
  TEditorPrint();
  ~TEditorPrint();
  TEditorPrint(const TEditorPrint&) = delete;
  TEditorPrint& operator=(const TEditorPrint&) = delete;

  // The printer every print, preview and set-up uses; the set-up's choice stays here.
  QsciPrinter& Printer() { return *PrinterObj; }

  // Takes the editor's lines and their styles for the following print or preview.
  void SetEditor(QsciScintilla* editor);

  // Prints every page to the current printer, without a dialog. A printer that cannot
  // be used is reported in the standard error box, and the printer is made afresh with
  // the same choices (so Printer() then refers to a new object); returns whether it
  // printed.
  bool Print(TDialogs& dialogs, QWidget* parent = nullptr);

  // Paints every page onto a printer that is already set up (the preview's pages).
  bool PaintPages(QPrinter* printer);

  // The printer set-up dialog; its choice applies to the following prints.
  bool PrinterSetup(TDialogs& dialogs, QWidget* parent = nullptr);

  // The printed copy of the text, for tests.
  QsciScintilla* PrintCopy() { return Copy.get(); }

 private:
  void RenewPrinter();

  std::unique_ptr<QsciPrinter> PrinterObj;
  std::unique_ptr<QsciScintilla> Copy;
};
