/*
 * Routes desktop actions (running a modal dialog, the beep, the error box, opening a URL) through
 * replaceable function slots. Each slot is a function-local static that is built with its default
 * on first use. The public wrappers call whatever the slot holds, and the setters swap in a new
 * function through Replace. OpenProductPage combines a file check with the OpenUrl and ShowError
 * slots, so replacing those slots also changes what the help command does.
 */
#include "workbench/editor_aids_platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "world/file_messages.h"

namespace EditorAidsPlatform {
namespace {

int DefaultExecDialog(QDialog& dialog) {
  return dialog.exec();
}
void DefaultBeep() {
  QApplication::beep();
}
void DefaultShowError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QStringLiteral("Chyba"), text);
}
bool DefaultOpenUrl(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

TExecDialog& ExecDialogFn() {
  static TExecDialog f = DefaultExecDialog;
  return f;
}
TBeep& BeepFn() {
  static TBeep f = DefaultBeep;
  return f;
}
TShowError& ShowErrorFn() {
  static TShowError f = DefaultShowError;
  return f;
}
TOpenUrl& OpenUrlFn() {
  static TOpenUrl f = DefaultOpenUrl;
  return f;
}

template <typename F>
F Replace(F& slot, F f, F fallback) {
  // The previous function is moved out first so it can be returned. An empty f falls back to the
  // default, so a slot never holds an empty function.
  F old = std::move(slot);
  slot = f ? std::move(f) : std::move(fallback);
  return old;
}

}  // namespace

int ExecDialog(QDialog& dialog) {
  return ExecDialogFn()(dialog);
}
void Beep() {
  BeepFn()();
}
void ShowError(QWidget* parent, const QString& text) {
  ShowErrorFn()(parent, text);
}
bool OpenUrl(const QUrl& url) {
  return OpenUrlFn()(url);
}

TExecDialog SetExecDialog(TExecDialog f) {
  return Replace(ExecDialogFn(), std::move(f), TExecDialog(DefaultExecDialog));
}
TBeep SetBeep(TBeep f) {
  return Replace(BeepFn(), std::move(f), TBeep(DefaultBeep));
}
TShowError SetShowError(TShowError f) {
  return Replace(ShowErrorFn(), std::move(f), TShowError(DefaultShowError));
}
TOpenUrl SetOpenUrl(TOpenUrl f) {
  return Replace(OpenUrlFn(), std::move(f), TOpenUrl(DefaultOpenUrl));
}

}  // namespace EditorAidsPlatform

QUrl ProductPageUrl(const QString& appDir) {
  return QUrl::fromLocalFile(appDir + QStringLiteral("help/index.html"));
}

bool OpenProductPage(const QString& appDir, QWidget* parent) {
  const QUrl url = ProductPageUrl(appDir);
  // The existence check comes first and short-circuits, so a missing page never reaches the
  // OpenUrl slot. Either failure ends in the same error box.
  if (QFileInfo::exists(url.toLocalFile()) && EditorAidsPlatform::OpenUrl(url)) return true;
  EditorAidsPlatform::ShowError(
      parent, QString::fromStdString(CannotOpenFileText(url.toLocalFile().toStdString())));
  return false;
}
