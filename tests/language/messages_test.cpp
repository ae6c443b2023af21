// Messages: ReportError, the texts, the collector's lines, and code page 1250 <-> UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/cp1250.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "tests/language/language_test_util.h"
#include "tests/test_names.h"

using zubal_test::Recorder;

namespace {

// A sink that keeps the list as the main window would.
struct ListSink : TZubal_Message_Sink {
  std::vector<std::string> lines;
  int clears = 0;
  // Counts the clears so a test can tell how often the list was emptied, not only that it is
  // empty.
  void ClearMessages() override {
    lines.clear();
    ++clears;
  }
  void AddMessage(const std::string& line) override { lines.push_back(line); }
};

struct TextCase {
  int code;
  const char* utf8;
};

// gtest finds this by argument lookup and prints only the code for a failing row instead of the
// struct's raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.code;
}

class MessageTexts : public ::testing::TestWithParam<TextCase> {};

// Checks both directions, so a text that converts only one way still fails.
TEST_P(MessageTexts, AreExact) {
  const auto& c = GetParam();
  EXPECT_EQ(Cp1250ToUtf8(ZubalMessageText(c.code)), c.utf8);
  EXPECT_EQ(ZubalMessageText(c.code), Utf8ToCp1250(c.utf8));
}

const TextCase kTexts[] = {
    {1, "Vetvenie AK: po podmienke musi nasledovat slovo TAK"},
    {2, "Vetvenie AK ma spravny tvar: AK JE/NIE JE {podmienka} TAK prikazy *TAK"},
    {3, "Cyklus OPAKUJ: treba zadat cele cislo urcujuce pocet opakovani"},
    {4, "Cyklus OPAKUJ: po pocte opakovani musi nasledovat slovo KRAT"},
    {5, "Cyklus KYM: je potrebne zadat JE/NIE JE"},
    {6, "Cyklus KYM: po podmienke musi nasledovat slovo ROB"},
    {7, "Cykly a vetvenia sa nemôžu prekrižovať."},
    {8, "Preprocesor: Chybne pouzitie kniznic. Blok POUZI treba zakoncit '*' alebo '*POUZI'."},
    {9, "Preprocesor: Chybne pouzitie kniznic. Subor uvedeny v bloku POUZI nebol najdeny."},
    {10, "Najdeny neznamy prikaz. Skontroluj, ci je spravne zapisany."},
    {11, "Najdena neznama podmienka. Skontroluj, ci je spravne zapisany jej nazov."},
    {12, "Slovo PRAVDA alebo NEPRAVDA moze byt pouzite len v podmienkach."},
    {13, "Parameter musi byt cele cislo."},
    {14, "Parameter musi byt cele cislo udavajuce pocet milisekund."},
    {15, "Program je príliš hlboko vnorený."},
    {16,
     "Príliš veľa vnorených volaní príkazov a podmienok (nekonečná rekurzia?). Program bol "
     "zastavený."},
    {17,
     "Preprocesor: Knižnice by k programu pridali viac ako 1 MB textu. Program je príliš "
     "veľký."},
    {18, "Program je príliš veľký: má viac ako 1 MB textu."},
};

// Rows are named Code1 to Code18 from their codes.
INSTANTIATE_TEST_SUITE_P(Messages, MessageTexts, ::testing::ValuesIn(kTexts),
                         zubal_test::RowNames([](const TextCase& c) {
                           return "Code" + std::to_string(c.code);
                         }));

TEST(MessageTexts, SeventhIsCodePage1250Bytes) {
  // Compares raw bytes, so this check does not depend on the converter that the table test uses.
  EXPECT_EQ(ZubalMessageText(7), "Cykly a vetvenia sa nem\xF4\x9Eu prekri\x9Eova\x9D.");
}

// Codes outside the table (0, 99 and -1) still get some text.
TEST(MessageTexts, UnknownCodeStillHasText) {
  EXPECT_FALSE(ZubalMessageText(0).empty());
  EXPECT_FALSE(ZubalMessageText(99).empty());
  EXPECT_FALSE(ZubalMessageText(-1).empty());
}

// lineText is the line as text, as ReportError receives it; line is the number the handler must
// get.
struct ReportCase {
  int code;
  std::string lineText;
  int line;
};

class ReportErrorTable : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportErrorTable, SetsLastMessageAndCallsSink) {
  const auto& c = GetParam();
  Recorder recorder;
  TZubal_Parser parser(nullptr, nullptr, recorder.Handler());
  parser.ReportError(c.code, c.lineText);
  EXPECT_EQ(parser.LastMessage, ZubalMessageText(c.code));
  EXPECT_EQ(parser.GetLastMessage(), parser.LastMessage);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].code, c.code);
  EXPECT_EQ(recorder.messages[0].line, c.line);
  EXPECT_EQ(recorder.messages[0].text, ZubalMessageText(c.code));
}

const ReportCase kReports[] = {
    {13, "5", 5}, {7, "120", 120}, {9, "0", 0}, {1, "", 0}, {2, "x", 0}, {10, " 12", 12},
};

INSTANTIATE_TEST_SUITE_P(Messages, ReportErrorTable, ::testing::ValuesIn(kReports),
                         zubal_test::RowNames([](const ReportCase& c) {
                           return "Code" + std::to_string(c.code) + "_LineText_" + c.lineText;
                         }));

// With no handler, ReportError must still set LastMessage and not fail.
TEST(ReportError, WithoutSinkOnlySetsLastMessage) {
  TZubal_Parser parser;
  parser.ReportError(3, "1");
  EXPECT_EQ(parser.LastMessage, ZubalMessageText(3));
}

struct FormatCase {
  int code;
  int line;
  std::string text;
  std::string formatted;
};

class CollectorLines : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CollectorLines, AreFormatted) {
  const auto& c = GetParam();
  ListSink sink;
  TZubal_Parser_Error collector(&sink);
  collector.Report(c.code, c.line, c.text);
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0], c.formatted);
  EXPECT_EQ(ZubalFormatMessage(c.code, c.line, c.text), c.formatted);
}

const FormatCase kFormats[] = {
    {13, 5, "Parameter musi byt cele cislo.", "[Chyba 13] (5): Parameter musi byt cele cislo."},
    {9, 0, ZubalMessageText(9),
     "[Chyba 9]: Preprocesor: Chybne pouzitie kniznic. Subor uvedeny v bloku POUZI nebol "
     "najdeny."},
    {10, -3, "x", "[Chyba 10]: x"},
    {-1, 0, "", "[Chyba -1]: "},
    {2, -1, "y", "[Chyba 2]: y"},
};

// Negative codes and lines are the sink's signals and "no line"; spelt out in the name.
std::string Signed(int n) {
  // For example, -1 gives "Minus1", so a row name contains no '-'.
  return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

INSTANTIATE_TEST_SUITE_P(Messages, CollectorLines, ::testing::ValuesIn(kFormats),
                         zubal_test::RowNames([](const FormatCase& c) {
                           return "Code" + Signed(c.code) + "_Line" + Signed(c.line);
                         }));

TEST(Collector, ClearSignalEmptiesListAndAddsNothing) {
  ListSink sink;
  TZubal_Parser_Error collector(&sink);
  // A line is listed, then the clear signal empties the list, counts one clear and adds no line of
  // its own.
  collector.Report(13, 2, "a");
  collector.Report(-1, -1, "");
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(sink.clears, 1);
}

// A mistake in a loop reports on every repetition: the list keeps the first messages and
// one line saying that more were left out; emptying the list starts the count again.
TEST(Collector, KeepsTheFirstHundredMessagesAndSaysMoreWereLeftOut) {
  ListSink sink;
  TZubal_Parser_Error collector(&sink);
  // Of 250 reports, 100 are listed, then one line saying more were left out; Cut counts the other
  // 150.
  for (int line = 1; line <= 250; ++line) collector.Report(10, line, "x");
  ASSERT_EQ(sink.lines.size(), kZubalMaxListedMessages + 1);
  EXPECT_EQ(kZubalMaxListedMessages, 100u);
  EXPECT_EQ(sink.lines[99], "[Chyba 10] (100): x");
  EXPECT_EQ(Cp1250ToUtf8(sink.lines[100]), "… ďalšie hlásenia sa nezobrazujú (najviac 100).");
  EXPECT_EQ(collector.Cut(), 150u);

  // The clear signal resets Cut to 0; then exactly 100 reports fill the list with no extra line.
  collector.Report(-1, -1, "");
  EXPECT_EQ(collector.Cut(), 0u);
  for (int line = 1; line <= 100; ++line) collector.Report(10, line, "x");
  EXPECT_EQ(sink.lines.size(), 100u);
  EXPECT_EQ(sink.lines.back(), "[Chyba 10] (100): x");
}

TEST(Collector, MoreMessagesTextNamesTheCount) {
  // The count appears in the text exactly as given.
  EXPECT_EQ(Cp1250ToUtf8(ZubalMoreMessagesText(999900)), "… a ďalšie hlásenia: 999900");
}

// Reports without a sink are dropped, not kept for a sink given later.
TEST(Collector, WithoutSinkDropsEverything) {
  // Without a sink, both the report and the clear signal are dropped; only the report sent after
  // the sink is set arrives, and no clear is counted.
  TZubal_Parser_Error collector;
  collector.Report(13, 2, "a");
  collector.Report(-1, -1, "");
  ListSink sink;
  collector.Sink = &sink;
  collector.Report(13, 4, "b");
  EXPECT_EQ(sink.lines, std::vector<std::string>{ZubalFormatMessage(13, 4, "b")});
  EXPECT_EQ(sink.clears, 0);
}

TEST(Collector, TwoBadKrokParametersAreListedInOrderAndNothingRuns) {
  ListSink sink;
  TZubal_Parser_Error collector(&sink);
  TZubal_Parser parser(nullptr, nullptr, collector.Handler());
  parser.CompileAndRun(zubal_test::Lines({"VLAVO", "KROK(A)", "VLAVO", "KROK(B)"}), "",
                       TZubal_RunMode::Running);
  const std::vector<std::string> expected = {"[Chyba 13] (2): Parameter musi byt cele cislo.",
                                             "[Chyba 13] (4): Parameter musi byt cele cislo."};
  EXPECT_EQ(sink.lines, expected);
  EXPECT_FALSE(parser.LastMessage.empty());
}

TEST(Collector, CorrectRunAfterFailedOneEmptiesList) {
  ListSink sink;
  TZubal_Parser_Error collector(&sink);
  TZubal_Parser parser(nullptr, nullptr, collector.Handler());
  parser.CompileAndRun(zubal_test::Lines({"KROK(A)"}), "", TZubal_RunMode::Running);
  EXPECT_EQ(sink.lines.size(), 1u);
  // Each CompileAndRun sends one clear, giving 2, and the successful run leaves the list and
  // LastMessage empty.
  parser.CompileAndRun(zubal_test::Lines({"KROK"}), "", TZubal_RunMode::Running);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(sink.clears, 2);
  EXPECT_TRUE(parser.LastMessage.empty());
}

TEST(Collector, BrowserCompileAddsNothingToList) {
  ListSink sink;
  TZubal_Parser_Error collector(&sink);
  // A line put in beforehand shows that the browser compile neither clears nor adds, though its
  // own LastMessage is set.
  sink.lines = {"beh"};
  TZubal_Parser browser(nullptr, nullptr, [](int, int, const std::string&) {});
  auto root = browser.CompileForBrowser(zubal_test::Lines({"KROK(A) AK STENA TAK"}));
  EXPECT_FALSE(browser.LastMessage.empty());
  EXPECT_EQ(sink.lines, std::vector<std::string>{"beh"});
}

// ---------------------------------------------------------------------------------------
// Code page 1250 <-> UTF-8

TEST(Cp1250, EveryByteRoundTrips) {
  // All 256 byte values must survive the trip through UTF-8 and back unchanged.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1250ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1250(utf8), all);
}

struct ConversionCase {
  const char* name;
  std::string cp1250;
  std::string utf8;
};

class Cp1250Table : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Cp1250Table, ConvertsBothWays) {
  EXPECT_EQ(Cp1250ToUtf8(GetParam().cp1250), GetParam().utf8);
  EXPECT_EQ(Utf8ToCp1250(GetParam().utf8), GetParam().cp1250);
}

// Each row must convert both ways; the CCaronAndAAcute literal is split because a hex escape would
// otherwise also take the following letter e.
const ConversionCase kConversions[] = {
    {"Empty", "", ""},
    {"Ascii", "KROK", "KROK"},
    {"TCaronAtTheEnd", "Spusti\x9D", "Spustiť"},
    {"CCaronAndAAcute",
     "\xC8"
     "ervenc\xE1",
     "Červencá"},
    {"CaronsBothCases", "\x8A\x8D\x8E\x9A\x9D\x9E", "ŠŤŽšťž"},
    {"SlovakAccentsBothCases", "\xBC\xBE\xC5\xE5\xD4\xF4\xC4\xE4", "ĽľĹĺÔôÄä"},
    {"EuroAndQuotes", "\x80\x84\x93\x94", "€„“”"},
    {"LineMarkerByte", "\xFA", "ú"},
};

INSTANTIATE_TEST_SUITE_P(Cp1250, Cp1250Table, ::testing::ValuesIn(kConversions),
                         zubal_test::RowNames([](const ConversionCase& c) { return c.name; }));

TEST(Cp1250, UnmappableAndMalformedBecomeReplacement) {
  // A character outside the code page and each byte of a malformed sequence both become the
  // replacement, '?' unless a second argument names another character.
  EXPECT_EQ(Utf8ToCp1250("a漢b"), "a?b");
  EXPECT_EQ(Utf8ToCp1250("a😀b"), "a?b");
  EXPECT_EQ(Utf8ToCp1250("a\xC3"), "a?");            // cut short
  EXPECT_EQ(Utf8ToCp1250("\xC0\x80"), "??");         // overlong
  EXPECT_EQ(Utf8ToCp1250("\xED\xA0\x80x"), "???x");  // surrogate
  EXPECT_EQ(Utf8ToCp1250("\xFFz", '_'), "_z");
}

}  // namespace
