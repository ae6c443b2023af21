/*
 * Checks the main window's command surface against fixed tables: each top-level menu's captions,
 * shortcuts and separators, each tool bar's buttons in layout order, that each listed handler name
 * resolves to a slot, and which commands are enabled while nothing runs. It then types keys into
 * the focused editor to show that menu shortcuts reach the window's actions and not QScintilla
 * bindings, that the editor keeps its other keys for the same commands, and that bookmarks,
 * selection modes and bracket matching answer their keys. All tests share the FormTest fixture;
 * they fill its Dialogs' Answers and FileNames and check its recorded Calls, so no real dialog
 * blocks.
 */
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFrame>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "tests/workbench/form_fixture.h"

namespace {

using CommandsTest = FormTest;

// Each menu as "caption\tshort-cut" lines, "-" for a separator.
QStringList MenuLines(QMenu* menu) {
  // The action's text keeps its & accelerator marker, and an action with no shortcut gives an
  // empty key text, so such a line ends in a bare tab, e.g. "Náhľad\t".
  QStringList lines;
  for (QAction* action : menu->actions()) {
    // Separators are actions too, so each is emitted as "-" in its place, which pins where every
    // group starts and ends.
    if (action->isSeparator())
      lines << "-";
    else
      lines << action->text() + "\t" + action->shortcut().toString();
  }
  return lines;
}

// The comparison is whole: the top-level count must match exactly and each submenu's full line
// list is compared as one value, so an item that is added, dropped, renamed or moved fails the
// test.
TEST_F(CommandsTest, MenusWithCaptionsShortcutsAndSeparators) {
  const std::pair<QString, QStringList> menus[] = {
      {"&Subor",
       {"&Nový\tCtrl+N", "&Otvoriť\tCtrl+O", "&Uložiť\tCtrl+S", "U&ložiť ako\tF12", "-",
        "&Tlačiť\tCtrl+P", "Náhľad\t", "Vzhľad stránky\t", "-", "&Koniec\t"}},
      {"&Editor",
       {"Krok späť\tCtrl+Z", "Znovu\t", "-", "Kopírovať\tCtrl+C", "Vybrať\tCtrl+X",
        "Vložiť\tCtrl+V", "Označiť všetko\tCtrl+A", "-", "Nájsť\tCtrl+F", "Nahradiť\tCtrl+R",
        "Ďalší\tF3", "Prejsť na\tCtrl+G"}},
      {"&Pohľad",
       {"Nová miestnosť\t", "Otvor miestnosť...\t", "Ulož miestnosť\t", "Ulož miestnosť ako...\t",
        "-", "Tlačiť\t", "-", "Čistiť miestnosť\t", "-", "Zväčšiť\tCtrl++", "Zmenšiť\tCtrl+-",
        "Pôvodná veľkosť\tCtrl+0", "Celá miestnosť\t"}},
      {"Sp&ustiť",
       {"Spustiť\tF9", "Spustiť rýchlo\tShift+F9", "Krokovať\tF7", "Krok dozadu\tShift+F7",
        "Pauza\tF2", "-", "Zastaviť\tCtrl+F2"}},
      {"Úloha",
       {"Otvoriť úlohu…\t", "Skontrolovať\tF10", "Zavrieť úlohu\t", "-",
        "Vytvoriť balík úlohy…\t"}},
      {"Trieda",
       {"Prihlásiť sa do triedy…\t", "Úlohy triedy…\t", "Skontrolovať a odovzdať\t", "-",
        "Odhlásiť sa z triedy\t"}},
      {"Nastavenia", {"Editor\t", "Prostredie\t"}},
      {"&Nápoveda", {"Otvoriť nápovedu\tF1", "Tipy a triky\t", "-", "O programe\t"}},
  };
  // The actions of MainMenu1 are the top-level entries in display order; each must carry a
  // submenu.
  const auto top = Form->MainMenu1()->actions();
  // ASSERT rather than EXPECT, since the loop below indexes top by the table's length and would
  // read past its end if there were fewer menus.
  ASSERT_EQ(top.size(), std::size(menus));
  for (size_t i = 0; i < std::size(menus); ++i) {
    EXPECT_EQ(top[i]->text(), menus[i].first);
    // A top-level entry without a submenu would hand MenuLines a null menu, so the test stops here
    // first.
    ASSERT_NE(top[i]->menu(), nullptr);
    EXPECT_EQ(MenuLines(top[i]->menu()), menus[i].second) << menus[i].first.toStdString();
  }
}

// A bar's buttons as "name:hint" (with the caption when it shows one), "|" for a divider.
QStringList BarLines(QFrame* bar) {
  QStringList lines;
  // Only the bar's own layout is walked, in its order, so a button outside that layout is not
  // listed.
  auto* layout = bar->layout();
  for (int i = 0; i < layout->count(); ++i) {
    QWidget* widget = layout->itemAt(i)->widget();
    // Spacers and nested layouts give a null widget, which fails both casts and is skipped; a
    // subclass of QToolButton still counts as a button.
    if (auto* button = qobject_cast<QToolButton*>(widget)) {
      QString line = button->objectName() + ":" + button->toolTip();
      if (!button->text().isEmpty()) line += ":" + button->text();
      lines << line;
      // Every button line also checks size 20×24, auto-raise and NoFocus; with NoFocus a click
      // does not move the keyboard focus onto the button.
      EXPECT_EQ(button->size(), QSize(20, 24)) << line.toStdString();
      EXPECT_TRUE(button->autoRaise());
      EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
      // A button must show something: a caption or an icon.
      EXPECT_TRUE(!button->text().isEmpty() || !button->icon().isNull()) << line.toStdString();
    } else if (auto* frame = qobject_cast<QFrame*>(widget);
               frame && frame->frameShape() == QFrame::VLine) {
      // Only frames shaped as a vertical line become dividers; any other frame in the layout is
      // skipped without a line.
      lines << "|";
    }
  }
  return lines;
}

// A caption appears after a second colon only for buttons whose text is non-empty, e.g.
// "SpeedButton27:Polož tehlu:P"; buttons that show only an icon end after the hint.
TEST_F(CommandsTest, ToolBarsInOrderWithHintsAndDividers) {
  // The outer parentheses keep the braced list's commas from splitting the EXPECT_EQ macro
  // arguments.
  EXPECT_EQ(BarLines(Form->PanelProgramNavigator()),
            (QStringList{"SpeedButton16:Nový program", "SpeedButton1:Otvoriť program",
                         "SpeedButton2:Uložiť program", "SpeedButton3:Uložiť program ako...", "|",
                         "SpeedButton4:Spustiť program", "SpeedButton20:Rýchlo spustiť program",
                         "SpeedButton6:Krokovať program", "SpeedButton28:Krok dozadu",
                         "SpeedButton5:Pauza", "SpeedButton11:Stop", "|"}));
  EXPECT_EQ(
      BarLines(Form->RoomPane()->ToolBar()),
      (QStringList{"SpeedButton17:Nová miestnosť", "SpeedButton9:Načítať miestnosť",
                   "SpeedButton10:Uložiť miestnosť", "SpeedButton7:Uložiť miestnosť ako...",
                   "SpeedButton12:Vytlačiť miestnosť", "|", "SpeedButton13:Vľavo",
                   "SpeedButton14:Krok", "SpeedButton25:Vpravo", "SpeedButton27:Polož tehlu:P",
                   "SpeedButton26:Zober tehlu:Z", "SpeedButton15:Označ:O", "SpeedButton19:Odznač",
                   "SpeedButton18:Čisti miestnosť:Č"}));
  // Panel2 holds a single button and no divider.
  EXPECT_EQ(BarLines(Form->Panel2()), QStringList{"SpeedButton8:Obnoviť pohľad na program"});
}

TEST_F(CommandsTest, EveryHandlerIsASlot) {
  const char* handlers[] = {"SpeedButton16Click", "SpeedButton1Click",
                            "SpeedButton2Click",  "SpeedButton3Click",
                            "Tlai1Click",         "had1Click",
                            "Vzhadstrnky1Click",  "Koniec1Click",
                            "Kroksp1Click",       "Znovu1Click",
                            "Koprova1Click",      "Vybra1Click",
                            "Vloi1Click",         "Oznaivetko1Click",
                            "Njs1Click",          "Nahradi1Click",
                            "al1Click",           "Prejsna1Click",
                            "SpeedButton17Click", "Novmiestnos1Click",
                            "SpeedButton9Click",  "Otvormiestnos1Click",
                            "SpeedButton10Click", "Ulomiestnos1Click",
                            "SpeedButton7Click",  "Ulomiestnosako1Click",
                            "SpeedButton12Click", "Tlai2Click",
                            "SpeedButton13Click", "SpeedButton14Click",
                            "SpeedButton25Click", "SpeedButton27Click",
                            "SpeedButton26Click", "SpeedButton15Click",
                            "SpeedButton19Click", "SpeedButton18Click",
                            "istimiestnos1Click", "SpeedButton4Click",
                            "SpeedButton20Click", "SpeedButton6Click",
                            "Krokova1Click",      "SpeedButton28Click",
                            "Kroksp2Click",       "SpeedButton5Click",
                            "SpeedButton11Click", "Editor2Click",
                            "Prostredie1Click",   "Otvorinpovedu1Click",
                            "Tipyatriky1Click",   "Oprograme1Click",
                            "SpeedButton8Click",  "Vyistihlsenia1Click"};
  // indexOfSlot takes a full signature, hence the appended "()"; it gives -1 when the name is not
  // a slot of the form, including a plain member function of that name.
  for (const char* handler : handlers)
    EXPECT_GE(Form->metaObject()->indexOfSlot((QByteArray(handler) + "()").constData()), 0)
        << handler;
}

// With no program running only Pause and Stop would do nothing; they are grey.
TEST_F(CommandsTest, EveryCommandButPauseAndStopIsEnabledWhenIdle) {
  // Names are looked up anywhere under the form, so menu actions and tool buttons share this list;
  // both have an "enabled" property, read generically.
  const char* enabled[] = {
      "Nov1",          "Otvori1",       "Uloi1",          "Uloiako1",       "Tlai1",
      "had1",          "Vzhadstrnky1",  "Koniec1",        "Kroksp1",        "Znovu1",
      "Koprova1",      "Vybra1",        "Vloi1",          "Oznaivetko1",    "Njs1",
      "Nahradi1",      "al1",           "Prejsna1",       "Spusti1",        "Spustirchlo1",
      "Krokova1",      "Tipyatriky1",   "SpeedButton4",   "SpeedButton20",  "SpeedButton6",
      "SpeedButton13", "SpeedButton14", "SpeedButton25",  "SpeedButton27",  "SpeedButton26",
      "SpeedButton15", "SpeedButton19", "SpeedButton18",  "istimiestnos1",  "Editor2",
      "Tlai2",         "SpeedButton12", "Prostredie1",    "Otvorinpovedu1", "Oprograme1",
      "SpeedButton8",  "Novmiestnos1",  "Otvormiestnos1", "Ulomiestnos1",   "Ulomiestnosako1",
      "SpeedButton17", "SpeedButton9",  "SpeedButton10",  "SpeedButton7"};
  for (const char* name : enabled) {
    auto* object = Form->findChild<QObject*>(name);
    // Stopping on a missing name keeps a renamed object from being read through a null pointer or
    // mistaken for a disabled one.
    ASSERT_NE(object, nullptr) << name;
    EXPECT_TRUE(object->property("enabled").toBool()) << name;
  }
  // Besides Pause and Stop in menu and button form, Kroksp2 and SpeedButton28 are also expected to
  // be disabled.
  for (const char* name :
       {"Pauza1", "Zastavi1", "SpeedButton5", "SpeedButton11", "Kroksp2", "SpeedButton28"}) {
    auto* object = Form->findChild<QObject*>(name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_FALSE(object->property("enabled").toBool()) << name;
  }
}

TEST_F(CommandsTest, MenuShortcutsAreNotEditorBindings) {
  // Each window-wide menu shortcut must have no binding in the editor's standard command set, so a
  // key pressed in the editor goes to the action alone.
  for (QAction* action : Form->findChildren<QAction*>()) {
    // The room's zoom keys work only while the room has the focus; the editor keeps its own.
    if (action->shortcut().isEmpty() || action->shortcutContext() != Qt::WindowShortcut) continue;
    // boundTo takes one combined key code, so only the first key of each sequence is compared.
    const int key = action->shortcut()[0].toCombined();
    EXPECT_EQ(Form->Editor()->standardCommands()->boundTo(key), nullptr)
        << action->shortcut().toString().toStdString();
  }
}

// Each listed key must stay bound, to exactly that command, so the editor keeps other keys for
// copy, paste, cut, undo and redo beside the menu's; Ctrl+Y here deletes a line and is not redo.
TEST_F(CommandsTest, EditorKeepsItsOtherKeysForTheSameCommands) {
  using C = QsciCommand;
  const std::pair<QKeyCombination, C::Command> keys[] = {
      {Qt::CTRL | Qt::Key_Insert, C::SelectionCopy},
      {Qt::SHIFT | Qt::Key_Insert, C::Paste},
      {Qt::SHIFT | Qt::Key_Delete, C::SelectionCut},
      {Qt::ALT | Qt::Key_Backspace, C::Undo},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, C::Redo},
      {Qt::ALT | Qt::SHIFT | Qt::Key_Backspace, C::Redo},
      {Qt::CTRL | Qt::Key_Y, C::LineDelete},
      {Qt::CTRL | Qt::Key_T, C::DeleteWordRight},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Y, C::DeleteLineRight},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_I, C::Tab},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_U, C::Backtab},
      {Qt::CTRL | Qt::Key_PageUp, C::StutteredPageUp},
      {Qt::CTRL | Qt::Key_PageDown, C::StutteredPageDown},
      {QKeyCombination(Qt::Key_Insert), C::EditToggleOvertype},
  };
  for (const auto& [key, command] : keys) {
    QsciCommand* bound = Form->Editor()->standardCommands()->boundTo(key.toCombined());
    // Stopping on a null binding keeps bound->command() from dereferencing null.
    ASSERT_NE(bound, nullptr) << QKeySequence(key).toString().toStdString();
    EXPECT_EQ(bound->command(), command) << QKeySequence(key).toString().toStdString();
  }
}

// Keys go to the editor widget, and reach the window's actions only through Qt's shortcut
// handling, which needs the window active; hence the wait and the explicit focus.
TEST_F(CommandsTest, MenuShortcutsReachTheMenuWhileTheEditorHasTheFocus) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Form->Editor()->setFocus();
  QTest::keyClicks(Form->Editor(), "KROK");
  // The typed text leaves the editor modified, which is what makes Ctrl+N and Ctrl+O ask their
  // Confirm question.
  ASSERT_TRUE(Form->Editor()->isModified());

  // Ctrl+N starts a new program (not the editor's own line insertion).
  Dialogs->Answers = {TAnswer::Cancel};
  QTest::keyClick(Form->Editor(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Dialogs->Kinds(), QStringList{"Confirm"});
  EXPECT_EQ(Form->Editor()->text(), "KROK");

  // Ctrl+O opens, Ctrl+S and F12 save.
  Dialogs->Calls.clear();
  Dialogs->Answers = {TAnswer::Cancel};
  QTest::keyClick(Form->Editor(), Qt::Key_O, Qt::ControlModifier);
  // Ctrl+O asked and was cancelled; Ctrl+S and F12 on the unnamed program each open the Save
  // dialog, and the empty names cancel both, so three calls are recorded and nothing is written.
  Dialogs->FileNames = {"", ""};
  QTest::keyClick(Form->Editor(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(Form->Editor(), Qt::Key_F12);
  EXPECT_EQ(Dialogs->Kinds(), (QStringList{"Confirm", "Save", "Save"}));

  // Ctrl+A, Ctrl+X, Ctrl+V and Ctrl+Z go through the menu's editor commands.
  QTest::keyClick(Form->Editor(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Form->Editor()->selectedText(), "KROK");
  QTest::keyClick(Form->Editor(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Form->Editor()->text(), "");
  QTest::keyClick(Form->Editor(), Qt::Key_V, Qt::ControlModifier);
  // Pasting twice shows the cut text reached the clipboard; the single Ctrl+Z then removes only
  // the last paste, leaving one "KROK".
  QTest::keyClick(Form->Editor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Form->Editor()->text(), "KROKKROK");
  QTest::keyClick(Form->Editor(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form->Editor()->text(), "KROK");
}

// Cancel to the close question leaves the window up; No closes it without saving.
TEST_F(CommandsTest, KoniecClosesThroughTheCloseQuestion) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->Editor()->setText("KROK");
  Form->Editor()->setModified(true);
  Dialogs->Answers = {TAnswer::Cancel};
  Form->findChild<QAction*>("Koniec1")->trigger();
  EXPECT_TRUE(Form->isVisible());
  Dialogs->Answers = {TAnswer::No};
  Form->findChild<QAction*>("Koniec1")->trigger();
  EXPECT_FALSE(Form->isVisible());
}

// Runs one key in an editor holding text with the caret at (line, column).
struct TKeyCase {
  // Name labels the failure message of its case.
  const char* Name;
  QString Text;
  int Line, Column;
  // Key carries both the key and its modifiers; the loop splits them for QTest::keyClick.
  QKeyCombination Key;
  QString Expected;
};

TEST_F(CommandsTest, EditorKeyBindings) {
  const TKeyCase cases[] = {
      {"Ctrl+Y deletes the line", "KROK\nVLAVO\nVPRAVO", 1, 2, Qt::CTRL | Qt::Key_Y,
       "KROK\nVPRAVO"},
      {"Ctrl+T deletes the word after the caret", "KROK VLAVO", 0, 0, Qt::CTRL | Qt::Key_T,
       "VLAVO"},
      {"Ctrl+Shift+Y deletes to the end of the line", "KROK VLAVO\nX", 0, 4,
       Qt::CTRL | Qt::SHIFT | Qt::Key_Y, "KROK\nX"},
      {"Ctrl+Backspace deletes the word before", "KROK VLAVO", 0, 10, Qt::CTRL | Qt::Key_Backspace,
       "KROK "},
      {"Ctrl+M breaks the line", "KROKVLAVO", 0, 4, Qt::CTRL | Qt::Key_M, "KROK\nVLAVO"},
      {"Enter breaks the line", "KROKVLAVO", 0, 4, QKeyCombination(Qt::Key_Return), "KROK\nVLAVO"},
      {"Shift+Backspace deletes a character", "KROK", 0, 4, Qt::SHIFT | Qt::Key_Backspace, "KRO"},
      {"Tab is typed into the text", "KROK", 0, 0, QKeyCombination(Qt::Key_Tab), "\tKROK"},
  };
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Form->Editor()->setFocus();
  // Each case resets text and caret, so no case depends on another's edits. Example: Ctrl+Shift+Y
  // at (0,4) in "KROK VLAVO\nX" removes " VLAVO" and leaves "KROK\nX".
  for (const TKeyCase& c : cases) {
    Form->Editor()->setText(c.Text);
    Form->Editor()->setCursorPosition(c.Line, c.Column);
    QTest::keyClick(Form->Editor(), c.Key.key(), c.Key.keyboardModifiers());
    EXPECT_EQ(Form->Editor()->text(), c.Expected) << c.Name;
  }
}

TEST_F(CommandsTest, EditorUndoRedoKeys) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Form->Editor()->setFocus();
  // Alt+Backspace undoes the typed A and Ctrl+Shift+Z redoes it; then Ctrl+Z undoes and
  // Alt+Shift+Backspace redoes, so ending at "A" shows both redo keys work.
  QTest::keyClicks(Form->Editor(), "A");
  QTest::keyClick(Form->Editor(), Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(Form->Editor()->text(), "");
  QTest::keyClick(Form->Editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form->Editor()->text(), "A");
  QTest::keyClick(Form->Editor(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(Form->Editor(), Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form->Editor()->text(), "A");
}

TEST_F(CommandsTest, BookmarksSelectionModesAndBrackets) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Form->Editor()->setFocus();
  Form->Editor()->setText("KROK\nOPAKUJ 2 KRAT (\nVLAVO\n)");
  Form->Editor()->setCursorPosition(2, 3);
  QTest::keyClick(Form->Editor(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form->Editor()->markersAtLine(2) & (1 << 3), 1 << 3);
  Form->Editor()->setCursorPosition(0, 0);
  // From (0,0), Ctrl+3 jumps to that bookmark and restores its column too: (2,3), not only the
  // line.
  QTest::keyClick(Form->Editor(), Qt::Key_3, Qt::ControlModifier);
  int line = -1, column = -1;
  Form->Editor()->getCursorPosition(&line, &column);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 3);
  // Setting it again on its own line clears it.
  QTest::keyClick(Form->Editor(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form->Editor()->markersAtLine(2), 0u);

  // The mode is read straight from Scintilla by message.
  auto mode = [&] {
    return Form->Editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONMODE);
  };
  // Ctrl+Shift+C, L and N switch to rectangle, line and stream selection; ending on stream leaves
  // the editor in Scintilla's default mode.
  QTest::keyClick(Form->Editor(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(mode(), QsciScintillaBase::SC_SEL_RECTANGLE);
  QTest::keyClick(Form->Editor(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(mode(), QsciScintillaBase::SC_SEL_LINES);
  QTest::keyClick(Form->Editor(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(mode(), QsciScintillaBase::SC_SEL_STREAM);

  Form->Editor()->setCursorPosition(1, 14);
  QTest::keyClick(Form->Editor(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  Form->Editor()->getCursorPosition(&line, &column);
  EXPECT_EQ(line, 3);
}

}  // namespace
