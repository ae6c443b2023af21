/*
 * Tests TZubalHighlighter's line scanner, its attributes and its character tables. Scan drives the
 * highlighter the way the editor does: SetLine, then GetTokenKind/GetToken and Next until GetEol.
 * Most lines are checked through a parameterised table of LineCase rows, each with the tokens and
 * the range state it should leave. A brace comment left open is kept in the range state, which
 * SetLine does not reset. So lines scanned one after another on one object share that state, and
 * only SetRange or ResetRange changes it from outside.
 */
#include "workbench/zubal_highlighter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using H = TZubalHighlighter;

// Kind holds the highlighter's token kind and Text the token's bytes; the defaulted == compares
// both, so a vector of Tokens only matches when every kind and every text agree.
struct Token {
  int Kind;
  std::string Text;
  friend bool operator==(const Token&, const Token&) = default;
};

// Gives a readable kind name for failure output only; a value outside 0..8 prints "?" instead of
// reading past the table.
const char* KindName(int kind) {
  static const char* const names[] = {"Comment", "Identifier", "Key",    "Symbol", "Null",
                                      "Number",  "Space",      "String", "Unknown"};
  return kind >= 0 && kind < 9 ? names[kind] : "?";
}

// Found by gtest through argument-dependent lookup, so a failing comparison prints a token as its
// kind name with the quoted text instead of raw bytes.
void PrintTo(const Token& t, std::ostream* os) {
  *os << KindName(t.Kind) << "(\"" << t.Text << "\")";
}

// Short names so the tables read like the token streams they describe.
Token Cmt(std::string s) {
  return {H::tkComment, std::move(s)};
}
Token Id(std::string s) {
  return {H::tkIdentifier, std::move(s)};
}
Token Key(std::string s) {
  return {H::tkKey, std::move(s)};
}
Token Sym(std::string s) {
  return {H::tkSymbol, std::move(s)};
}
Token Num(std::string s) {
  return {H::tkNumber, std::move(s)};
}
Token Sp(std::string s) {
  return {H::tkSpace, std::move(s)};
}
Token Str(std::string s) {
  return {H::tkString, std::move(s)};
}
// Bytes the scanner does not classify; the attribute test shows such a byte (0xE1) is still
// painted with the identifier attribute.
Token Unk(std::string s) {
  return {H::tkUnknown, std::move(s)};
}

// Scans one line the way the editor does and returns its tokens up to the end of the line.
std::vector<Token> Scan(H& h, std::string_view line) {
  std::vector<Token> tokens;
  // Restarts scanning at the first token of the line; the line number given here has no bearing on
  // the tokens, and the range state from the previous line is kept.
  h.SetLine(line, 1);
  // A line of n bytes has at most n tokens; the bound turns a stuck scanner into a failure.
  for (std::size_t guard = 0; !h.GetEol() && guard <= line.size(); ++guard) {
    // Kind and text are read before Next moves on, since both describe the current token.
    tokens.push_back({h.GetTokenKind(), h.GetToken()});
    h.Next();
  }
  // Fails when the guard stopped the loop, e.g. a 2-byte line still short of the end after 3
  // tokens.
  EXPECT_TRUE(h.GetEol()) << "scanner did not reach the end of: " << line;
  return tokens;
}

// One table row: Name becomes the gtest name, Expected is the full token stream, and RangeAfter is
// the range left after the line.
struct LineCase {
  const char* Name;
  std::string Line;
  std::vector<Token> Expected;
  // rsUnknown is what a line that leaves no brace comment open should end in.
  H::TRangeState RangeAfter = H::rsUnknown;
};

class SingleLine : public ::testing::TestWithParam<LineCase> {};

// A fresh highlighter per row, so no row inherits a brace comment left open by another.
TEST_P(SingleLine, Tokens) {
  H h;
  const LineCase& c = GetParam();
  EXPECT_EQ(Scan(h, c.Line), c.Expected);
  // Checks the carried range as well as the tokens, since only this tells the next line whether it
  // starts inside a comment.
  EXPECT_EQ(h.GetRange(), c.RangeAfter);
}

// The byte 0xE1 is not an identifier character (see the Tables test), so the word stops after
// "AK", which scans as a keyword.
const std::string kAkAcute = std::string("AK") + '\xE1';  // "AKá" in code page 1250

// The lambda names each instance after its row's Name, so every Name must be unique and a valid
// test name.
INSTANTIATE_TEST_SUITE_P(
    Scanner, SingleLine,
    ::testing::Values(
        LineCase{"ReservedWordsIgnoreCase",
                 "ak Ak AK pOdMiEnKa",
                 {Key("ak"), Sp(" "), Key("Ak"), Sp(" "), Key("AK"), Sp(" "), Key("pOdMiEnKa")}},
        LineCase{"WordsThatOnlyStartLikeKeywords",
                 "AK1 AK_ AKX TAK2 PRIKAZY",
                 {Id("AK1"), Sp(" "), Id("AK_"), Sp(" "), Id("AKX"), Sp(" "), Id("TAK2"), Sp(" "),
                  Id("PRIKAZY")}},
        // BJ has the hash of AK, ABC that of a default entry, and a long word sums past the table.
        LineCase{
            "HashCollisionsAndLongWords",
            "BJ ABC PODMIENKAPODMIENKA _x",
            {Id("BJ"), Sp(" "), Id("ABC"), Sp(" "), Id("PODMIENKAPODMIENKA"), Sp(" "), Id("_x")}},
        LineCase{"BasicCommandsAreIdentifiers",
                 "KROK VLAVO SKONCI",
                 {Id("KROK"), Sp(" "), Id("VLAVO"), Sp(" "), Id("SKONCI")}},
        LineCase{"StarBeforeKeyword", "*PRIKAZ", {Sym("*"), Key("PRIKAZ")}},
        LineCase{"AccentedLetterEndsWord", kAkAcute + "x", {Key("AK"), Unk("\xE1"), Id("x")}},
        LineCase{"NumberThenWord", "12AB", {Num("12"), Id("AB")}},
        LineCase{"NoDecimalPoint",
                 "3.5 -7",
                 {Num("3"), Sym("."), Num("5"), Sp(" "), Sym("-"), Num("7")}},
        LineCase{"LoneQuote", "\"", {Str("\"")}},
        LineCase{
            "DoubledQuotesStayInString", "\"a\"\"b\" x", {Str("\"a\"\"b\""), Sp(" "), Id("x")}},
        LineCase{
            "EmptyAndQuoteOnlyStrings", "\"\"x\"\"\"\"", {Str("\"\""), Id("x"), Str("\"\"\"\"")}},
        LineCase{"UnclosedStringEndsAtLineEnd", "\"ab {\r\n", {Str("\"ab {"), Sp("\r\n")}},
        LineCase{"LineCommentHidesBrace", "x // { y", {Id("x"), Sp(" "), Cmt("// { y")}},
        LineCase{"SingleSlashIsSymbol", "a/b", {Id("a"), Sym("/"), Id("b")}},
        LineCase{"BraceCommentInsideLine", "a{b // c}d", {Id("a"), Cmt("{b // c}"), Id("d")}},
        LineCase{"BracesDoNotNest", "{a {b} c}", {Cmt("{a {b}"), Sp(" "), Id("c"), Sym("}")}},
        LineCase{"UnclosedBraceCarriesRange",
                 "x { a\r\n",
                 {Id("x"), Sp(" "), Cmt("{ a"), Sp("\r\n")},
                 H::rsBraceComment},
        LineCase{"SpaceRunsAndLineEnds",
                 "\t \x01x\r\n\n",
                 {Sp("\t \x01"), Id("x"), Sp("\r\n"), Sp("\n")}},
        LineCase{"Symbols",
                 "!%&()+,:;<=>?@[\\]^~`",
                 {Sym("!"), Sym("%"),  Sym("&"), Sym("("), Sym(")"), Sym("+"), Sym(","),
                  Sym(":"), Sym(";"),  Sym("<"), Sym("="), Sym(">"), Sym("?"), Sym("@"),
                  Sym("["), Sym("\\"), Sym("]"), Sym("^"), Sym("~"), Sym("`")}},
        LineCase{"UnknownBytesAreSingle",
                 "#$'|\x7F\xBE\xBE",
                 {Unk("#"), Unk("$"), Unk("'"), Unk("|"), Unk("\x7F"), Unk("\xBE"), Unk("\xBE")}},
        // A zero byte ends the line, as it does for the editor's lines.
        LineCase{"ZeroByteEndsLine", std::string("ab\0cd", 5), {Id("ab")}},
        LineCase{"EmptyLine", "", {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.Name; });

// Every word is scanned in upper case and again in lower case; one highlighter serves all of them
// because no word opens a brace comment.
TEST(Scanner, AllSixteenReservedWords) {
  H h;
  for (const char* word :
       {"AK", "JE", "NIE", "TAK", "INAK", "ROB", "KYM", "KRAT", "PRAVDA", "OPAKUJ", "PRIKAZ",
        "NEPRAVDA", "RYCHLO", "POMALY", "POUZI", "PODMIENKA"}) {
    EXPECT_EQ(Scan(h, word), std::vector<Token>{Key(word)});
    std::string lower(word);
    // Subtracting 'A' and adding 'a' lowers only A–Z, which is all these words contain.
    for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
    EXPECT_EQ(Scan(h, lower), std::vector<Token>{Key(lower)});
  }
}

// The editor hands each line the range the previous one left; SetLine must not reset it.
TEST(Scanner, BraceCommentAcrossLines) {
  H h;
  // The brace opened here is not closed on the line, so the comment state must outlive the line.
  EXPECT_EQ(Scan(h, "x { a"), (std::vector<Token>{Id("x"), Sp(" "), Cmt("{ a")}));
  ASSERT_EQ(h.GetRange(), H::rsBraceComment);

  // Inside an open brace comment, "//" and another "{" are just comment text: the whole line is
  // one comment token.
  EXPECT_EQ(Scan(h, "// still { in"), std::vector<Token>{Cmt("// still { in")});
  EXPECT_EQ(h.GetRange(), H::rsBraceComment);
  // A line holding only a line break keeps the open comment and scans as space.
  EXPECT_EQ(Scan(h, "\r\n"), std::vector<Token>{Sp("\r\n")});
  EXPECT_EQ(h.GetRange(), H::rsBraceComment);

  // The first "}" closes the comment, so "b }" is comment text; the second "}" has no open comment
  // and is a plain symbol.
  EXPECT_EQ(Scan(h, "b } KROK }"),
            (std::vector<Token>{Cmt("b }"), Sp(" "), Id("KROK"), Sp(" "), Sym("}")}));
  EXPECT_EQ(h.GetRange(), H::rsUnknown);

  // SetRange followed by ResetRange must leave no comment open, so the next "AK" is a keyword
  // again.
  h.SetRange(H::rsBraceComment);
  h.ResetRange();
  EXPECT_EQ(Scan(h, "AK"), std::vector<Token>{Key("AK")});
}

TEST(Scanner, TokenPositionsAndEndOfLine) {
  H h;
  // The line number passed to SetLine is read back unchanged.
  h.SetLine("AK  12", 7);
  EXPECT_EQ(h.GetLineNumber(), 7);
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  while (!h.GetEol()) {
    spans.emplace_back(h.GetTokenPos(), h.GetTokenLength());
    h.Next();
  }
  // "AK  12" gives the keyword at 0 (length 2), the two spaces at 2 (length 2) and the number at 4
  // (length 2).
  EXPECT_EQ(spans, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 2}, {4, 2}}));
  // Asking past the end keeps answering the end, with an empty token at the line's length.
  h.Next();
  EXPECT_TRUE(h.GetEol());
  EXPECT_EQ(h.GetTokenPos(), 6u);
  EXPECT_EQ(h.GetToken(), "");
  // The end-of-line token has no attribute to paint with.
  EXPECT_EQ(h.GetTokenAttribute(), nullptr);
}

TEST(Attributes, DefaultsAndKindMapping) {
  H h;
  struct Expect {
    const TZubalHighlighterAttribute* Attribute;
    const char* Name;
    TZubalColor Foreground;
    bool Bold;
    bool Italic;
  };
  for (const Expect& e : {
           // Each attribute's name and default look; None means the attribute sets no colour of
           // its own.
           Expect{&h.CommentAttri, "Comment", TZubalColor::GrayText(), false, true},
           Expect{&h.IdentifierAttri, "Identifier", TZubalColor::Rgb(0, 0, 255), false, false},
           Expect{&h.KeyAttri, "Reserved word", TZubalColor::None(), true, false},
           Expect{&h.NumberAttri, "Number", TZubalColor::Rgb(255, 0, 0), false, false},
           Expect{&h.SpaceAttri, "Space", TZubalColor::None(), false, false},
           Expect{&h.StringAttri, "String", TZubalColor::Rgb(0, 128, 0), false, false},
       }) {
    SCOPED_TRACE(e.Name);
    EXPECT_EQ(e.Attribute->GetName(), e.Name);
    EXPECT_EQ(e.Attribute->GetForeground(), e.Foreground);
    EXPECT_EQ(e.Attribute->GetBold(), e.Bold);
    EXPECT_EQ(e.Attribute->GetItalic(), e.Italic);
  }

  // Each text's first token and the attribute it should get: the unknown byte 0xE1 shares the
  // identifier attribute, while a symbol such as ";" gets none.
  const std::pair<std::string, const TZubalHighlighterAttribute*> byToken[] = {
      {"{c}", &h.CommentAttri},     {"x", &h.IdentifierAttri},
      {"\xE1", &h.IdentifierAttri}, {"AK", &h.KeyAttri},
      {"1", &h.NumberAttri},        {" ", &h.SpaceAttri},
      {"\"s\"", &h.StringAttri},    {";", nullptr}};
  for (const auto& [text, attribute] : byToken) {
    // SetLine alone positions on the first token, so no Next is needed before asking for the
    // attribute.
    h.SetLine(text, 1);
    EXPECT_EQ(h.GetTokenAttribute(), attribute) << text;
  }

  EXPECT_EQ(h.GetDefaultAttribute(H::daComment), &h.CommentAttri);
  EXPECT_EQ(h.GetDefaultAttribute(H::daIdentifier), &h.IdentifierAttri);
  EXPECT_EQ(h.GetDefaultAttribute(H::daKeyword), &h.KeyAttri);
  EXPECT_EQ(h.GetDefaultAttribute(H::daString), &h.StringAttri);
  EXPECT_EQ(h.GetDefaultAttribute(H::daWhitespace), &h.SpaceAttri);
  // Symbols have no default attribute, and an index outside the known ones (-1) also gives null.
  EXPECT_EQ(h.GetDefaultAttribute(H::daSymbol), nullptr);
  EXPECT_EQ(h.GetDefaultAttribute(-1), nullptr);
  EXPECT_STREQ(H::GetLanguageName(), "Zubal Language");
}

TEST(Attributes, ChangesAreReported) {
  H h;
  int changes = 0;
  // Counts every call the highlighter makes when an attribute's look changes.
  h.OnAttributeChange = [&] { ++changes; };
  // Three different attributes, three different setters: each real change must report once.
  h.KeyAttri.SetForeground(TZubalColor::Rgb(0, 0, 0));
  h.CommentAttri.SetItalic(false);
  h.NumberAttri.SetBold(true);
  EXPECT_EQ(changes, 3);
  // Setting the colour an attribute already has must not report, so the editor does not repaint
  // for nothing.
  h.KeyAttri.SetForeground(TZubalColor::Rgb(0, 0, 0));  // no change, no repaint
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(h.KeyAttri.GetForeground(), TZubalColor::Rgb(0, 0, 0));
}

TEST(Tables, IdentCharsAndHashValues) {
  const auto& ident = H::GetIdentChars();
  // Checks all 256 byte values, so bytes above 127 such as 0xE1 must be non-identifier.
  for (int c = 0; c < 256; ++c) {
    const bool expected =
        c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    EXPECT_EQ(ident[c], expected) << c;
  }
  // Letters count by their place in the alphabet whatever their case ('A' is 1 and 'z' is 26), '_'
  // counts 31, and digits and other bytes count 0.
  EXPECT_EQ(H::HashValue['A'], 1);
  EXPECT_EQ(H::HashValue['z'], 26);
  EXPECT_EQ(H::HashValue['_'], 31);
  EXPECT_EQ(H::HashValue['5'], 0);
  EXPECT_EQ(H::HashValue[0xE1], 0);
}

}  // namespace
