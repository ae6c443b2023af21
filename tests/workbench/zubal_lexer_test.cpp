#include "workbench/zubal_lexer.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QFont>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using L = TZubalLexer;
using Runs = std::vector<std::pair<int, int>>;  // (style, bytes)

class ZubalLexer : public ::testing::Test {
 protected:
  void SetUp() override {
    Editor.setUtf8(true);
    Lexer = new TZubalLexer(&Editor);
    Editor.setLexer(Lexer);
  }

  long Send(unsigned int msg, unsigned long w = 0, long l = 0) {
    return Editor.SendScintilla(msg, w, l);
  }
  long LineStart(int line) { return Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line); }
  long LineEnd(int line) { return Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line); }
  // Asks the editor to style up to the end of the given line, as painting it would.
  void StyleThrough(int line) { Send(QsciScintillaBase::SCI_COLOURISE, 0, LineEnd(line)); }
  void StyleAll() { Send(QsciScintillaBase::SCI_COLOURISE, 0, -1); }

  // The styles of a line's bytes (its end of line left out), as runs.
  Runs LineRuns(int line) {
    Runs runs;
    for (long pos = LineStart(line); pos < LineEnd(line); ++pos) {
      const int style = static_cast<int>(Send(QsciScintillaBase::SCI_GETSTYLEAT, pos));
      if (!runs.empty() && runs.back().first == style) {
        ++runs.back().second;
      } else {
        runs.emplace_back(style, 1);
      }
    }
    return runs;
  }

  QsciScintilla Editor;
  TZubalLexer* Lexer = nullptr;  // owned by Editor
};

// Slovak letters take two bytes in the editor but one in the scanner's code page.
TEST_F(ZubalLexer, StylesSlovakLineAtUtf8Offsets) {
  Editor.setText(QString::fromUtf8("AKá KROK \"šťava\" 12 // čo\nx{ž}AK;ďalej\n"));
  StyleAll();
  EXPECT_EQ(LineRuns(0), (Runs{{L::stReservedWord, 2},
                               {L::stIdentifier, 2},  // á: one unknown byte, two UTF-8 bytes
                               {L::stSpace, 1},
                               {L::stIdentifier, 4},
                               {L::stSpace, 1},
                               {L::stString, 9},
                               {L::stSpace, 1},
                               {L::stNumber, 2},
                               {L::stSpace, 1},
                               {L::stComment, 6}}));
  EXPECT_EQ(Send(QsciScintillaBase::SCI_GETSTYLEAT, LineEnd(0)), L::stSpace);  // the "\n"
  EXPECT_EQ(LineRuns(1), (Runs{{L::stIdentifier, 1},
                               {L::stComment, 4},
                               {L::stReservedWord, 2},
                               {L::stDefault, 1},
                               {L::stIdentifier, 6}}));  // ď is a word of its own, then "alej"
}

TEST_F(ZubalLexer, OpeningBraceRestylesLinesBelow) {
  Editor.setText("KROK\nAK\nb } AK\nJE");
  StyleAll();
  const Runs plainLine1{{L::stReservedWord, 2}};
  const Runs plainLine2{{L::stIdentifier, 1},
                        {L::stSpace, 1},
                        {L::stDefault, 1},
                        {L::stSpace, 1},
                        {L::stReservedWord, 2}};
  ASSERT_EQ(LineRuns(1), plainLine1);
  ASSERT_EQ(LineRuns(2), plainLine2);

  // Only the edited line is asked for; the carried range must reach the lines below.
  Editor.insertAt("{", 0, 4);
  StyleThrough(0);
  EXPECT_EQ(LineRuns(0), (Runs{{L::stIdentifier, 4}, {L::stComment, 1}}));
  EXPECT_EQ(LineRuns(1), (Runs{{L::stComment, 2}}));
  EXPECT_EQ(LineRuns(2), (Runs{{L::stComment, 3}, {L::stSpace, 1}, {L::stReservedWord, 2}}));
  EXPECT_EQ(LineRuns(3), (Runs{{L::stReservedWord, 2}}));

  Send(QsciScintillaBase::SCI_DELETERANGE, 4, 1);
  StyleThrough(0);
  EXPECT_EQ(LineRuns(1), plainLine1);
  EXPECT_EQ(LineRuns(2), plainLine2);
}

TEST_F(ZubalLexer, AttributesReachEditorStyles) {
  auto fore = [&](int style) { return Send(QsciScintillaBase::SCI_STYLEGETFORE, style); };
  // The editor keeps the toolkit's font weight, negated, as the style's weight.
  auto bold = [&](int style) {
    return std::abs(Send(QsciScintillaBase::SCI_STYLEGETWEIGHT, style)) >= QFont::Bold;
  };
  auto italic = [&](int style) { return Send(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0; };
  // Scintilla keeps colours as 0xBBGGRR.
  EXPECT_EQ(fore(L::stString), 0x008000);
  EXPECT_EQ(fore(L::stNumber), 0x0000FF);
  EXPECT_EQ(fore(L::stIdentifier), 0xFF0000);
  EXPECT_TRUE(bold(L::stReservedWord));
  EXPECT_TRUE(italic(L::stComment));
  EXPECT_FALSE(bold(L::stIdentifier) || italic(L::stIdentifier));

  // What the main window does: reserved words black. The editor follows at once.
  Lexer->Highlighter().KeyAttri.SetForeground(TZubalColor::Rgb(10, 20, 30));
  EXPECT_EQ(fore(L::stReservedWord), 0x1E140A);
  Lexer->Highlighter().StringAttri.SetBold(true);
  EXPECT_TRUE(bold(L::stString));

  // A font for every style keeps each attribute's bold and italic.
  Lexer->setFont(QFont("Courier New", 10));
  EXPECT_TRUE(bold(L::stReservedWord));
  EXPECT_TRUE(italic(L::stComment));
  EXPECT_FALSE(bold(L::stIdentifier));
  EXPECT_EQ(Send(QsciScintillaBase::SCI_STYLEGETSIZE, L::stIdentifier), 10);
}

}  // namespace
