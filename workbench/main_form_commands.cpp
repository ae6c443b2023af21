// The window's menus and tool bars, built from the command table, and the handlers
// of the commands that are not about program files.

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QUndoStack>
#include <map>

#include "workbench/command_table.h"
#include "workbench/dlgAbout.h"
#include "workbench/dlgEditorSettings.h"
#include "workbench/dlgGotoLine.h"
#include "workbench/dlgTips.h"
#include "workbench/editor_search.h"
#include "workbench/editor_setup.h"
#include "workbench/help_window.h"
#include "workbench/main_form.h"
#include "workbench/print_preview.h"
#include "workbench/room_pane.h"
#include "workbench/room_tools.h"

namespace {

constexpr int kButtonWidth = 20;
constexpr int kButtonHeight = 24;

QFrame* MakeDivider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setFixedWidth(8);
  return line;
}

}  // namespace

void TForm1::BuildCommands() {
  const std::map<TToolBarKind, QFrame*> bars = {{TToolBarKind::Program, PanelProgramNavigatorImpl},
                                                {TToolBarKind::Room, Pane->ToolBar()},
                                                {TToolBarKind::Browser, Panel2Impl}};
  std::map<TToolBarKind, int> placed;
  std::map<QString, QMenu*> menus;
  QList<QKeySequence> menuKeys;

  for (const TCommandRow& row : CommandTable()) {
    if (row.Menu) {
      QMenu*& menu = menus[row.Menu];
      if (!menu) menu = MainMenu1Impl->addMenu(row.Menu);
      auto* action = menu->addAction(row.Caption);
      action->setObjectName(row.ItemName);
      if (row.Key.key() != Qt::Key_unknown) {
        action->setShortcut(QKeySequence(row.Key));
        menuKeys << action->shortcut();
      }
      connect(action, &QAction::triggered, this, row.MenuHandler);
      CommandActions[static_cast<std::size_t>(row.Id)] = action;
      if (row.SeparatorAfter) menu->addSeparator();
    }
    if (row.Bar != TToolBarKind::None) {
      auto* button = new QToolButton;
      button->setObjectName(row.ButtonName);
      button->setToolTip(row.Hint);
      button->setAutoRaise(true);
      button->setFocusPolicy(Qt::NoFocus);
      button->setFixedSize(kButtonWidth, kButtonHeight);
      button->setIconSize(QSize(16, 16));
      if (row.ButtonText) {
        button->setText(row.ButtonText);
        QFont font = button->font();
        font.setBold(true);
        font.setPixelSize(12);
        button->setFont(font);
      } else {
        button->setIcon(MakeToolIcon(row.Icon, style()));
      }
      connect(button, &QToolButton::clicked, this, row.ButtonHandler);
      CommandButtons[static_cast<std::size_t>(row.Id)] = button;
      // Buttons go left of the bar's stretch and caption, in table order.
      QFrame* bar = bars.at(row.Bar);
      auto* layout = static_cast<QHBoxLayout*>(bar->layout());
      int& at = placed[row.Bar];
      layout->insertWidget(at++, button);
      if (row.DividerAfter) layout->insertWidget(at++, MakeDivider());
    }
  }

  // The room's zoom items close the view menu; they act while the room has the focus.
  QMenu* view = menus.at("&Pohľad");
  view->addSeparator();
  view->addActions(Pane->Tools()->ZoomActions());

  auto* clear = CompilerPopupMenuImpl->addAction("Vyčistiť hlásenia");
  clear->setObjectName("Vyistihlsenia1");
  connect(clear, &QAction::triggered, this, &TForm1::Vyistihlsenia1Click);

  // Where a menu short-cut and an editor binding share a key, the menu command runs.
  ReleaseKeysToMenu(EditorImpl, menuKeys);
}

// --- Editor commands --------------------------------------------------------------------

// While the room has the focus, undo and redo are the room's (its mouse edits).
void TForm1::Kroksp1Click() {
  if (Pane->Tools()->RoomHasFocus()) {
    if (!ProgramRunning()) Pane->Tools()->Undo()->undo();
    return;
  }
  EditorImpl->undo();
}
void TForm1::Znovu1Click() {
  if (Pane->Tools()->RoomHasFocus()) {
    if (!ProgramRunning()) Pane->Tools()->Undo()->redo();
    return;
  }
  EditorImpl->redo();
}
void TForm1::Koprova1Click() {
  EditorImpl->copy();
}
void TForm1::Vybra1Click() {
  EditorImpl->cut();
}
void TForm1::Vloi1Click() {
  EditorImpl->paste();
}
void TForm1::Oznaivetko1Click() {
  EditorImpl->selectAll();
}

void TForm1::Njs1Click() {
  ShowSearchReplace(EditorImpl, SearchFromCaretValue, false, Dialogs(), this);
}
void TForm1::Nahradi1Click() {
  ShowSearchReplace(EditorImpl, SearchFromCaretValue, true, Dialogs(), this);
}
void TForm1::al1Click() {
  SearchNext(EditorImpl, SearchFromCaretValue, Dialogs());
}
void TForm1::Prejsna1Click() {
  GotoLine(EditorImpl, dlgGotoImpl, Dialogs());
}

// --- Printing ---------------------------------------------------------------------------
// Each takes the editor's text as it is now.

void TForm1::Tlai1Click() {
  SynEditPrint1Impl.SetEditor(EditorImpl);
  SynEditPrint1Impl.Print(Dialogs(), this);
}
void TForm1::had1Click() {
  SynEditPrint1Impl.SetEditor(EditorImpl);
  PreviewFormImpl->Execute(SynEditPrint1Impl);
}
void TForm1::Vzhadstrnky1Click() {
  SynEditPrint1Impl.PrinterSetup(Dialogs(), this);
}

void TForm1::Koniec1Click() {
  close();
}

// Room, robot and run commands: main_form_room.cpp and main_form_run.cpp.

// --- Settings, help, browser, messages --------------------------------------------------

void TForm1::Editor2Click() {
  int pixels = EditorFontPixels(EditorImpl);
  TEditorSettingsDlg dialog(Dialogs(), this);
  if (dialog.Execute(pixels)) SetEditorFontPixels(EditorImpl, pixels);
}
void TForm1::Otvorinpovedu1Click() {
  // The manual in the workbench's own window: it works without a web browser.
  if (!HelpWindowImpl) HelpWindowImpl = new THelpWindow(Dialogs(), AppDirValue, this);
  HelpWindowImpl->ShowManual();
}
void TForm1::Tipyatriky1Click() {
  TipsFormImpl->Execute(LastTipValue, ShowTipsValue);
}
void TForm1::Oprograme1Click() {
  About_BoxImpl->Execute();
}
void TForm1::Vyistihlsenia1Click() {
  ClearMessages();
}
