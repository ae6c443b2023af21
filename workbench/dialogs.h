#pragma once

// Everything of the workbench that waits for a person or reaches the desktop goes
// through TDialogs: message boxes, file dialogs, the workbench's own modal dialogs, the
// information beep and the web browser. The main window owns one and hands it to every
// dialog and aid it makes, so tests answer all of them from one script instead of
// blocking on a modal loop.

#include <QString>
#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;
class QUrl;
class QWidget;

enum class TAnswer { Yes, No, Cancel };

// A file dialog as the window describes it. Filter is written as
// "description|patterns|description|patterns", the form the window's texts use.
struct TFileDialogSetup {
  QString Title;
  QString Filter;
};

class TDialogs {
 public:
  virtual ~TDialogs() = default;
  // Question icon, title "Potvrdenie", buttons Yes, No and Cancel.
  virtual TAnswer Confirm(QWidget* parent, const QString& text) = 0;
  // Warning icon, title "Upozornenie", button OK.
  virtual void Warning(QWidget* parent, const QString& text) = 0;
  // The toolkit's error box, used for file failures (CannotOpenFileText).
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // Returns the chosen path, or an empty string when the dialog was cancelled.
  virtual QString OpenFileName(QWidget* parent, const TFileDialogSetup& setup) = 0;
  virtual QString SaveFileName(QWidget* parent, const TFileDialogSetup& setup) = 0;
  // Runs one of the workbench's dialogs (new room, settings, tips, go to line, search,
  // about, print preview, printer set-up) modally; QDialog::Accepted or Rejected.
  virtual int Exec(QDialog& dialog) = 0;
  // The system's information beep.
  virtual void Beep() = 0;
  // Opens an address in the system's web browser; false when that failed.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// The real dialogs: QMessageBox, QFileDialog, QDialog::exec and the desktop's services.
class TQtDialogs : public TDialogs {
 public:
  TAnswer Confirm(QWidget* parent, const QString& text) override;
  void Warning(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  QString OpenFileName(QWidget* parent, const TFileDialogSetup& setup) override;
  QString SaveFileName(QWidget* parent, const TFileDialogSetup& setup) override;
  int Exec(QDialog& dialog) override;
  void Beep() override;
  bool OpenUrl(const QUrl& url) override;
};

// The boxes and dialogs TQtDialogs shows, built but not shown, so their texts,
// icons and buttons can be checked without a modal loop.
std::unique_ptr<QMessageBox> MakeConfirmBox(QWidget* parent, const QString& text);
std::unique_ptr<QMessageBox> MakeWarningBox(QWidget* parent, const QString& text);
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text);
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const TFileDialogSetup& setup,
                                            bool save);

// "desc|pat|desc|pat" to Qt's "desc;;desc" name filters. On this platform "*.*"
// only matches names with a dot, so an all-files pattern becomes "*".
QString QtNameFilters(const QString& filter);
