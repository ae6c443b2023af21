/*
 * The manual shown in a separate top-level window built on a QTextBrowser. The constructor builds
 * a toolbar: back and forward actions enabled from the browser's history signals, a home action,
 * and a search field with next and previous buttons, plus window-wide Ctrl+F and F3 actions. Every
 * clicked link goes to FollowLink. It loads local or scheme-less URLs in the browser and hands any
 * other URL to TDialogs to open outside. ShowManual checks that the start page exists and loads it
 * on the first showing. FindInPage searches the shown page, wrapping round once.
 */
#include "workbench/help_window.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include "workbench/dialog_placement.h"
#include "workbench/dialogs.h"
#include "workbench/product_page.h"
#include "world/file_messages.h"

THelpWindow::THelpWindow(TDialogs& dialogs, const QString& appDir, QWidget* parent)
    : QWidget(parent, Qt::Window), Dialogs(dialogs), Home(ProductPageUrl(appDir)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Nápoveda Zubal++"));
  resize(760, 600);

  ToolBar = new QToolBar(this);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("HelpBrowser"));
  // Every link comes to FollowLink, which tells the manual's pages from outside ones.
  Browser->setOpenLinks(false);
  Browser->setOpenExternalLinks(false);
  connect(Browser, &QTextBrowser::anchorClicked, this, &THelpWindow::FollowLink);

  BackAction = ToolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                  QStringLiteral("Späť"), Browser, &QTextBrowser::backward);
  BackAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
  // Back and forward start disabled and then follow the browser's backwardAvailable and
  // forwardAvailable signals.
  BackAction->setEnabled(false);
  ForwardAction = ToolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                                     QStringLiteral("Dopredu"), Browser, &QTextBrowser::forward);
  ForwardAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
  ForwardAction->setEnabled(false);
  HomeAction =
      ToolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Obsah"),
                         this, [this] { Browser->setSource(Home); });
  connect(Browser, &QTextBrowser::backwardAvailable, BackAction, &QAction::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardAction, &QAction::setEnabled);

  ToolBar->addSeparator();
  auto* label = new QLabel(QStringLiteral("  Hľadať: "));
  ToolBar->addWidget(label);
  SearchText = new QLineEdit;
  SearchText->setObjectName(QStringLiteral("HelpSearchText"));
  SearchText->setClearButtonEnabled(true);
  SearchText->setMaximumWidth(220);
  SearchText->setPlaceholderText(QStringLiteral("slovo (Ctrl+F)"));
  label->setBuddy(SearchText);
  ToolBar->addWidget(SearchText);
  connect(SearchText, &QLineEdit::returnPressed, this, [this] { FindInPage(); });
  ToolBar->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Ďalej"), this,
                     [this] { FindInPage(); });
  ToolBar->addAction(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Naspäť"), this,
                     [this] { FindInPage(true); });

  // Both actions are added to the window itself, so their shortcuts work while any child of the
  // window has focus.
  auto* find = new QAction(this);
  find->setShortcut(QKeySequence::Find);
  connect(find, &QAction::triggered, this, [this] {
    SearchText->setFocus(Qt::ShortcutFocusReason);
    SearchText->selectAll();
  });
  addAction(find);
  auto* again = new QAction(this);
  again->setShortcut(QKeySequence(Qt::Key_F3));
  connect(again, &QAction::triggered, this, [this] { FindInPage(); });
  addAction(again);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar);
  layout->addWidget(Browser, 1);
}

bool THelpWindow::ShowManual() {
  // A missing start file is reported over the parent widget, and the window is not shown.
  if (!QFileInfo::exists(Home.toLocalFile())) {
    Dialogs.Error(parentWidget(),
                  QString::fromStdString(CannotOpenFileText(Home.toLocalFile().toStdString())));
    return false;
  }
  // An empty source means the window has never shown a page. Later calls keep the current page,
  // scroll position and placement.
  if (Browser->source().isEmpty()) {
    Browser->setSource(Home);
    // The first time in the middle of the desktop, like the other windows; later where
    // the pupil left it.
    CenterOnDesktop(*this);
  }
  show();
  raise();
  activateWindow();
  return true;
}

void THelpWindow::FollowLink(const QUrl& link) {
  // Relative links resolve against the current page, so "b.html#x" clicked on …/help/a.html
  // becomes …/help/b.html#x.
  const QUrl url = Browser->source().resolved(link);
  // A URL still without a scheme after resolving is also loaded here rather than sent outside.
  if (url.isLocalFile() || url.scheme().isEmpty()) {
    Browser->setSource(url);
    return;
  }
  if (!Dialogs.OpenUrl(url))
    Dialogs.Error(this, QStringLiteral("Stránku %1 sa nepodarilo otvoriť.").arg(url.toString()));
}

bool THelpWindow::FindInPage(bool backwards) {
  const QString text = SearchText->text();
  // An empty field does nothing and does not beep.
  if (text.isEmpty()) return false;
  const QTextDocument::FindFlags flags =
      backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (Browser->find(text, flags)) return true;
  // Round the end of the page, as the pupil expects of a search.
  QTextCursor cursor = Browser->textCursor();
  cursor.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
  Browser->setTextCursor(cursor);
  if (Browser->find(text, flags)) return true;
  Dialogs.Beep();
  return false;
}
