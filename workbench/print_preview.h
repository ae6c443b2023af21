#pragma once

// The print preview window: as large as the screen, a tool bar to zoom, turn the pages,
// print and close, and under it a preview of the printed pages.

#include <QDialog>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QToolBar;
class QVBoxLayout;
class TDialogs;
class TEditorPrint;

class TPreviewForm : public QDialog {
  Q_OBJECT

 public:
  // dialogs shows it; it must outlive the window.
  explicit TPreviewForm(TDialogs& dialogs, QWidget* parent = nullptr);

  // Shows the pages of `print` (which has been given the editor's lines) modally; its
  // "Tlačiť" closes the preview and prints.
  int Execute(TEditorPrint& print);

  // Only while the window is shown: it paints on the printer, which a failed print
  // replaces.
  QPrintPreviewWidget* Preview = nullptr;
  QToolBar* ToolBar = nullptr;
  QAction* PrintAction = nullptr;
  QLabel* PageLabel = nullptr;

 private:
  void ShowPageNumber();

  TDialogs& Dialogs;
  QVBoxLayout* Layout;
  bool PrintAsked = false;
};
