#include "workbench/editor_print.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <set>

#include "workbench/dialogs.h"

namespace {

using Sci = QsciScintillaBase;

// The editor's bytes from..to; QsciScintilla::bytes adds a terminating zero byte.
QByteArray TextBytes(QsciScintilla* editor, long from, long to) {
  QByteArray bytes = editor->bytes(static_cast<int>(from), static_cast<int>(to));
  bytes.truncate(static_cast<qsizetype>(to - from));
  return bytes;
}

// Print font: "MS Sans Serif" of 11 pixels at 96 pixels per inch, i.e. 8.25 points.
constexpr const char* PrintFontName = "MS Sans Serif";
constexpr int PrintFontSizeHundredths = 825;
constexpr int PrintTabWidth = 8;

void SetupPrintCopy(QsciScintilla& copy) {
  copy.SendScintilla(Sci::SCI_SETTABWIDTH, PrintTabWidth);
  copy.SendScintilla(Sci::SCI_SETPRINTCOLOURMODE, Sci::SC_PRINT_COLOURONWHITE);
  for (int margin = 0; margin < 5; ++margin)
    copy.SendScintilla(Sci::SCI_SETMARGINWIDTHN, margin, 0L);
}

}  // namespace

TEditorPrint::TEditorPrint()
    : PrinterObj(std::make_unique<QsciPrinter>(QPrinter::HighResolution)),
      Copy(std::make_unique<QsciScintilla>()) {
  // Margins in millimetres: left 25, top 25, right 15, bottom 25, not mirrored.
  PrinterObj->setPageMargins(QMarginsF(25, 25, 15, 25), QPageLayout::Millimeter);
  PrinterObj->setWrapMode(QsciScintilla::WrapWord);
  PrinterObj->setMagnification(0);
  SetupPrintCopy(*Copy);
}

TEditorPrint::~TEditorPrint() = default;

void TEditorPrint::SetEditor(QsciScintilla* editor) {
  // Make sure the lexer has styled the whole text before its styles are read.
  editor->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
  const QByteArray text = TextBytes(editor, 0, editor->length());

  // Cells of (byte, style) pairs, as the editor stores them.
  QByteArray cells;
  cells.reserve(text.size() * 2);
  std::set<int> used;
  for (int pos = 0; pos < text.size(); ++pos) {
    const int style = static_cast<int>(editor->SendScintilla(Sci::SCI_GETSTYLEAT, pos));
    cells.append(text[pos]);
    cells.append(static_cast<char>(style));
    used.insert(style & 0xff);
  }

  QsciScintilla& copy = *Copy;
  copy.SendScintilla(Sci::SCI_SETREADONLY, 0L);
  copy.SendScintilla(Sci::SCI_CLEARALL);

  // Every style of the copy starts as the print font on white; the styles the text uses
  // take their colour, bold and italic from the editor.
  copy.SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_DEFAULT, PrintFontName);
  copy.SendScintilla(Sci::SCI_STYLESETSIZEFRACTIONAL, Sci::STYLE_DEFAULT,
                     static_cast<long>(PrintFontSizeHundredths));
  copy.SendScintilla(Sci::SCI_STYLESETFORE, Sci::STYLE_DEFAULT,
                     editor->SendScintilla(Sci::SCI_STYLEGETFORE, Sci::STYLE_DEFAULT));
  copy.SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, 0xffffffL);
  copy.SendScintilla(Sci::SCI_STYLESETBOLD, Sci::STYLE_DEFAULT, 0L);
  copy.SendScintilla(Sci::SCI_STYLESETITALIC, Sci::STYLE_DEFAULT, 0L);
  copy.SendScintilla(Sci::SCI_STYLECLEARALL);
  for (int style : used) {
    const unsigned long s = static_cast<unsigned long>(style);
    copy.SendScintilla(Sci::SCI_STYLESETFORE, s, editor->SendScintilla(Sci::SCI_STYLEGETFORE, s));
    // The weight, not the bold flag: the Qt port passes a font's weight through it.
    copy.SendScintilla(Sci::SCI_STYLESETWEIGHT, s,
                       editor->SendScintilla(Sci::SCI_STYLEGETWEIGHT, s));
    copy.SendScintilla(Sci::SCI_STYLESETITALIC, s,
                       editor->SendScintilla(Sci::SCI_STYLEGETITALIC, s));
    copy.SendScintilla(Sci::SCI_STYLESETUNDERLINE, s,
                       editor->SendScintilla(Sci::SCI_STYLEGETUNDERLINE, s));
  }
  copy.SendScintilla(Sci::SCI_ADDSTYLEDTEXT, static_cast<unsigned long>(cells.size()),
                     cells.constData());
  copy.SendScintilla(Sci::SCI_SETREADONLY, 1L);
}

bool TEditorPrint::PaintPages(QPrinter* printer) {
  QPainter painter;
  if (!painter.begin(printer)) return false;
  // An empty text prints an empty page.
  PrinterObj->printRange(Copy.get(), painter);
  painter.end();
  return true;
}

bool TEditorPrint::Print(TDialogs& dialogs, QWidget* parent) {
  QsciPrinter& printer = *PrinterObj;
  QString why;
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
    // No printer installed and none chosen: Qt falls back to a PDF without a file.
    why = QStringLiteral(
        "Nie je vybraná žiadna tlačiareň. V ponuke Subor → Vzhľad stránky vyberte "
        "tlačiareň alebo tlač do súboru.");
  } else if (!printer.isValid() || !PaintPages(&printer)) {
    why = printer.outputFormat() == QPrinter::PdfFormat
              ? QStringLiteral("Tlač sa nepodarila: súbor %1 sa nedá vytvoriť.")
                    .arg(printer.outputFileName())
              : QStringLiteral("Tlač sa nepodarila: tlačiareň %1 sa nedá použiť.")
                    .arg(printer.printerName());
  }
  if (why.isEmpty()) return true;
  // A print that could not begin leaves Qt's printer active for good, refusing every
  // later choice of the set-up; a fresh one with the same choices takes its place.
  RenewPrinter();
  dialogs.Error(parent, why);
  return false;
}

void TEditorPrint::RenewPrinter() {
  const QsciPrinter& old = *PrinterObj;
  auto fresh = std::make_unique<QsciPrinter>(QPrinter::HighResolution);
  fresh->setOutputFormat(old.outputFormat());
  if (old.outputFormat() == QPrinter::NativeFormat && !old.printerName().isEmpty())
    fresh->setPrinterName(old.printerName());
  fresh->setOutputFileName(old.outputFileName());
  fresh->setPageLayout(old.pageLayout());
  fresh->setCopyCount(old.copyCount());
  fresh->setColorMode(old.colorMode());
  fresh->setDuplex(old.duplex());
  fresh->setWrapMode(old.wrapMode());
  fresh->setMagnification(old.magnification());
  PrinterObj = std::move(fresh);
}

bool TEditorPrint::PrinterSetup(TDialogs& dialogs, QWidget* parent) {
  QPrintDialog dialog(PrinterObj.get(), parent);
  // Only the printer and its properties are chosen here: printing starts elsewhere.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  }
  return dialogs.Exec(dialog) == QDialog::Accepted;
}
