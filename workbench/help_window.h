#pragma once

// The manual in a window of the workbench itself, so help works on every machine, with or
// without a web browser: its pages and pictures from the help folder beside the
// executable, links between them, back and forward, and a search in the page (Ctrl+F).
// Links to outside pages open in the system's web browser.

#include <QString>
#include <QUrl>
#include <QWidget>

class QAction;
class QLineEdit;
class QTextBrowser;
class QToolBar;
class TDialogs;

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  // appDir ends with a separator; dialogs opens outside links and shows errors, and must
  // outlive the window.
  THelpWindow(TDialogs& dialogs, const QString& appDir, QWidget* parent = nullptr);

  // Shows the window (raised, not modal) on the manual's first page. A missing manual
  // is reported in the error box and the window stays closed; false then.
  bool ShowManual();
  // Follows a link as a click on it does: pages of the manual in this window, other
  // addresses in the system's web browser.
  void FollowLink(const QUrl& link);
  // Finds the search field's text in the page, from the caret on (backwards when asked)
  // and round the end; false, with a beep, when the page does not hold it.
  bool FindInPage(bool backwards = false);

  QToolBar* ToolBar = nullptr;
  QAction* BackAction = nullptr;
  QAction* ForwardAction = nullptr;
  QAction* HomeAction = nullptr;
  QLineEdit* SearchText = nullptr;
  QTextBrowser* Browser = nullptr;

 private:
  TDialogs& Dialogs;
  QUrl Home;
};
