#pragma once

// The print preview window: maximised, filled by a preview of the printed pages.

#include <QDialog>

class QPrintPreviewWidget;
class QVBoxLayout;
class TEditorPrint;

class TPreviewForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPreviewForm(QWidget* parent = nullptr);

  // Shows the pages of `print` (which has been given the editor's lines) modally.
  int Execute(TEditorPrint& print);

  QPrintPreviewWidget* Preview = nullptr;

 private:
  QVBoxLayout* Layout;
};
