// Slovak alphabetical order: each pair in order, and a class list sorted as a teacher reads it.
#include "tasks/slovak_collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Holds a pair of names in which before must sort strictly ahead of after. All strings are UTF-8
// except the lone 0xFF byte in the last case.
struct OrderCase {
  const char* name;
  const char* before;
  const char* after;
};

class SlovakOrder : public ::testing::TestWithParam<OrderCase> {};

// Checking both directions proves the order is strict, so a pair that compared equal would fail.
// Comparing the sort keys as well checks that they order the same way as ZubalSlovakLess.
TEST_P(SlovakOrder, BeforeComesFirst) {
  const OrderCase& c = GetParam();
  EXPECT_TRUE(ZubalSlovakLess(c.before, c.after));
  EXPECT_FALSE(ZubalSlovakLess(c.after, c.before));
  EXPECT_LT(ZubalSlovakSortKey(c.before), ZubalSlovakSortKey(c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SlovakOrder,
    ::testing::Values(
        OrderCase{"CaronAfterItsLetter", "Samuel", "Šimon"},
        OrderCase{"CaronBeforeTheNextLetter", "Šimon", "Tomáš"},
        OrderCase{"CaronAfterEveryWordOfItsLetter", "Szabó", "Šarlota"},
        OrderCase{"ChAfterH", "Hruška", "Chrenko"}, OrderCase{"ChBeforeI", "Chrenko", "Igor"},
        OrderCase{"CAndCaronBeforeCh", "Čaja", "Chrenko"},
        OrderCase{"CBeforeCaron", "Cyril", "Čaja"}, OrderCase{"DBeforeDCaron", "Dušan", "Ďurica"},
        OrderCase{"DCaronBeforeDz", "Ďurica", "Dzurilla"},
        OrderCase{"DzBeforeDzCaron", "Dzurilla", "Džubák"},
        OrderCase{"DzCaronBeforeE", "Džubák", "Eva"}, OrderCase{"AUmlautAfterA", "Azalka", "Äbel"},
        OrderCase{"LCaronAfterL", "Lukáš", "Ľubo"}, OrderCase{"NCaronAfterN", "Nora", "Ňuňo"},
        OrderCase{"OCircumflexAfterO", "Oto", "Ôsmy"}, OrderCase{"TCaronAfterT", "Tomáš", "Ťažký"},
        OrderCase{"ZCaronAfterZ", "Zuzana", "Žofia"},
        // A long vowel sorts as the short one; length and then case only break a tie.
        OrderCase{"LongVowelAsShort", "Ábel", "Adam"},
        OrderCase{"LengthBreaksATie", "Mara", "Mára"}, OrderCase{"CaseBreaksATie", "eva", "Eva"},
        OrderCase{"ForeignMarkAsItsLetter", "Müller", "Mutňanský"},
        OrderCase{"ShorterFirst", "Ján", "Jána"}, OrderCase{"DigitsBeforeLetters", "2A", "Adam"},
        OrderCase{"PathsByTheirNames", "trieda/Šimon.zpp", "trieda/Tomáš.zpp"},
        OrderCase{"OtherScriptsAfterLetters", "Žofia", "Ωmega"},
        OrderCase{"BadBytesLast", "Ωmega", "\xFF"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(SlovakOrder, SortsAClass) {
  std::vector<std::string> names = {"Šimon", "Zuzana", "Chrenko", "Hruška",   "Ábel",  "adam",
                                    "Čaja",  "Cyril",  "Ľubo",    "Dzurilla", "Ďurica"};
  // std::sort requires ZubalSlovakLess to be a strict weak ordering, which the tie-breaking cases
  // below help guarantee.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return ZubalSlovakLess(a, b); });
  // "Ábel" precedes "adam" because b comes before d, not because of case. "Hruška" precedes
  // "Chrenko" since ch sorts after h, and "Cyril" precedes "Čaja" since c comes before č.
  const std::vector<std::string> expected = {"Ábel",   "adam",     "Cyril",  "Čaja",
                                             "Ďurica", "Dzurilla", "Hruška", "Chrenko",
                                             "Ľubo",   "Šimon",    "Zuzana"};
  EXPECT_EQ(names, expected);
}

// Equal keys still give one order, by the bytes.
TEST(SlovakOrder, TiesBrokenByTheBytes) {
  // The keys are equal, yet the predicate still orders the pair: "cH" comes first because 'H' is a
  // smaller byte than 'h'. A string is never less than itself.
  EXPECT_EQ(ZubalSlovakSortKey("ch"), ZubalSlovakSortKey("cH"));
  EXPECT_TRUE(ZubalSlovakLess("cH", "ch"));
  EXPECT_FALSE(ZubalSlovakLess("ch", "ch"));
}

}  // namespace
