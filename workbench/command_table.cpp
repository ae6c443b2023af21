#include "workbench/command_table.h"

namespace {

using B = TToolBarKind;
using I = TToolIcon;
constexpr QKeyCombination kNoKey = QKeyCombination(Qt::Key_unknown);

// clang-format off
const TCommandRow kCommands[] = {
  // menu, caption, item, key, menu handler, bar, button, hint, text, icon, button handler, separator, divider, available
  {"&Subor", "&Nový", "Nov1", Qt::CTRL | Qt::Key_N, "SpeedButton16Click", B::Program, "SpeedButton16", "Nový program", nullptr, I::NewProgram, "SpeedButton16Click", false, false, true},
  {"&Subor", "&Otvoriť", "Otvori1", Qt::CTRL | Qt::Key_O, "SpeedButton1Click", B::Program, "SpeedButton1", "Otvoriť program", nullptr, I::OpenProgram, "SpeedButton1Click", false, false, true},
  {"&Subor", "&Uložiť", "Uloi1", Qt::CTRL | Qt::Key_S, "SpeedButton2Click", B::Program, "SpeedButton2", "Uložiť program", nullptr, I::SaveProgram, "SpeedButton2Click", false, false, true},
  {"&Subor", "U&ložiť ako", "Uloiako1", QKeyCombination(Qt::Key_F12), "SpeedButton3Click", B::Program, "SpeedButton3", "Uložiť program ako...", nullptr, I::SaveProgramAs, "SpeedButton3Click", true, true, true},
  {"&Subor", "&Tlačiť", "Tlai1", Qt::CTRL | Qt::Key_P, "Tlai1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Subor", "Náhľad", "had1", kNoKey, "had1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Subor", "Vzhľad stránky", "Vzhadstrnky1", kNoKey, "Vzhadstrnky1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false, true},
  {"&Subor", "&Koniec", "Koniec1", kNoKey, "Koniec1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Editor", "Krok späť", "Kroksp1", Qt::CTRL | Qt::Key_Z, "Kroksp1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Editor", "Znovu", "Znovu1", kNoKey, "Znovu1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false, true},
  {"&Editor", "Kopírovať", "Koprova1", Qt::CTRL | Qt::Key_C, "Koprova1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Editor", "Vybrať", "Vybra1", Qt::CTRL | Qt::Key_X, "Vybra1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Editor", "Vložiť", "Vloi1", Qt::CTRL | Qt::Key_V, "Vloi1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Editor", "Označiť všetko", "Oznaivetko1", Qt::CTRL | Qt::Key_A, "Oznaivetko1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false, true},
  {"&Editor", "Nájsť", "Njs1", Qt::CTRL | Qt::Key_F, "Njs1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Editor", "Nahradiť", "Nahradi1", Qt::CTRL | Qt::Key_R, "Nahradi1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Editor", "Ďalší", "al1", QKeyCombination(Qt::Key_F3), "al1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Editor", "Prejsť na", "Prejsna1", Qt::CTRL | Qt::Key_G, "Prejsna1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Pohľad", "Nová miestnosť", "Novmiestnos1", kNoKey, "Novmiestnos1Click", B::Room, "SpeedButton17", "Nová miestnosť", nullptr, I::NewRoom, "SpeedButton17Click", false, false, true},
  {"&Pohľad", "Otvor miestnosť...", "Otvormiestnos1", kNoKey, "Otvormiestnos1Click", B::Room, "SpeedButton9", "Načítať miestnosť", nullptr, I::OpenRoom, "SpeedButton9Click", false, false, true},
  {"&Pohľad", "Ulož miestnosť", "Ulomiestnos1", kNoKey, "Ulomiestnos1Click", B::Room, "SpeedButton10", "Uložiť miestnosť", nullptr, I::SaveRoom, "SpeedButton10Click", false, false, true},
  {"&Pohľad", "Ulož miestnosť ako...", "Ulomiestnosako1", kNoKey, "Ulomiestnosako1Click", B::Room, "SpeedButton7", "Uložiť miestnosť ako...", nullptr, I::SaveRoomAs, "SpeedButton7Click", true, false, true},
  {"&Pohľad", "Tlačiť", "Tlai2", kNoKey, "Tlai2Click", B::Room, "SpeedButton12", "Vytlačiť miestnosť", nullptr, I::PrintRoom, "SpeedButton12Click", true, true, true},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton13", "Vľavo", nullptr, I::TurnLeft, "SpeedButton13Click", false, false, true},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton14", "Krok", nullptr, I::StepForward, "SpeedButton14Click", false, false, true},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton25", "Vpravo", nullptr, I::TurnRight, "SpeedButton25Click", false, false, true},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton27", "Polož tehlu", "P", I::None, "SpeedButton27Click", false, false, true},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton26", "Zober tehlu", "Z", I::None, "SpeedButton26Click", false, false, true},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton15", "Označ", "O", I::None, "SpeedButton15Click", false, false, true},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Room, "SpeedButton19", "Odznač", nullptr, I::Unmark, "SpeedButton19Click", false, false, true},
  {"&Pohľad", "Čistiť miestnosť", "istimiestnos1", kNoKey, "istimiestnos1Click", B::Room, "SpeedButton18", "Čisti miestnosť", "Č", I::None, "SpeedButton18Click", false, false, true},
  {"Sp&ustiť", "Spustiť", "Spusti1", QKeyCombination(Qt::Key_F9), "SpeedButton4Click", B::Program, "SpeedButton4", "Spustiť program", nullptr, I::Run, "SpeedButton4Click", false, false, true},
  {"Sp&ustiť", "Spustiť rýchlo", "Spustirchlo1", Qt::SHIFT | Qt::Key_F9, "SpeedButton20Click", B::Program, "SpeedButton20", "Rýchlo spustiť program", nullptr, I::FastRun, "SpeedButton20Click", false, false, true},
  {"Sp&ustiť", "Krokovať", "Krokova1", QKeyCombination(Qt::Key_F7), "Krokova1Click", B::Program, "SpeedButton6", "Krokovať program", nullptr, I::Step, "SpeedButton6Click", false, false, true},
  {"Sp&ustiť", "Pauza", "Pauza1", QKeyCombination(Qt::Key_F2), "SpeedButton5Click", B::Program, "SpeedButton5", "Pauza", nullptr, I::Pause, "SpeedButton5Click", true, false, true},
  {"Sp&ustiť", "Zastaviť", "Zastavi1", Qt::CTRL | Qt::Key_F2, "SpeedButton11Click", B::Program, "SpeedButton11", "Stop", nullptr, I::Stop, "SpeedButton11Click", false, true, true},
  {"Nastavenia", "Editor", "Editor2", kNoKey, "Editor2Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"Nastavenia", "Prostredie", "Prostredie1", kNoKey, "Prostredie1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Nápoveda", "Otvoriť nápovedu", "Otvorinpovedu1", QKeyCombination(Qt::Key_F1), "Otvorinpovedu1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {"&Nápoveda", "Tipy a triky", "Tipyatriky1", kNoKey, "Tipyatriky1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, true, false, true},
  {"&Nápoveda", "O programe", "Oprograme1", kNoKey, "Oprograme1Click", B::None, nullptr, nullptr, nullptr, I::None, nullptr, false, false, true},
  {nullptr, nullptr, nullptr, kNoKey, nullptr, B::Browser, "SpeedButton8", "Obnoviť pohľad na program", nullptr, I::Refresh, "SpeedButton8Click", false, false, true},
};
// clang-format on

}  // namespace

std::span<const TCommandRow> CommandTable() {
  return kCommands;
}
