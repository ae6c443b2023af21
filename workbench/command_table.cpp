#include "workbench/command_table.h"

#include "workbench/main_form.h"

namespace {

using B = TToolBarKind;
using I = TToolIcon;
using F = TForm1;
constexpr QKeyCombination kNoKey = QKeyCombination(Qt::Key_unknown);

// clang-format off
const TCommandRow kCommands[] = {
  // menu, caption, item, key, menu handler, bar, button, hint, text, icon, button handler, separator, divider
  {"&Subor", "&Nový", "Nov1", Qt::CTRL | Qt::Key_N, &F::SpeedButton16Click, B::Program, "SpeedButton16", "Nový program", nullptr, I::NewProgram, &F::SpeedButton16Click, false, false},
  {"&Subor", "&Otvoriť", "Otvori1", Qt::CTRL | Qt::Key_O, &F::SpeedButton1Click, B::Program, "SpeedButton1", "Otvoriť program", nullptr, I::OpenProgram, &F::SpeedButton1Click, false, false},
  {"&Subor", "&Uložiť", "Uloi1", Qt::CTRL | Qt::Key_S, &F::SpeedButton2Click, B::Program, "SpeedButton2", "Uložiť program", nullptr, I::SaveProgram, &F::SpeedButton2Click, false, false},
  {"&Subor", "U&ložiť ako", "Uloiako1", QKeyCombination(Qt::Key_F12), &F::SpeedButton3Click, B::Program, "SpeedButton3", "Uložiť program ako...", nullptr, I::SaveProgramAs, &F::SpeedButton3Click, true, true},
  {"&Subor", "&Tlačiť", "Tlai1", Qt::CTRL | Qt::Key_P, &F::Tlai1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Subor", "Náhľad", "had1", kNoKey, &F::had1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Subor", "Vzhľad stránky", "Vzhadstrnky1", kNoKey, &F::Vzhadstrnky1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false},
  {"&Subor", "&Koniec", "Koniec1", kNoKey, &F::Koniec1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Editor", "Krok späť", "Kroksp1", Qt::CTRL | Qt::Key_Z, &F::Kroksp1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Editor", "Znovu", "Znovu1", kNoKey, &F::Znovu1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false},
  {"&Editor", "Kopírovať", "Koprova1", Qt::CTRL | Qt::Key_C, &F::Koprova1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Editor", "Vybrať", "Vybra1", Qt::CTRL | Qt::Key_X, &F::Vybra1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Editor", "Vložiť", "Vloi1", Qt::CTRL | Qt::Key_V, &F::Vloi1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Editor", "Označiť všetko", "Oznaivetko1", Qt::CTRL | Qt::Key_A, &F::Oznaivetko1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false},
  {"&Editor", "Nájsť", "Njs1", Qt::CTRL | Qt::Key_F, &F::Njs1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Editor", "Nahradiť", "Nahradi1", Qt::CTRL | Qt::Key_R, &F::Nahradi1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Editor", "Ďalší", "al1", QKeyCombination(Qt::Key_F3), &F::al1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Editor", "Prejsť na", "Prejsna1", Qt::CTRL | Qt::Key_G, &F::Prejsna1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Pohľad", "Nová miestnosť", "Novmiestnos1", kNoKey, &F::Novmiestnos1Click, B::Room, "SpeedButton17", "Nová miestnosť", nullptr, I::NewRoom, &F::SpeedButton17Click, false, false},
  {"&Pohľad", "Otvor miestnosť...", "Otvormiestnos1", kNoKey, &F::Otvormiestnos1Click, B::Room, "SpeedButton9", "Načítať miestnosť", nullptr, I::OpenRoom, &F::SpeedButton9Click, false, false},
  {"&Pohľad", "Ulož miestnosť", "Ulomiestnos1", kNoKey, &F::Ulomiestnos1Click, B::Room, "SpeedButton10", "Uložiť miestnosť", nullptr, I::SaveRoom, &F::SpeedButton10Click, false, false},
  {"&Pohľad", "Ulož miestnosť ako...", "Ulomiestnosako1", kNoKey, &F::Ulomiestnosako1Click, B::Room, "SpeedButton7", "Uložiť miestnosť ako...", nullptr, I::SaveRoomAs, &F::SpeedButton7Click, true, false},
  {"&Pohľad", "Tlačiť", "Tlai2", kNoKey, &F::Tlai2Click, B::Room, "SpeedButton12", "Vytlačiť miestnosť", nullptr, I::PrintRoom, &F::SpeedButton12Click, true, true},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton13", "Vľavo", nullptr, I::TurnLeft, &F::SpeedButton13Click, false, false},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton14", "Krok", nullptr, I::StepForward, &F::SpeedButton14Click, false, false},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton25", "Vpravo", nullptr, I::TurnRight, &F::SpeedButton25Click, false, false},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton27", "Polož tehlu", "P", I::None, &F::SpeedButton27Click, false, false},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton26", "Zober tehlu", "Z", I::None, &F::SpeedButton26Click, false, false},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton15", "Označ", "O", I::None, &F::SpeedButton15Click, false, false},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton19", "Odznač", nullptr, I::Unmark, &F::SpeedButton19Click, false, false},
  {"&Pohľad", "Čistiť miestnosť", "istimiestnos1", kNoKey, &F::istimiestnos1Click, B::Room, "SpeedButton18", "Čisti miestnosť", "Č", I::None, &F::SpeedButton18Click, false, false},
  {"Sp&ustiť", "Spustiť", "Spusti1", QKeyCombination(Qt::Key_F9), &F::SpeedButton4Click, B::Program, "SpeedButton4", "Spustiť program", nullptr, I::Run, &F::SpeedButton4Click, false, false},
  {"Sp&ustiť", "Spustiť rýchlo", "Spustirchlo1", Qt::SHIFT | Qt::Key_F9, &F::SpeedButton20Click, B::Program, "SpeedButton20", "Rýchlo spustiť program", nullptr, I::FastRun, &F::SpeedButton20Click, false, false},
  {"Sp&ustiť", "Krokovať", "Krokova1", QKeyCombination(Qt::Key_F7), &F::Krokova1Click, B::Program, "SpeedButton6", "Krokovať program", nullptr, I::Step, &F::SpeedButton6Click, false, false},
  {"Sp&ustiť", "Krok dozadu", "Kroksp2", Qt::SHIFT | Qt::Key_F7, &F::Kroksp2Click, B::Program, "SpeedButton28", "Krok dozadu", nullptr, I::StepBack, &F::SpeedButton28Click, false, false},
  {"Sp&ustiť", "Pauza", "Pauza1", QKeyCombination(Qt::Key_F2), &F::SpeedButton5Click, B::Program, "SpeedButton5", "Pauza", nullptr, I::Pause, &F::SpeedButton5Click, true, false},
  {"Sp&ustiť", "Zastaviť", "Zastavi1", Qt::CTRL | Qt::Key_F2, &F::SpeedButton11Click, B::Program, "SpeedButton11", "Stop", nullptr, I::Stop, &F::SpeedButton11Click, false, true},
  {"Nastavenia", "Editor", "Editor2", kNoKey, &F::Editor2Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"Nastavenia", "Prostredie", "Prostredie1", kNoKey, &F::Prostredie1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Nápoveda", "Otvoriť nápovedu", "Otvorinpovedu1", QKeyCombination(Qt::Key_F1), &F::Otvorinpovedu1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {"&Nápoveda", "Tipy a triky", "Tipyatriky1", kNoKey, &F::Tipyatriky1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false},
  {"&Nápoveda", "O programe", "Oprograme1", kNoKey, &F::Oprograme1Click, B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Browser, "SpeedButton8", "Obnoviť pohľad na program", nullptr, I::Refresh, &F::SpeedButton8Click, false, false},
};
// clang-format on

}  // namespace

std::span<const TCommandRow> CommandTable() {
  return kCommands;
}
