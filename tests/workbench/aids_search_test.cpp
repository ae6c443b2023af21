// Search and replace in the editor, with the dialogs answered by the test.

#include <Qsci/qsciscintilla.h>

#include <QComboBox>

#include "tests/workbench/aids_fixture.h"
#include "workbench/dlgReplaceText.h"
#include "workbench/dlgSearchText.h"
#include "workbench/editor_search.h"

namespace {

class SearchTest : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    // SearchOptions is not a fixture member, so it is reset before each test, or histories and
    // texts would carry over from earlier tests.
    SearchOptions = TSearchOptions{};
  }

  void SetText(const char* text) { Editor.setText(QString::fromUtf8(text)); }
  // SCI_SETSEL takes the anchor first and the caret second.
  void Select(long from, long to) { Editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to); }
  long SelStart() { return Editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART); }
  long SelEnd() { return Editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND); }

  // Answers the search dialog with a text and the given settings, then OK.
  void AnswerSearch(const QString& text, bool fromCaret = false, bool backwards = false,
                    bool selectionOnly = false, const QString& replacement = {}) {
    // The answer captures by value, so it stays valid after AnswerSearch returns; the replace
    // dialog is a kind of search dialog and also gets the replacement text.
    Dialogs.Answer = [=](QDialog& d) {
      auto& dialog = dynamic_cast<TTextSearchDialog&>(d);
      dialog.SetSearchText(text);
      dialog.SetSearchFromCursor(fromCaret);
      dialog.SetSearchBackwards(backwards);
      dialog.SetSearchInSelectionOnly(selectionOnly);
      if (auto* r = dynamic_cast<TTextReplaceDialog*>(&d)) r->SetReplaceText(replacement);
      dialog.accept();
      return dialog.result();
    };
  }

  QsciScintilla Editor;
  // ShowSearchReplace sets this flag and SearchNext reads it, so it links the dialog search with
  // later F3 searches.
  bool SearchFromCaret = false;
};

TEST_F(SearchTest, HistoryPutsTextsOnTopWithoutDuplicatesAndKeepsTen) {
  SetText("nothing to find here");
  // Eleven searches leave the ten newest texts, t11 first; t1 is dropped. The history is kept as
  // one string joined by "\n".
  for (int i = 1; i <= 11; ++i) {
    AnswerSearch(QStringLiteral("t%1").arg(i));
    ShowSearchReplace(&Editor, SearchFromCaret, false, Dialogs);
  }
  QStringList history = SearchOptions.SearchTextHistory.split('\n');
  ASSERT_EQ(history.size(), 10);
  EXPECT_EQ(history.first(), "t11");
  EXPECT_EQ(history.last(), "t2");  // the oldest was pushed out

  // Searching for t5 again moves it to the top instead of adding a copy, so there are still ten
  // entries.
  AnswerSearch("t5");
  ShowSearchReplace(&Editor, SearchFromCaret, false, Dialogs);
  history = SearchOptions.SearchTextHistory.split('\n');
  EXPECT_EQ(history.size(), 10);
  EXPECT_EQ(history.count("t5"), 1);
  EXPECT_EQ(history.first(), "t5");
  EXPECT_EQ(history[1], "t11");

  // The next dialog offers the history and the last text, and Storno changes nothing.
  Dialogs.Answer = [](QDialog& d) {
    auto& dialog = dynamic_cast<TTextSearchDialog&>(d);
    EXPECT_EQ(dialog.GetSearchText(), "t5");
    EXPECT_EQ(dialog.cbSearchText->count(), 10);
    EXPECT_EQ(dialog.cbSearchText->itemText(0), "t5");
    dialog.SetSearchText("ignored");
    dialog.reject();
    return dialog.result();
  };
  ShowSearchReplace(&Editor, SearchFromCaret, false, Dialogs);
  EXPECT_EQ(SearchOptions.SearchText, "t5");
  EXPECT_EQ(SearchOptions.SearchTextHistory.split('\n').first(), "t5");
}

TEST_F(SearchTest, ReplaceDialogKeepsItsOwnHistoryAndCaption) {
  SetText("a");
  AnswerSearch("a", false, false, false, "b");
  // The init capture copies the previous answer before Dialogs.Answer is replaced, so the new
  // answer checks the caption and then hands the dialog on.
  Dialogs.Answer = [inner = Dialogs.Answer](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Replace text");
    return inner(d);
  };
  ShowSearchReplace(&Editor, SearchFromCaret, true, Dialogs);
  EXPECT_EQ(Editor.text(), "b");
  // The replacement goes into ReplaceTextHistory, while the search text goes into
  // SearchTextHistory.
  EXPECT_EQ(SearchOptions.ReplaceTextHistory, "b");
  EXPECT_EQ(SearchOptions.SearchTextHistory, "a");
}

TEST_F(SearchTest, WholeTextUnlessFromCaretAndThenFromCaret) {
  //       0    5     11   16    22
  SetText("krok vlavo krok vlavo krok");
  // Position 12 lies inside the second "krok", which starts at 11.
  Editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 12L);

  AnswerSearch("krok", /*fromCaret=*/false);
  ShowSearchReplace(&Editor, SearchFromCaret, false, Dialogs);
  EXPECT_EQ(SelStart(), 0);  // the whole text, caret ignored
  EXPECT_EQ(SelEnd(), 4);
  EXPECT_TRUE(SearchFromCaret);  // so F3 goes on from here

  // After the first match, F3 finds the matches at 11 and 22; with nothing more to find it returns
  // 0, beeps once and leaves the caret at 26, the end of the last match.
  EXPECT_EQ(SearchNext(&Editor, SearchFromCaret, Dialogs), 1);
  EXPECT_EQ(SelStart(), 11);
  EXPECT_EQ(SearchNext(&Editor, SearchFromCaret, Dialogs), 1);
  EXPECT_EQ(SelStart(), 22);
  EXPECT_EQ(SearchNext(&Editor, SearchFromCaret, Dialogs), 0);
  EXPECT_EQ(Dialogs.Beeps, 1);
  EXPECT_EQ(SelStart(), 26);  // collapsed to the end of the last match
  EXPECT_EQ(SelEnd(), 26);

  Editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 12L);
  // Searching from the caret at 12 skips the "krok" at 11, which starts before the caret, and
  // selects the one at 22.
  AnswerSearch("krok", /*fromCaret=*/true);
  ShowSearchReplace(&Editor, SearchFromCaret, false, Dialogs);
  EXPECT_EQ(SelStart(), 22);
}

TEST_F(SearchTest, BackwardsFromCaretThenF3StillSearchesForwards) {
  SetText("krok vlavo krok vlavo krok");
  // From 20, backwards, the nearest match before the caret is the "krok" at 11; Backwards stays
  // set in the options, yet F3 moves forward to 22.
  Editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 20L);
  AnswerSearch("krok", /*fromCaret=*/true, /*backwards=*/true);
  ShowSearchReplace(&Editor, SearchFromCaret, false, Dialogs);
  EXPECT_EQ(SelStart(), 11);
  EXPECT_TRUE(SearchOptions.Backwards);
  EXPECT_EQ(SearchNext(&Editor, SearchFromCaret, Dialogs), 1);
  EXPECT_EQ(SelStart(), 22);
}

TEST_F(SearchTest, NothingFoundBeepsAndCollapsesTheSelectionWithoutABox) {
  struct Case {
    const char* search;
    bool backwards;
    long expectedCaret;
  };
  // With 5 to 9 selected, a failed forward search leaves the caret at the selection's end (9) and
  // a failed backward one at its start (5); an empty search text also fails.
  for (const Case& c : {Case{"xyz", false, 9}, Case{"xyz", true, 5}, Case{"", false, 9}}) {
    SCOPED_TRACE(c.search);
    SetText("krok vlavo krok");
    Select(5, 9);
    SearchOptions.SearchText = c.search;
    const int beeps = Dialogs.Beeps;
    EXPECT_EQ(DoSearchReplace(&Editor, true, false, c.backwards, Dialogs), 0);
    EXPECT_EQ(Dialogs.Beeps, beeps + 1);
    EXPECT_EQ(SelStart(), c.expectedCaret);
    EXPECT_EQ(SelEnd(), c.expectedCaret);
  }
  EXPECT_TRUE(Dialogs.Errors().isEmpty());
  EXPECT_EQ(Dialogs.Shown.size(), 0);
}

TEST_F(SearchTest, F3BeforeAnySearchBeeps) {
  SetText("krok");
  EXPECT_EQ(SearchNext(&Editor, SearchFromCaret, Dialogs), 0);
  EXPECT_EQ(Dialogs.Beeps, 1);
}

TEST_F(SearchTest, ReplaceAllStaysInsideTheSelection) {
  //       0 2 4 6 8
  SetText("a a a a a");
  Select(2, 7);
  AnswerSearch("a", false, false, /*selectionOnly=*/true, "bb");
  ShowSearchReplace(&Editor, SearchFromCaret, true, Dialogs);
  // The selection 2 to 7 covers the "a" at 2, 4 and 6, so three are replaced; each adds one
  // character, so the changed part runs from 2 to 10.
  EXPECT_EQ(Editor.text(), "a bb bb bb a");
  EXPECT_EQ(Dialogs.Beeps, 0);
  // The changed part stays selected, and one undo brings the text back.
  EXPECT_EQ(SelStart(), 2);
  EXPECT_EQ(SelEnd(), 10);
  Editor.undo();
  EXPECT_EQ(Editor.text(), "a a a a a");
}

TEST_F(SearchTest, ReplaceAllCatchesAdjacentOccurrencesInBothDirections) {
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards);
    SetText("aaaa");
    SearchOptions.SearchText = "a";
    SearchOptions.ReplaceText = "ba";
    // Each "a" becomes "ba", giving 4 replacements; the search goes on past the inserted text, so
    // new "a" letters are not replaced again, and neither direction skips a neighbour.
    EXPECT_EQ(DoSearchReplace(&Editor, false, true, backwards, Dialogs), 4);
    EXPECT_EQ(Editor.text(), "babababa");
  }
}

TEST_F(SearchTest, ReplaceFromCaretCoversOnlyTheRestOfTheText) {
  SetText("krok krok krok");
  // Caret 6 lies inside the second "krok" (5 to 9). Forward, only the match at 10 lies wholly
  // after the caret; backward, the second "krok" reaches past the caret, so only the first one is
  // replaced.
  Editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 6L);
  SearchOptions.SearchText = "krok";
  SearchOptions.ReplaceText = "vlavo";
  EXPECT_EQ(DoSearchReplace(&Editor, true, true, false, Dialogs), 1);
  EXPECT_EQ(Editor.text(), "krok krok vlavo");
  Editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 6L);
  EXPECT_EQ(DoSearchReplace(&Editor, true, true, true, Dialogs), 1);
  EXPECT_EQ(Editor.text(), "vlavo krok vlavo");
}

TEST_F(SearchTest, CaseAndWholeWordSettings) {
  SetText("KROKY krok Krok");
  SearchOptions.SearchText = "krok";
  SearchOptions.WholeWords = true;
  SearchOptions.CaseSensitive = false;
  // Whole words rule out "KROKY", and case is ignored, so the first match is "krok" at 6 and
  // replacing all changes "krok" and "Krok".
  EXPECT_EQ(DoSearchReplace(&Editor, false, false, false, Dialogs), 1);
  EXPECT_EQ(SelStart(), 6);
  SearchOptions.ReplaceText = "x";
  EXPECT_EQ(DoSearchReplace(&Editor, false, true, false, Dialogs), 2);
  EXPECT_EQ(Editor.text(), "KROKY x x");
  SetText("KROKY krok Krok");
  SearchOptions.WholeWords = false;
  SearchOptions.CaseSensitive = true;
  // With case checked and parts of words allowed, only the lower-case "krok" matches; "KROKY" and
  // "Krok" differ in case.
  EXPECT_EQ(DoSearchReplace(&Editor, false, true, false, Dialogs), 1);
  EXPECT_EQ(Editor.text(), "KROKY x Krok");
}

}  // namespace
