// The language's words in one table: the compiler, the interpreter, the program browser,
// the editor's word list and the highlighter all read it, so a word is added or renamed
// in one place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The run-time kind of a node, precomputed from its Command when the compiler makes the
// node, so that the interpreter need not compare strings. Command keeps its text.
enum class TZubal_Kind : std::uint8_t {
  Call,  // any word that is not a statement word: a call of a user command
  Program,
  Krok,
  Vlavo,
  Vpravo,
  Poloz,
  Zober,
  Oznac,
  Odznac,
  Skonci,
  Rychlo,
  Pomaly,
  Pip,
  Cakaj,
  Pravda,
  Nepravda,
  Opakuj,
  Kym,
  Ak,
  Prikaz,
  Podmienka,
};

// What a word does in a program.
enum class TZubal_WordRole : std::uint8_t {
  Statement,  // begins a statement; Kind is the node it compiles to
  Library,    // POUZI: opens a block of libraries (replaced before the compiler runs)
  Part,       // stands inside a statement: JE, NIE, TAK, INAK, ROB, KRAT
  Sensor,     // a built-in condition; Sensor says which
};

// The built-in conditions, answered by the robot's sensors.
enum class TZubal_Sensor : std::uint8_t {
  None,
  Stena,
  Volno,
  Tehla,
  Znacka,
  Sever,
  Vychod,
  Juh,
  Zapad
};

struct TZubal_Word {
  std::string_view Text;  // in capitals, as the compiler sees it
  TZubal_WordRole Role;
  TZubal_Kind Kind;      // for statements; Call otherwise
  TZubal_Sensor Sensor;  // for sensors; None otherwise
  bool Reserved;         // coloured as a reserved word by the highlighter
  // The editor's word list shows the words of groups 1, 2, ... in table order, a blank
  // entry between groups; 0: not in the list.
  std::uint8_t ListGroup;
  // Its place (1, 2, ...) among the program browser's basic commands; 0: not there.
  std::uint8_t BrowserPlace;
};

// The words that code names by their text rather than finding them by kind: the parts of
// AK, KYM and OPAKUJ and the library word. The table's rows are made of these.
inline constexpr std::string_view kZubalWordJe = "JE";
inline constexpr std::string_view kZubalWordNie = "NIE";
inline constexpr std::string_view kZubalWordTak = "TAK";
inline constexpr std::string_view kZubalWordInak = "INAK";
inline constexpr std::string_view kZubalWordRob = "ROB";
inline constexpr std::string_view kZubalWordKrat = "KRAT";
inline constexpr std::string_view kZubalWordPouzi = "POUZI";

// Whether a condition's sense, as the compiler keeps it (JE, or NIE and the word after
// it), is NIE JE, the negated one. Any other word after NIE does not negate.
inline bool ZubalIsNegatedSense(std::string_view sense) {
  return sense.size() == kZubalWordNie.size() + 1 + kZubalWordJe.size() &&
         sense.starts_with(kZubalWordNie) && sense[kZubalWordNie.size()] == ' ' &&
         sense.ends_with(kZubalWordJe);
}

// Every word, in the order of the editor's word list (words not in the list last).
std::span<const TZubal_Word> ZubalWords();

// The word `text` (exactly, in capitals) of the given role; nil when it is none. Costs a
// few comparisons of words of the same length, so the compiler calls it for every word.
const TZubal_Word* ZubalFindWord(std::string_view text, TZubal_WordRole role);

// The sensor named `text`, or None for any other name (a user condition's).
TZubal_Sensor ZubalSensorOf(std::string_view text);
