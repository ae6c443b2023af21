/*
 * Builds the Qt message boxes and file dialogs that TQtDialogs shows, and runs them with exec().
 * The Make functions return them unshown and owned by the caller. Each TQtDialogs method builds
 * one, blocks until it is answered and maps the result to the workbench's terms; the unique_ptr
 * deletes the box when the method returns.
 */
#include "workbench/dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

std::unique_ptr<QMessageBox> MakeBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons) {
  // The buttons are the toolkit's own, in the language of its installed translation.
  return std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
}

}  // namespace

std::unique_ptr<QMessageBox> MakeConfirmBox(QWidget* parent, const QString& text) {
  auto box = MakeBox(parent, QMessageBox::Question, "Potvrdenie", text,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Enter answers Yes and Escape answers Cancel.
  box->setDefaultButton(QMessageBox::Yes);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

std::unique_ptr<QMessageBox> MakeWarningBox(QWidget* parent, const QString& text) {
  return MakeBox(parent, QMessageBox::Warning, "Upozornenie", text, QMessageBox::Ok);
}

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text) {
  return MakeBox(parent, QMessageBox::Critical, "Chyba", text, QMessageBox::Ok);
}

// Example: "Programs|*.zpp;*.txt|All files (*.*)|*.*" becomes "Programs (*.zpp *.txt);;All files
// (*)". The first description lacks a closing parenthesis and gets its patterns appended; the
// second has "(*.*)" replaced.
QString QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList filters;
  // Only whole pairs are read: a trailing description without patterns is dropped, and an empty
  // filter gives an empty string.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const QString patterns = parts[i + 1];
    if (patterns == "*.*") {
      description.replace("(*.*)", "(*)");
      if (!description.endsWith("(*)")) description += " (*)";
    } else if (!description.endsWith(')')) {
      description += " (" + QString(patterns).replace(';', ' ') + ")";
    }
    filters << description;
  }
  return filters.join(";;");
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const TFileDialogSetup& setup,
                                            bool save) {
  auto dialog = std::make_unique<QFileDialog>(parent, setup.Title);
  dialog->setNameFilter(QtNameFilters(setup.Filter));
  if (save) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The window asks its own overwrite question and adds the extension itself.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  }
  return dialog;
}

TAnswer TQtDialogs::Confirm(QWidget* parent, const QString& text) {
  // Any result other than Yes or No counts as Cancel.
  switch (MakeConfirmBox(parent, text)->exec()) {
    case QMessageBox::Yes:
      return TAnswer::Yes;
    case QMessageBox::No:
      return TAnswer::No;
    default:
      return TAnswer::Cancel;
  }
}

void TQtDialogs::Warning(QWidget* parent, const QString& text) {
  MakeWarningBox(parent, text)->exec();
}

void TQtDialogs::Error(QWidget* parent, const QString& text) {
  MakeErrorBox(parent, text)->exec();
}

QString TQtDialogs::OpenFileName(QWidget* parent, const TFileDialogSetup& setup) {
  auto dialog = MakeFileDialog(parent, setup, false);
  // An accepted dialog with nothing selected counts as cancelled, so callers only check for an
  // empty string.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().first();
}

QString TQtDialogs::SaveFileName(QWidget* parent, const TFileDialogSetup& setup) {
  auto dialog = MakeFileDialog(parent, setup, true);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().first();
}

int TQtDialogs::Exec(QDialog& dialog) {
  return dialog.exec();
}

void TQtDialogs::Beep() {
  QApplication::beep();
}

bool TQtDialogs::OpenUrl(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}
