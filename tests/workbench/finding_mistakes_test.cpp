// What a pupil needs to find a mistake: line numbers in the gutter, a message that
// leads to its line, letters large enough for the back of the classroom.

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "tests/workbench/form_fixture.h"
#include "workbench/dlgEditorSettings.h"
#include "workbench/editor_setup.h"
#include "workbench/message_line.h"

namespace {

using FindingMistakesTest = FormTest;

int MarginWidth(QsciScintilla* editor, int margin) {
  return editor->marginWidth(margin);
}

TEST_F(FindingMistakesTest, LineNumbersStandLeftOfTheMarksAndGrowWithTheProgram) {
  QsciScintilla* editor = Form->Editor();
  EXPECT_EQ(editor->marginType(kLineNumberMargin), QsciScintilla::NumberMargin);
  EXPECT_EQ(editor->marginMarkerMask(kLineNumberMargin), 0);
  EXPECT_EQ(editor->marginMarkerMask(kArrowMargin), 1 << kExecutionMarker);
  EXPECT_EQ(MarginWidth(editor, kBookmarkMargin), 14);
  EXPECT_EQ(MarginWidth(editor, kArrowMargin), 16);

  editor->setText("KROK\nVLAVO\n");
  const int twoDigits = MarginWidth(editor, kLineNumberMargin);
  EXPECT_GT(twoDigits, 10);
  editor->setText(QString("KROK\n").repeated(98));  // 99 lines
  EXPECT_EQ(MarginWidth(editor, kLineNumberMargin), twoDigits);
  editor->setText(QString("KROK\n").repeated(1200));
  EXPECT_GT(MarginWidth(editor, kLineNumberMargin), twoDigits);  // four digits now
  editor->setText("KROK");
  EXPECT_EQ(MarginWidth(editor, kLineNumberMargin), twoDigits);
}

TEST(MessageLine, TheLineAMessageNames) {
  const std::pair<const char*, int> cases[] = {
      {"[Chyba 13] (2): Parameter musi byt cele cislo.", 2},
      {"[Chyba 7] (1234): Cykly a vetvenia sa nemôžu prekrižovať.", 1234},
      {"[Chyba 9]: Preprocesor: Chybne pouzitie kniznic.", 0},
      {"[Chyba 13] (0): x", 0},
      {"Chyba (3): x", 0},
      {"", 0},
  };
  for (const auto& [message, line] : cases)
    EXPECT_EQ(MessageLine(QString::fromUtf8(message)), line) << message;
}

TEST_F(FindingMistakesTest, DoubleClickOnAMessageSelectsItsLineWithTheCaretThere) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->Editor()->setText(QString::fromUtf8("KROK\nKROK(dva)  ; čo je zlé\nVLAVO\n"));
  Form->AddMessage("[Chyba 13] (2): Parameter musi byt cele cislo.");
  Form->AddMessage("[Chyba 9]: Preprocesor: Chybne pouzitie kniznic.");
  Form->AddMessage("[Chyba 13] (40): za koncom programu");
  Form->ListBox1()->setFocus();

  auto doubleClick = [&](int row) {
    QListWidget* list = Form->ListBox1();
    const QRect rect = list->visualItemRect(list->item(row));
    // As the window system delivers it: a click, then the second press as a double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  };
  doubleClick(0);
  EXPECT_EQ(Form->Editor()->selectedText(), QString::fromUtf8("KROK(dva)  ; čo je zlé"));
  int line = -1, index = -1;
  Form->Editor()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(QApplication::focusWidget(), Form->Editor());
  // Typing replaces the faulty line at once.
  QTest::keyClicks(Form->Editor(), "KROK 2");
  EXPECT_EQ(Form->Editor()->text(1), "KROK 2\n");

  // A message without a line, or one past the end, leaves the editor as it is.
  Form->Editor()->setCursorPosition(0, 2);
  for (int row : {1, 2}) {
    doubleClick(row);
    Form->Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0) << row;
    EXPECT_EQ(index, 2) << row;
    EXPECT_FALSE(Form->Editor()->hasSelectedText()) << row;
  }
}

// The letters' size from Nastavenia -> Editor: text, colours' fonts and line numbers
// change together, and the next start opens with the same size.
class TFontForm : public TTestForm {
 public:
  TFontForm(TScriptedDialogs* dialogs, const QString& appDir) : TTestForm(dialogs, appDir) {
    dialogs->Answer = [this](QDialog& d) {
      auto& dialog = dynamic_cast<TEditorSettingsDlg&>(d);
      Offered = dialog.SpinEdit1->value();
      if (Answer == 0) {
        dialog.CancelBtn->click();
      } else {
        dialog.SpinEdit1->setValue(Answer);
        dialog.OKBtn->click();
      }
      return dialog.result();
    };
  }
  int Offered = 0;
  int Answer = 0;  // 0: Storno
};

TEST(EditorFontSize, ChosenInTheEditorSettingsAndKeptForTheNextStart) {
  TTestAppDir app;
  int marginAt13 = 0;
  {
    TFontForm form(new TScriptedDialogs, app.Path());
    EXPECT_EQ(QFontInfo(form.Editor()->font()).pixelSize(), 13);
    marginAt13 = form.Editor()->marginWidth(kLineNumberMargin);
    form.Editor2Click();  // Storno
    EXPECT_EQ(form.Offered, 13);
    EXPECT_EQ(QFontInfo(form.Editor()->font()).pixelSize(), 13);

    form.Answer = 24;
    form.Editor2Click();
    EXPECT_EQ(QFontInfo(form.Editor()->font()).pixelSize(), 24);
    for (int style = 0; style < 7; ++style)
      EXPECT_EQ(QFontInfo(form.Editor()->lexer()->font(style)).pixelSize(), 24) << style;
    EXPECT_GT(form.Editor()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0), 24);
    EXPECT_GT(form.Editor()->marginWidth(kLineNumberMargin), marginAt13);
  }
  TFontForm again(new TScriptedDialogs, app.Path());
  EXPECT_EQ(QFontInfo(again.Editor()->font()).pixelSize(), 24);
  again.Editor2Click();
  EXPECT_EQ(again.Offered, 24);
}

}  // namespace
