/*
 * Builds a modal print preview window whose tool bar turns pages, zooms, prints and closes. The
 * constructor makes only the tool bar. Execute adds a QPrintPreviewWidget for one TEditorPrint,
 * shows the dialog through TDialogs, then deletes the widget, so Preview is set only during
 * Execute and the handlers check it. The print button does not print itself: it sets PrintAsked
 * and accepts, and Execute prints once the dialog has closed.
 */
#include "workbench/print_preview.h"

#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include "workbench/dialogs.h"
#include "workbench/editor_print.h"

namespace {

// Qt's own preview pictures, shipped inside its print support library.
QIcon PreviewIcon(const char* name) {
  return QIcon(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                   .arg(QLatin1String(name)));
}

}  // namespace

TPreviewForm::TPreviewForm(TDialogs& dialogs, QWidget* parent) : QDialog(parent), Dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Náhľad pred tlačou"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("PreviewToolBar"));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Every button but "Zavrieť" goes through add, which sets its icon, text and shortcut (an empty
  // QKeySequence gives none) and connects the handler with this dialog as context.
  const auto add = [this](const char* icon, const QString& text, const QKeySequence& key,
                          auto handler) {
    QAction* action = ToolBar->addAction(PreviewIcon(icon), text);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  // The flag is read by Execute after Dialogs.Exec returns, so printing happens after the preview
  // widget is gone.
  PrintAction = add("print", QStringLiteral("Tlačiť"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
    PrintAsked = true;
    accept();
  });
  ToolBar->addSeparator();
  add("go-previous", QStringLiteral("Predchádzajúca"), QKeySequence(), [this] {
    if (Preview) Preview->setCurrentPage(Preview->currentPage() - 1);
    ShowPageNumber();
  });
  add("go-next", QStringLiteral("Ďalšia"), QKeySequence(), [this] {
    if (Preview) Preview->setCurrentPage(Preview->currentPage() + 1);
    ShowPageNumber();
  });
  PageLabel = new QLabel;
  PageLabel->setContentsMargins(8, 0, 8, 0);
  ToolBar->addWidget(PageLabel);
  ToolBar->addSeparator();
  add("fit-width", QStringLiteral("Na šírku"), QKeySequence(), [this] {
    if (Preview) Preview->fitToWidth();
  });
  add("fit-page", QStringLiteral("Celá strana"), QKeySequence(), [this] {
    if (Preview) Preview->fitInView();
  });
  add("zoom-in", QStringLiteral("Zväčšiť"), QKeySequence(), [this] {
    if (Preview) Preview->zoomIn();
  });
  add("zoom-out", QStringLiteral("Zmenšiť"), QKeySequence(), [this] {
    if (Preview) Preview->zoomOut();
  });
  ToolBar->addSeparator();
  ToolBar->addAction(QStringLiteral("Zavrieť"), this, &QDialog::reject);
  Layout->addWidget(ToolBar);
}

void TPreviewForm::ShowPageNumber() {
  if (Preview)
    PageLabel->setText(
        QStringLiteral("Strana %1 z %2").arg(Preview->currentPage()).arg(Preview->pageCount()));
}

int TPreviewForm::Execute(TEditorPrint& print) {
  // Reset on each call, so a print asked for in an earlier showing does not carry over.
  PrintAsked = false;
  Preview = new QPrintPreviewWidget(&print.Printer(), this);
  Layout->addWidget(Preview, 1);
  // print is captured by reference. That holds because the widget and its connections are deleted
  // before Execute returns.
  connect(Preview, &QPrintPreviewWidget::paintRequested, this,
          [&print](QPrinter* printer) { print.PaintPages(printer); });
  connect(Preview, &QPrintPreviewWidget::previewChanged, this, &TPreviewForm::ShowPageNumber);
  Preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
  // Paints the pages now through paintRequested, so the page count shown next is already known.
  Preview->updatePreview();
  ShowPageNumber();
  // Maximised; without a window manager nobody would size it, so it also takes the
  // screen's size, which a window manager's maximised state overrides.
  if (QScreen* screen =
          parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
  const int result = Dialogs.Exec(*this);
  // Deleting the widget also drops its connections, including the lambda that refers to print.
  delete Preview;
  Preview = nullptr;
  // Printing runs with the parent window as owner, since this dialog is already closed.
  if (PrintAsked) print.Print(Dialogs, parentWidget());
  return result;
}
