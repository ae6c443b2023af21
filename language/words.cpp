#include "language/words.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace {

using R = TZubal_WordRole;
using K = TZubal_Kind;
using S = TZubal_Sensor;

// clang-format off
constexpr TZubal_Word kWords[] = {
  // text, role, kind, sensor, reserved, word-list group, browser place
  {"KROK",           R::Statement, K::Krok,      S::None,   false, 1,  1},
  {"VLAVO",          R::Statement, K::Vlavo,     S::None,   false, 1,  2},
  {"VPRAVO",         R::Statement, K::Vpravo,    S::None,   false, 1,  3},
  {"POLOZ",          R::Statement, K::Poloz,     S::None,   false, 1,  4},
  {"ZOBER",          R::Statement, K::Zober,     S::None,   false, 1,  5},
  {"OZNAC",          R::Statement, K::Oznac,     S::None,   false, 1,  6},
  {"ODZNAC",         R::Statement, K::Odznac,    S::None,   false, 1,  7},
  {"OPAKUJ",         R::Statement, K::Opakuj,    S::None,   true,  2,  8},
  {"AK",             R::Statement, K::Ak,        S::None,   true,  2, 10},
  {"KYM",            R::Statement, K::Kym,       S::None,   true,  2,  9},
  {"POMALY",         R::Statement, K::Pomaly,    S::None,   true,  3, 11},
  {"RYCHLO",         R::Statement, K::Rychlo,    S::None,   true,  3, 12},
  {"SKONCI",         R::Statement, K::Skonci,    S::None,   false, 3,  0},
  {"TEHLA",          R::Sensor,    K::Call,      S::Tehla,  false, 4,  0},
  {"VOLNO",          R::Sensor,    K::Call,      S::Volno,  false, 4,  0},
  {"STENA",          R::Sensor,    K::Call,      S::Stena,  false, 4,  0},
  {"SEVER",          R::Sensor,    K::Call,      S::Sever,  false, 4,  0},
  {"ZAPAD",          R::Sensor,    K::Call,      S::Zapad,  false, 4,  0},
  {"JUH",            R::Sensor,    K::Call,      S::Juh,    false, 4,  0},
  {"VYCHOD",         R::Sensor,    K::Call,      S::Vychod, false, 4,  0},
  {"ZNACKA",         R::Sensor,    K::Call,      S::Znacka, false, 0,  0},
  {"PRIKAZ",         R::Statement, K::Prikaz,    S::None,   true,  5,  0},
  {"PODMIENKA",      R::Statement, K::Podmienka, S::None,   true,  5,  0},
  {"PIP",            R::Statement, K::Pip,       S::None,   false, 0,  0},
  {"CAKAJ",          R::Statement, K::Cakaj,     S::None,   false, 0,  0},
  {"PRAVDA",         R::Statement, K::Pravda,    S::None,   true,  0,  0},
  {"NEPRAVDA",       R::Statement, K::Nepravda,  S::None,   true,  0,  0},
  {kZubalWordPouzi,  R::Library,   K::Call,      S::None,   true,  0,  0},
  {kZubalWordJe,     R::Part,      K::Call,      S::None,   true,  0,  0},
  {kZubalWordNie,    R::Part,      K::Call,      S::None,   true,  0,  0},
  {kZubalWordTak,    R::Part,      K::Call,      S::None,   true,  0,  0},
  {kZubalWordInak,   R::Part,      K::Call,      S::None,   true,  0,  0},
  {kZubalWordRob,    R::Part,      K::Call,      S::None,   true,  0,  0},
  {kZubalWordKrat,   R::Part,      K::Call,      S::None,   true,  0,  0},
};
// clang-format on

constexpr std::size_t kLongest = 9;
constexpr std::size_t kRoles = 4;
constexpr std::size_t kPerBucket = 12;

// The words by role and length (indices into kWords, -1 after the last), so that a look-up
// compares only words of its own length. Made at compile time: no guard, no allocation.
struct TIndex {
  std::array<std::array<std::array<std::int8_t, kPerBucket>, kLongest + 1>, kRoles> Rows{};
};

constexpr TIndex MakeIndex() {
  TIndex index{};
  for (auto& role : index.Rows)
    for (auto& bucket : role) bucket.fill(-1);
  for (std::size_t i = 0; i < std::size(kWords); ++i) {
    auto& bucket = index.Rows[static_cast<std::size_t>(kWords[i].Role)][kWords[i].Text.size()];
    std::size_t slot = 0;
    while (bucket[slot] >= 0) ++slot;  // a bucket that overflows fails to compile
    bucket[slot] = static_cast<std::int8_t>(i);
  }
  return index;
}

constexpr TIndex kIndex = MakeIndex();

}  // namespace

std::span<const TZubal_Word> ZubalWords() {
  return kWords;
}

const TZubal_Word* ZubalFindWord(std::string_view text, TZubal_WordRole role) {
  if (text.empty() || text.size() > kLongest) return nullptr;
  // The interpreter asks for every condition it tests: the first letter rules out nearly
  // every other word, and the short rest is compared in line rather than by a library call.
  for (const std::int8_t i : kIndex.Rows[static_cast<std::size_t>(role)][text.size()]) {
    if (i < 0) break;
    const char* word = kWords[i].Text.data();
    if (word[0] != text[0]) continue;
    std::size_t k = 1;
    while (k < text.size() && word[k] == text[k]) ++k;
    if (k == text.size()) return &kWords[i];
  }
  return nullptr;
}

TZubal_Sensor ZubalSensorOf(std::string_view text) {
  const TZubal_Word* w = ZubalFindWord(text, TZubal_WordRole::Sensor);
  return w != nullptr ? w->Sensor : TZubal_Sensor::None;
}
