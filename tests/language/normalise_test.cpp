// Normalisation, word readers and the integer conversion.
#include <gtest/gtest.h>

#include <climits>

#include "language/parser.h"
#include "tests/language/language_test_util.h"
#include "tests/language/normalise_reference.h"
#include "tests/test_names.h"

using zubal_test::Lines;
using zubal_test::M;
using zubal_test::Show;

namespace {

// Each row runs through NormaliseTable. Its name becomes the test's name suffix, so names must be
// unique and made only of letters, digits and underscores.
struct NormaliseCase {
  const char* name;
  std::string input;
  std::string expected;  // "|" stands for the marker byte
};

// gtest finds this overload by argument-dependent lookup and uses it wherever it prints a
// parameter. Printing only the name keeps marker bytes, NULs and control codes of the input out of
// test listings and failure messages.
void PrintTo(const NormaliseCase& c, std::ostream* os) {
  *os << c.name;
}

class NormaliseTable : public ::testing::TestWithParam<NormaliseCase> {};

// Normalise rewrites its argument in place, so the row's input is copied first and the table
// itself stays unchanged.
TEST_P(NormaliseTable, GivesTheNormalisedText) {
  std::string text = GetParam().input;
  // The single fused normaliser whose output the reference passes must reproduce.
  TZubal_Parser::Normalise(text);
  EXPECT_EQ(Show(text), GetParam().expected);
}

// Trace of OneLineIsMarkerSpaceContent through the reference passes, assuming Lines ends each line
// with a break. Numbering gives " |1| KROK |2| ". Filtering drops the leading blank, because a
// separator is assumed at the start, which gives "|1| KROK |2| ". Dropping empty lines removes
// "|2|" with its one-character content " " and leaves "|1| KROK ". The trailing space is the
// separator written before the next, dropped, marker, which is why NoFinalLineBreak has none. In
// SemicolonSwallowsSpaceBeforeNextMarker the semicolon suppresses that blank.
const NormaliseCase kNormaliseCases[] = {
    {"Empty", "", ""},
    {"OnlyCommentsAndBlanks", Lines({"", "  // nic", "{ ani tu }", "\t"}), ""},
    {"OneLineIsMarkerSpaceContent", Lines({"KROK"}), "|1| KROK "},
    {"NoFinalLineBreak", "KROK", "|1| KROK"},
    {"MixedCaseToCapitals", Lines({"kRoK"}), "|1| KROK "},
    {"LineSevenKeepsItsNumber", Lines({"", "", "", "", "", "", "Krok"}), "|7| KROK "},
    {"FirstStatementAfterThreeBlankLinesIsLineFour", Lines({"", "", "", "VLAVO"}), "|4| VLAVO "},
    {"ThreeLineExample", Lines({"Krok", "", "  opakuj 3 krat // tri razy"}),
     "|1| KROK |3| OPAKUJ 3 KRAT "},
    {"TabSeparates", Lines({"KROK\tVLAVO"}), "|1| KROK VLAVO "},
    {"BlankRunIsOneSpace", Lines({"KROK  \tVLAVO"}), "|1| KROK VLAVO "},
    {"VerticalTabAndFormFeedAreBlanks", Lines({"KROK\x0B\x0CVLAVO"}), "|1| KROK VLAVO "},
    {"RepeatedSemicolonsAndSpacesAfterThem", Lines({"KROK;;  VLAVO"}), "|1| KROK;VLAVO "},
    {"SpaceBeforeSemicolonStays", Lines({"KROK ; VLAVO"}), "|1| KROK ;VLAVO "},
    {"SemicolonAfterMarkerStays", Lines({";;KROK"}), "|1| ;KROK "},
    {"SemicolonSwallowsSpaceBeforeNextMarker", Lines({"KROK;", "VLAVO"}), "|1| KROK;|2| VLAVO "},
    {"LineCommentLineDisappears", Lines({"// komentar", "KROK"}), "|2| KROK "},
    {"LineCommentKeepsSeparator", Lines({"KROK// vpred", "VLAVO"}), "|1| KROK |2| VLAVO "},
    {"LineCommentOnLastLineWithoutBreak", "KROK // koniec", "|1| KROK "},
    {"SingleSlashIsRemoved", Lines({"KROK/VLAVO"}), "|1| KROKVLAVO "},
    {"BraceCommentOverLines", Lines({"", "VLAVO {", "vnutri", "} KROK"}), "|2| VLAVO KROK "},
    {"BraceCommentJoinsWords", Lines({"VLAVO{", "x", "}KROK"}), "|1| VLAVOKROK "},
    {"BraceInsideLineCommentIsIgnored", Lines({"// {", "KROK }"}), "|2| KROK "},
    {"LineCommentInsideBracesIsIgnored", Lines({"{ // } KROK"}), "|1| KROK "},
    {"UnclosedBraceEndsAtEndOfText", Lines({"KROK {", "VLAVO", "VPRAVO"}), "|1| KROK "},
    {"HyphenRemovedWithoutSeparator", Lines({"KR-OK"}), "|1| KROK "},
    {"CommaJoinsWords", Lines({"KROK,VLAVO"}), "|1| KROKVLAVO "},
    {"AccentedLetterRemoved", Lines({"ZOB\xC9R"}), "|1| ZOBR "},  // ZOBÉR
    {"ControlCodesAboveThirteenRemoved", Lines({"KR\x1FOK\x7F"}), "|1| KROK "},
    {"LineOfRemovedCharactersDropped", Lines({"-.,", "KROK"}), "|2| KROK "},
    {"RetainedPunctuation", Lines({"KROK(3) *OPAKUJ _a"}), "|1| KROK(3) *OPAKUJ _A "},
    {"LoneCrLoneLfAndNulEndLines", "A\rB\nC" + std::string(1, '\0') + "D",
     "|1| A |2| B |3| C |4| D"},
    {"CrLfIsOneBreak", "A\r\nB\r\n", "|1| A |2| B "},
    // Decision: only CR LF pairs; two LFs are two line breaks (physical lines are counted).
    {"TwoLfAreTwoBreaks", "A\n\nB\n", "|1| A |3| B "},
    // Decision: byte 250 ("u" with acute) in the text is a letter with an accent: removed
    // before the markers go in, so the lines after it keep their numbers.
    {"ByteTwoFiftyInTextRemoved", Lines({"KR\xFAOK", "VLAVO"}), "|1| KROK |2| VLAVO "},
    {"ByteTwoFiftyInLineComment",
     Lines({"KROK // \xFA"
            "1\xFA x",
            "VLAVO"}),
     "|1| KROK |2| VLAVO "},
    {"ByteTwoFiftyLikeAMarker",
     Lines({"\xFA"
            "9\xFA",
            "KROK"}),
     "|1| 9 |2| KROK "},
};

// The lambda turns each row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Normalisation, NormaliseTable, ::testing::ValuesIn(kNormaliseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Normalise, IsIdempotentOnWords) {
  // Normalising the normalised text again renumbers nothing that matters to words.
  std::string text = Lines({"PRIKAZ Otoc", "  vlavo; vlavo", "*prikaz"});
  TZubal_Parser::Normalise(text);
  EXPECT_EQ(Show(text), "|1| PRIKAZ OTOC |2| VLAVO;VLAVO |3| *PRIKAZ ");
}

// ---------------------------------------------------------------------------------------
// Word readers

struct WordCase {
  const char* name;
  std::string source;  // "|" = marker byte
  // A 1-based position in source: the first character is position 1.
  std::size_t start;
  std::string word;
  // Compared through Show, so a marker byte inside the parameter is written "|" here, as in
  // ParameterKeepsMarkersAndSemicolons.
  std::string parameter;
  // In the rows with a closed parameter this is the index of its ")". For example, "KROK(3) "
  // gives 7. With no closing ")" it is size + 1, as in "KROK (3 VLAVO", which gives 14.
  std::size_t end;  // position after ReadWord (1-based)
};

void PrintTo(const WordCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadWordTable : public ::testing::TestWithParam<WordCase> {};

TEST_P(ReadWordTable, ReadsWordAndParameter) {
  const auto& c = GetParam();
  TZubal_Parser parser;
  parser.Source = M(c.source);
  // A value that ReadWord must leave unchanged, checked by the last expectation.
  parser.CurrentLine = "7";
  std::size_t position = c.start;
  // Both outputs start as "old", so the empty results in rows such as AtEndGivesEmpty show that
  // ReadWord overwrites them rather than leaving them alone.
  std::string word = "old", parameter = "old";
  parser.ReadWord(position, word, parameter);
  EXPECT_EQ(word, c.word);
  EXPECT_EQ(Show(parameter), c.parameter);
  EXPECT_EQ(position, c.end);
  EXPECT_EQ(parser.CurrentLine, "7");  // only the block compiler changes it
}

// SkipsMarkersAndSeparators: "|12| " takes positions 1 to 5. The ";" and two blanks take 6 to 8,
// "*OPAKUJ" takes 9 to 15, and the word ends on the blank at 16. The leading "*" belongs to the
// word.
const WordCase kWordCases[] = {
    {"PlainWord", "|1| KROK VLAVO ", 1, "KROK", "", 9},
    {"ParameterDirect", "KROK(3) ", 1, "KROK", "3", 7},
    {"ParameterAfterSpace", "KROK (3) ", 1, "KROK", "3", 8},
    {"ParameterVerbatim", "KROK ( 3) ", 1, "KROK", " 3", 9},
    {"ParameterOnLaterLine", "KROK |2| (3) ", 1, "KROK", "3", 12},
    {"ParameterKeepsMarkersAndSemicolons", "KROK(1;|2| 2) ", 1, "KROK", "1;|2| 2", 13},
    {"UnclosedParameterRunsToEnd", "KROK (3 VLAVO", 1, "KROK", "3 VLAVO", 14},
    {"LowerCaseInCapitals", "kroK ", 1, "KROK", "", 5},
    {"SkipsMarkersAndSeparators", "|12| ;  *OPAKUJ ", 1, "*OPAKUJ", "", 16},
    {"DigitsAndUnderscore", "2_KROKY(", 1, "2_KROKY", "", 9},
    {"StopsAtParenthesis", ") KROK", 1, "", "", 1},
    {"AtEndGivesEmpty", "KROK ", 6, "", "", 6},
    {"PastEndGivesEmpty", "KROK", 9, "", "", 9},
    {"MarkerWithoutClosingByte", "|12", 1, "", "", 4},
};

INSTANTIATE_TEST_SUITE_P(Normalisation, ReadWordTable, ::testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkipToWord, PassesMarkersWholeAndStopsOnWordOrParenthesis) {
  TZubal_Parser parser;
  parser.Source = M("|1| ;|23| (X");
  std::size_t position = 1;
  // The digits inside "|23|" (positions 7 and 8) are passed as part of the marker and are not read
  // as a word. The stop is on "(" at 11.
  parser.SkipToWord(position);
  EXPECT_EQ(position, 11u);  // on "("
  position = 12;
  parser.SkipToWord(position);
  EXPECT_EQ(position, 12u);  // on "X"
  position = 13;
  parser.SkipToWord(position);
  EXPECT_EQ(position, 13u);  // after the end: stays
}

TEST(ReadRawWord, SplitsAtSpacesAndConcatenatesBack) {
  TZubal_Parser parser;
  parser.Source = M("|1| POUZI A;B  (C) |2| *POUZI");
  std::vector<std::string> words;
  std::string joined;
  // The loop ends only if every ReadRawWord call moves position forward. Joining the words back
  // into the source shows that no byte is skipped or read twice.
  for (std::size_t position = 1; position <= parser.Source.size();) {
    words.push_back(parser.ReadRawWord(position));
    joined += words.back();
  }
  EXPECT_EQ(joined, parser.Source);
  // Each blank comes back as its own one-character word, so the two blanks before "(C)" are two
  // entries. Semicolons and parentheses stay inside their word, as in "A;B" and "(C)".
  const std::vector<std::string> expected = {M("|1|"), " ",   "POUZI", " ",      "A;B", " ",
                                             " ",      "(C)", " ",     M("|2|"), " ",   "*POUZI"};
  EXPECT_EQ(words, expected);
}

// ---------------------------------------------------------------------------------------
// Numbers

struct IntegerCase {
  std::string text;
  bool ok;
  // Read only when ok is true; refused rows carry 0.
  std::int32_t value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << '\'' << c.text << '\'';
}

class IntegerTable : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTable, ConvertsByTheOneRule) {
  const auto& c = GetParam();
  EXPECT_EQ(IsInteger(c.text), c.ok) << "'" << c.text << "'";
  // Sentinel: a refused text must leave value untouched, so the comparison below expects 12345
  // again.
  std::int32_t value = 12345;
  EXPECT_EQ(ZubalStrToInt(c.text, value), c.ok);
  EXPECT_EQ(value, c.ok ? c.value : 12345);
  // The defaulting form returns its second argument on refusal.
  EXPECT_EQ(ZubalStrToIntDef(c.text, -7), c.ok ? c.value : -7);
}

// The rows fix these rules. Leading blanks are accepted and trailing ones are not. Signs and
// fractions are refused. A decimal value above INT_MAX is refused. Hexadecimal takes an "X" or
// "0X" prefix in either case and at most eight digits, read as a 32-bit pattern, so "XFFFFFFFF" is
// -1, "X80000000" is INT_MIN and nine digits are refused.
const IntegerCase kIntegerCases[] = {
    {"12", true, 12},
    {" 12", true, 12},
    {"   0", true, 0},
    {"00012", true, 12},
    {"2147483647", true, INT_MAX},
    {"12 ", false, 0},
    {"", false, 0},
    {" ", false, 0},
    {"1.5", false, 0},
    {"2147483648", false, 0},
    {"99999999999999999999", false, 0},
    {"-3", false, 0},
    {"+3", false, 0},
    {"3A", false, 0},
    {"X1F", true, 31},
    {"0X1F", true, 31},
    {" X1F", true, 31},
    {"x1f", true, 31},
    {"XFFFFFFFF", true, -1},
    {"X80000000", true, INT_MIN},
    {"X7FFFFFFF", true, INT_MAX},
    {"X", false, 0},
    {"0X", false, 0},
    {"X123456789", false, 0},
    {"XG", false, 0},
    {"X1 ", false, 0},
    {"0", true, 0},
};

// The text as the row's name, its blanks and signs spelt out (" 12" and "12" differ).
std::string IntegerCaseName(const IntegerCase& c) {
  // gtest accepts only letters, digits and underscores in a name, so blanks, dots and signs are
  // spelt out.
  std::string name;
  for (const char ch : std::string(c.text)) {
    if (ch == ' ')
      name += "_sp_";
    else if (ch == '.')
      name += "_dot_";
    else if (ch == '-')
      name += "minus";
    else if (ch == '+')
      name += "plus";
    else
      name += ch;
  }
  // Examples: " 12" becomes "_sp_12_ok", "-3" becomes "minus3_refused", and "" becomes
  // "empty_refused". Case is kept, so "x1f" and "X1F" get distinct names.
  return (name.empty() ? "empty" : name) + (c.ok ? "_ok" : "_refused");
}

INSTANTIATE_TEST_SUITE_P(Normalisation, IntegerTable, ::testing::ValuesIn(kIntegerCases),
                         zubal_test::RowNames(IntegerCaseName));

}  // namespace

namespace {

// The fused normaliser against the three literal passes, on texts made of the characters that
// matter (and a few that do not), line breaks of every kind and comments of both kinds.
TEST(Normalise, AgreesWithThreeSeparatePasses) {
  // The NUL is appended separately because a string built from a C literal would end at it.
  // Characters listed twice, such as ";", "\r\n" and the byte 250, are drawn twice as often.
  const std::string alphabet =
      std::string("Aa k;;  //{}{}()*1_\t\r\n\r\n-.\xC9\xFA\xFA\x0B") + std::string(1, '\0');
  // A fixed seed makes the same 20000 texts every run, so a failure can be repeated.
  std::uint32_t seed = 2024;
  auto next = [&seed] {
    // A linear congruential step, reduced modulo 2^32 by the unsigned wraparound. The shift drops
    // the low bits, which cycle with short periods in such generators.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Lengths 0 to 59, so the empty text is among the cases.
    const std::size_t length = next() % 60;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[next() % alphabet.size()];
    std::string fused = text;
    TZubal_Parser::Normalise(fused);
    // ASSERT stops at the first disagreement. The failing text is printed with escapes, so CR, NUL
    // and high bytes can be seen.
    ASSERT_EQ(Show(fused), Show(zubal_reference::Normalise(text)))
        << "text: " << testing::PrintToString(text);
  }
}

}  // namespace
