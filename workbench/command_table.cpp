/*
 * Holds every command of the window as one row of a constant table, in menu and bar order, and
 * looks rows up by id. A row describes a menu item (title, caption, object name, short-cut,
 * handler) and a tool button (bar, object name, hint, text or icon, handler), plus whether a
 * separator or divider follows. A null menu leaves a button alone, as for TurnLeft; B::None leaves
 * a menu item alone, as for Quit. Handlers are TForm1 member pointers, which is why the main
 * form's header is included. CommandTable hands out all rows and CommandRow finds one.
 */
#include "workbench/command_table.h"

#include <cstdlib>

#include "workbench/main_form.h"

namespace {

using B = TToolBarKind;
using I = TToolIcon;
using F = TForm1;
using C = TCommandId;
// Qt::Key_unknown with no modifier is also what a default QKeyCombination holds, so a row without
// a short-cut carries the same value an empty combination would. Undo has Ctrl+Z, while Redo, the
// room items and the class items all take this value.
constexpr QKeyCombination kNoKey = QKeyCombination(Qt::Key_unknown);

// clang-format off
const TCommandRow kCommands[] = {
  // id, menu, caption, item, key, menu handler, bar, button, hint, text, icon, button handler, separator, divider
  {C::NewProgram, "&Subor", "&Nový", "Nov1", Qt::CTRL | Qt::Key_N, &F::SpeedButton16Click, B::Program, "SpeedButton16", "Nový program", nullptr, I::NewProgram, &F::SpeedButton16Click, false, false},
  {C::OpenProgram, "&Subor", "&Otvoriť", "Otvori1", Qt::CTRL | Qt::Key_O, &F::SpeedButton1Click, B::Program, "SpeedButton1", "Otvoriť program", nullptr, I::OpenProgram, &F::SpeedButton1Click, false, false},
  {C::SaveProgram, "&Subor", "&Uložiť", "Uloi1", Qt::CTRL | Qt::Key_S, &F::SpeedButton2Click, B::Program, "SpeedButton2", "Uložiť program", nullptr, I::SaveProgram, &F::SpeedButton2Click, false, false},
  {C::SaveProgramAs, "&Subor", "U&ložiť ako", "Uloiako1", QKeyCombination(Qt::Key_F12), &F::SpeedButton3Click, B::Program, "SpeedButton3", "Uložiť program ako...", nullptr, I::SaveProgramAs, &F::SpeedButton3Click, true, true},
  {C::PrintProgram, "&Subor", "&Tlačiť", "Tlai1", Qt::CTRL | Qt::Key_P, &F::Tlai1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::PrintPreview, "&Subor", "Náhľad", "had1", kNoKey, &F::had1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::PageSetup, "&Subor", "Vzhľad stránky", "Vzhadstrnky1", kNoKey, &F::Vzhadstrnky1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false},
  {C::Quit, "&Subor", "&Koniec", "Koniec1", kNoKey, &F::Koniec1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::Undo, "&Editor", "Krok späť", "Kroksp1", Qt::CTRL | Qt::Key_Z, &F::Kroksp1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::Redo, "&Editor", "Znovu", "Znovu1", kNoKey, &F::Znovu1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false},
  {C::Copy, "&Editor", "Kopírovať", "Koprova1", Qt::CTRL | Qt::Key_C, &F::Koprova1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::Cut, "&Editor", "Vybrať", "Vybra1", Qt::CTRL | Qt::Key_X, &F::Vybra1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::Paste, "&Editor", "Vložiť", "Vloi1", Qt::CTRL | Qt::Key_V, &F::Vloi1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::SelectAll, "&Editor", "Označiť všetko", "Oznaivetko1", Qt::CTRL | Qt::Key_A, &F::Oznaivetko1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false},
  {C::Find, "&Editor", "Nájsť", "Njs1", Qt::CTRL | Qt::Key_F, &F::Njs1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::Replace, "&Editor", "Nahradiť", "Nahradi1", Qt::CTRL | Qt::Key_R, &F::Nahradi1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::FindNext, "&Editor", "Ďalší", "al1", QKeyCombination(Qt::Key_F3), &F::al1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::GoToLine, "&Editor", "Prejsť na", "Prejsna1", Qt::CTRL | Qt::Key_G, &F::Prejsna1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::NewRoom, "&Pohľad", "Nová miestnosť", "Novmiestnos1", kNoKey, &F::Novmiestnos1Click, B::Room, "SpeedButton17", "Nová miestnosť", nullptr, I::NewRoom, &F::SpeedButton17Click, false, false},
  {C::OpenRoom, "&Pohľad", "Otvor miestnosť...", "Otvormiestnos1", kNoKey, &F::Otvormiestnos1Click, B::Room, "SpeedButton9", "Načítať miestnosť", nullptr, I::OpenRoom, &F::SpeedButton9Click, false, false},
  {C::SaveRoom, "&Pohľad", "Ulož miestnosť", "Ulomiestnos1", kNoKey, &F::Ulomiestnos1Click, B::Room, "SpeedButton10", "Uložiť miestnosť", nullptr, I::SaveRoom, &F::SpeedButton10Click, false, false},
  {C::SaveRoomAs, "&Pohľad", "Ulož miestnosť ako...", "Ulomiestnosako1", kNoKey, &F::Ulomiestnosako1Click, B::Room, "SpeedButton7", "Uložiť miestnosť ako...", nullptr, I::SaveRoomAs, &F::SpeedButton7Click, true, false},
  {C::PrintRoom, "&Pohľad", "Tlačiť", "Tlai2", kNoKey, &F::Tlai2Click, B::Room, "SpeedButton12", "Vytlačiť miestnosť", nullptr, I::PrintRoom, &F::SpeedButton12Click, true, true},
  {C::TurnLeft, nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton13", "Vľavo", nullptr, I::TurnLeft, &F::SpeedButton13Click, false, false},
  {C::StepForward, nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton14", "Krok", nullptr, I::StepForward, &F::SpeedButton14Click, false, false},
  {C::TurnRight, nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton25", "Vpravo", nullptr, I::TurnRight, &F::SpeedButton25Click, false, false},
  {C::PutBrick, nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton27", "Polož tehlu", "P", I::None, &F::SpeedButton27Click, false, false},
  {C::TakeBrick, nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton26", "Zober tehlu", "Z", I::None, &F::SpeedButton26Click, false, false},
  {C::Mark, nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton15", "Označ", "O", I::None, &F::SpeedButton15Click, false, false},
  {C::Unmark, nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton19", "Odznač", nullptr, I::Unmark, &F::SpeedButton19Click, false, false},
  {C::ClearRoom, "&Pohľad", "Čistiť miestnosť", "istimiestnos1", kNoKey, &F::istimiestnos1Click, B::Room, "SpeedButton18", "Čisti miestnosť", "Č", I::None, &F::SpeedButton18Click, false, false},
  {C::Run, "Sp&ustiť", "Spustiť", "Spusti1", QKeyCombination(Qt::Key_F9), &F::SpeedButton4Click, B::Program, "SpeedButton4", "Spustiť program", nullptr, I::Run, &F::SpeedButton4Click, false, false},
  {C::FastRun, "Sp&ustiť", "Spustiť rýchlo", "Spustirchlo1", Qt::SHIFT | Qt::Key_F9, &F::SpeedButton20Click, B::Program, "SpeedButton20", "Rýchlo spustiť program", nullptr, I::FastRun, &F::SpeedButton20Click, false, false},
  {C::Step, "Sp&ustiť", "Krokovať", "Krokova1", QKeyCombination(Qt::Key_F7), &F::Krokova1Click, B::Program, "SpeedButton6", "Krokovať program", nullptr, I::Step, &F::SpeedButton6Click, false, false},
  {C::StepBack, "Sp&ustiť", "Krok dozadu", "Kroksp2", Qt::SHIFT | Qt::Key_F7, &F::Kroksp2Click, B::Program, "SpeedButton28", "Krok dozadu", nullptr, I::StepBack, &F::SpeedButton28Click, false, false},
  {C::Pause, "Sp&ustiť", "Pauza", "Pauza1", QKeyCombination(Qt::Key_F2), &F::SpeedButton5Click, B::Program, "SpeedButton5", "Pauza", nullptr, I::Pause, &F::SpeedButton5Click, true, false},
  {C::Stop, "Sp&ustiť", "Zastaviť", "Zastavi1", Qt::CTRL | Qt::Key_F2, &F::SpeedButton11Click, B::Program, "SpeedButton11", "Stop", nullptr, I::Stop, &F::SpeedButton11Click, false, true},
  {C::JoinClass, "Trieda", "Prihlásiť sa do triedy…", "Prihlasitsadotriedy1", kNoKey, &F::Prihlasitsadotriedy1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::ClassTasks, "Trieda", "Úlohy triedy…", "Ulohytriedy1", kNoKey, &F::Ulohytriedy1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::HandIn, "Trieda", "Skontrolovať a odovzdať", "Odovzdat1", kNoKey, &F::Odovzdat1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false},
  {C::LeaveClass, "Trieda", "Odhlásiť sa z triedy", "Odhlasitsaztriedy1", kNoKey, &F::Odhlasitsaztriedy1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::EditorSettings, "Nastavenia", "Editor", "Editor2", kNoKey, &F::Editor2Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::Settings, "Nastavenia", "Prostredie", "Prostredie1", kNoKey, &F::Prostredie1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::Help, "&Nápoveda", "Otvoriť nápovedu", "Otvorinpovedu1", QKeyCombination(Qt::Key_F1), &F::Otvorinpovedu1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::Tips, "&Nápoveda", "Tipy a triky", "Tipyatriky1", kNoKey, &F::Tipyatriky1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false},
  {C::About, "&Nápoveda", "O programe", "Oprograme1", kNoKey, &F::Oprograme1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {C::RefreshBrowser, nullptr, nullptr, nullptr, kNoKey, nullptr, B::Browser, "SpeedButton8", "Obnoviť pohľad na program", nullptr, I::Refresh, &F::SpeedButton8Click, false, false},
};
// clang-format on

}  // namespace

// Returns the constant array as a span over its static storage, so the view stays valid for the
// program's life and no row is copied. The menu and button handlers of one command may differ:
// NewRoom's item runs Novmiestnos1Click and its button SpeedButton17Click, while Run's item and
// button both run SpeedButton4Click. A button with I::None shows ButtonText instead, as PutBrick
// shows P. SaveProgramAs sets both SeparatorAfter and DividerAfter, ending its group in the menu
// and on the program bar. Rows of one menu need not be adjacent: ClearRoom joins "&Pohľad" after
// button-only rows.
std::span<const TCommandRow> CommandTable() {
  return kCommands;
}

// Scans the rows in order and returns the first whose id matches. It does not rely on the rows
// following TCommandId's order, though they do, so the table can be reordered without breaking a
// lookup. Each call costs one pass over the table. A second row with the same id would never be
// returned here.
const TCommandRow& CommandRow(TCommandId id) {
  for (const TCommandRow& row : kCommands) {
    // Ends the program rather than throwing or returning a default row, because the function
    // returns a reference and has no row to refer to.
    if (row.Id == id) return row;
  }
  // The table test sees every id in the table; reaching this is a fault of the table.
  std::abort();
}
