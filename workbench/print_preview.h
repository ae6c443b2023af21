#pragma once

// The print preview window: maximised, filled by a preview of the printed pages.

#include <QDialog>

class QPrintPreviewWidget;
class QVBoxLayout;
class TDialogs;
class TEditorPrint;

class TPreviewForm : public QDialog {
  Q_OBJECT

 public:
  // dialogs shows it; it must outlive the window.
  explicit TPreviewForm(TDialogs& dialogs, QWidget* parent = nullptr);

  // Shows the pages of `print` (which has been given the editor's lines) modally.
  int Execute(TEditorPrint& print);

  QPrintPreviewWidget* Preview = nullptr;

 private:
  TDialogs& Dialogs;
  QVBoxLayout* Layout;
};
