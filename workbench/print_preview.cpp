#include "workbench/print_preview.h"

#include <Qsci/qsciprinter.h>

#include <QPrintPreviewWidget>
#include <QVBoxLayout>

#include "workbench/dialogs.h"
#include "workbench/editor_print.h"

TPreviewForm::TPreviewForm(TDialogs& dialogs, QWidget* parent) : QDialog(parent), Dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Náhľad pred tlačou"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
}

int TPreviewForm::Execute(TEditorPrint& print) {
  // A fresh preview for each showing: the printer may have changed in the set-up.
  delete Preview;
  Preview = new QPrintPreviewWidget(&print.Printer(), this);
  Layout->addWidget(Preview);
  connect(Preview, &QPrintPreviewWidget::paintRequested, this,
          [&print](QPrinter* printer) { print.PaintPages(printer); });
  Preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
  Preview->updatePreview();
  setWindowState(windowState() | Qt::WindowMaximized);
  return Dialogs.Exec(*this);
}
