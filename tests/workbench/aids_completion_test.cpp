// The word list on Ctrl+Space and the templates on Shift+Space.

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QListWidget>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "tests/workbench/aids_fixture.h"
#include "workbench/editor_completion.h"

namespace {

// The list is compared entry by entry, so adding or moving an entry also shifts the four empty
// strings that separate the groups; the popup size is fixed at 6 visible rows and 262 pixels
// whatever the entries are.
TEST(WordList, EntriesInTheirOrderWithSeparators) {
  const QStringList expected = {
      "krok",  "vlavo", "vpravo", "poloz",  "zober",  "oznac",  "odznac", "",         "opakuj",
      "ak",    "kym",   "",       "pomaly", "rychlo", "skonci", "",       "tehla",    "volno",
      "stena", "sever", "zapad",  "juh",    "vychod", "",       "prikaz", "podmienka"};
  TCompletionProposal proposal;
  EXPECT_EQ(proposal.ItemList, expected);
  EXPECT_EQ(proposal.NbLinesInWindow, 6);
  EXPECT_EQ(proposal.Width, 262);
}

TEST(WordList, ChoosingAnEntryReplacesTheWordAtTheCaret) {
  struct Case {
    const char* text;
    int caret;
    const char* entry;
    const char* expected;
  };
  // In the second case the caret at 15 sits between "k" and "r" of "kr", yet all of "kr" is
  // replaced, so the word is taken on both sides of the caret and ends at "("; in "x.vl" the "."
  // ends the word, so only "vl" goes; after "krok " there is no word and the entry is only
  // inserted.
  const Case cases[] = {
      {"kr", 2, "krok", "krok"},
      {"OPAKUJ 3 KRAT kr(2)", 15, "krok", "OPAKUJ 3 KRAT krok(2)"},  // "(" ends the word
      {"ak je st tak", 8, "stena", "ak je stena tak"},               // caret inside a word
      {"x.vl", 4, "vlavo", "x.vlavo"},
      {"krok ", 5, "vlavo", "krok vlavo"},  // no word: the entry is inserted
      {"krok", 4, "", "krok"},              // a separator inserts nothing
  };
  TCompletionProposal proposal;
  // No Attach is needed here, because ReplaceWordAtCaret is given the editor it works on.
  QsciScintilla editor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    editor.setText(c.text);
    // SCI_GOTOPOS takes a byte position; the texts are ASCII, so it equals the character index
    // written in the table.
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<long>(c.caret));
    proposal.ReplaceWordAtCaret(&editor, c.entry);
    EXPECT_EQ(editor.text(), c.expected);
  }
}

// The typed "VL" is upper case, and after Return it becomes "vlavo", the only entry that starts
// with those letters once case is ignored.
TEST(WordList, CtrlSpaceOpensTheListAtTheTypedWord) {
  TCompletionProposal proposal;
  QsciScintilla editor;
  proposal.Attach(&editor);
  // The editor is shown and focused so the key click reaches it and the list popup can become
  // visible and be measured.
  editor.show();
  editor.setFocus();
  editor.setText("OPAKUJ 3 KRAT VL");
  editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(editor.isListActive());
  // The list is as wide as designed, not as its longest word.
  int shownWidth = 0;
  // The popup is looked up as a visible QListWidget child of the editor; if none is visible,
  // shownWidth stays 0 and the width check fails.
  for (QListWidget* list : editor.findChildren<QListWidget*>())
    if (list->isVisible()) shownWidth = list->width();
  EXPECT_EQ(shownWidth, 262);
  // Opening the list must not complete the word by itself.
  EXPECT_EQ(editor.text(), "OPAKUJ 3 KRAT VL");
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_FALSE(editor.isListActive());
  EXPECT_EQ(editor.text(), "OPAKUJ 3 KRAT vlavo");
}

// ---- Templates ----

TEST(Templates, BracketedFormat) {
  // After "[" the name runs to the first blank and the description follows "|"; "[prazdny   ]"
  // thus gets the name "prazdny" and an empty description, while "[ak|vetvenie]" has no blank and
  // keeps the rest of the line as its name.
  const QStringList lines = {"[opak | opakovanie]", "OPAKUJ 4 KRAT",   "",    "*OPAKUJ",
                             "[ak|vetvenie]",       "AK JE STENA TAK", "*AK", "[bez]",
                             "[prazdny   ]"};
  const QList<TCodeTemplate> t = TAutoComplete::ParseTemplates(lines);
  // Every bracketed header starts a template, even "[bez]", which has no lines after it and so
  // gets empty text.
  ASSERT_EQ(t.size(), 4);
  EXPECT_EQ(t[0].Name, "opak");
  EXPECT_EQ(t[0].Description, "opakovanie");
  EXPECT_EQ(t[0].Text, "OPAKUJ 4 KRAT\n\n*OPAKUJ");  // empty lines belong to the text
  EXPECT_EQ(t[1].Name, "ak|vetvenie]");              // the name ends at a blank only
  EXPECT_EQ(t[1].Text, "AK JE STENA TAK\n*AK");
  EXPECT_EQ(t[2].Name, "bez]");
  EXPECT_EQ(t[2].Text, "");
  EXPECT_EQ(t[3].Name, "prazdny");
  EXPECT_EQ(t[3].Description, "");
}

TEST(Templates, EqualsSignFormat) {
  // A line without "=" starts a template with that whole line as its name, each "=" line adds the
  // rest of the line to its text, a lone "=" adds an empty line, and "=" lines before the first
  // name are dropped.
  const QStringList lines = {
      "=ignored before any name", "opak", "=OPAKUJ 4 KRAT", "=", "=*OPAKUJ", "ak",
      "=AK JE STENA TAK",         "=*AK"};
  const QList<TCodeTemplate> t = TAutoComplete::ParseTemplates(lines);
  ASSERT_EQ(t.size(), 2);
  EXPECT_EQ(t[0].Name, "opak");
  EXPECT_EQ(t[0].Text, "OPAKUJ 4 KRAT\n\n*OPAKUJ");
  EXPECT_EQ(t[1].Name, "ak");
  EXPECT_EQ(t[1].Text, "AK JE STENA TAK\n*AK");
}

class TemplateFileTest : public AidsFixture {};

TEST_F(TemplateFileTest, MissingFileIsReportedAndLeavesNoTemplates) {
  QTemporaryDir dir;
  TAutoComplete expander;
  // The folder passed in must end with "/", because "zubalpp.dci" is appended to it, as the
  // expected error text shows.
  EXPECT_FALSE(LoadEditorTemplates(expander, dir.path() + '/', Dialogs));
  EXPECT_EQ(Dialogs.Errors(), QStringList{"Nedá sa otvoriť súbor " + dir.path() + "/zubalpp.dci"});
  EXPECT_TRUE(expander.Templates().isEmpty());
}

TEST_F(TemplateFileTest, FileInCodePage1250ExpandsOnShiftSpace) {
  QTemporaryDir dir;
  {
    QFile f(dir.path() + "/zubalpp.dci");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder encode("windows-1250");
    f.write(
        encode(QStringLiteral("[opak | opakovanie]\r\nOPAKUJ 4 KRAT // štyri razy\r\n"
                              "  KROK\r\n*OPAKUJ\r\n")));
  }
  TAutoComplete expander;
  ASSERT_TRUE(LoadEditorTemplates(expander, dir.path() + '/', Dialogs));
  ASSERT_EQ(expander.Templates().size(), 1);
  // The file is decoded from code page 1250 ("š" survives), and its CRLF endings are stored as
  // "\n" in Text.
  EXPECT_EQ(expander.Templates()[0].Text,
            QStringLiteral("OPAKUJ 4 KRAT // štyri razy\n  KROK\n*OPAKUJ"));

  QsciScintilla editor;
  // With Windows line endings set, the expanded text must contain "\r\n", so the stored "\n" is
  // turned into the editor's own line ending on insertion.
  editor.setEolMode(QsciScintilla::EolWindows);
  expander.Attach(&editor);
  editor.show();
  editor.setFocus();
  editor.setText("VLAVO Opak");
  editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  // The word before the caret is "Opak" and the template is "opak", so the name is matched without
  // regard to case; the word is replaced and the caret ends after the inserted text.
  QTest::keyClick(&editor, Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(editor.text(),
            QStringLiteral("VLAVO OPAKUJ 4 KRAT // štyri razy\r\n  KROK\r\n*OPAKUJ"));
  EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), editor.length());
  // One undo restores the text, so the replacement is done as a single undo step.
  editor.undo();
  EXPECT_EQ(editor.text(), "VLAVO Opak");

  // Without a template of that name the key types its space.
  editor.setText("krok");
  editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  QTest::keyClick(&editor, Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(editor.text(), "krok ");
}

// These templates come from the file that the build copies next to the test executable; Find gives
// nullptr for a name that is not loaded.
TEST_F(TemplateFileTest, ShippedFileHasUsefulTemplates) {
  TAutoComplete expander;
  ASSERT_TRUE(LoadEditorTemplates(expander, AppDir(), Dialogs));
  for (const char* name : {"opak", "kym", "ak", "akin", "prikaz", "podm"}) {
    SCOPED_TRACE(name);
    const TCodeTemplate* t = expander.Find(name);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->Text.isEmpty());
    EXPECT_FALSE(t->Description.isEmpty());
  }
}

}  // namespace
