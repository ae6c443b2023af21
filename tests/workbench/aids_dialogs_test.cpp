// Go to line, the tips dialog, the about box and the help command.

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "tests/workbench/aids_fixture.h"
#include "workbench/dlgAbout.h"
#include "workbench/dlgGotoLine.h"
#include "workbench/dlgTips.h"
#include "workbench/help_window.h"
#include "workbench/product_page.h"

namespace {

// The file is closed when f goes out of scope at the end of the helper, so the bytes are on disk
// before the caller reads them.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// ---- Go to line ----

class GotoTest : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    QStringList lines;
    // Twenty lines, "riadok 1 krok" to "riadok 20 krok"; the caret starts on the third line (index
    // 2) at column 7.
    for (int i = 1; i <= 20; ++i) lines << QStringLiteral("riadok %1 krok").arg(i);
    Editor.setText(lines.join('\n'));
    // At 120 pixels high not all twenty lines fit, so the top line can change when the dialog
    // moves the caret.
    Editor.resize(300, 120);
    Editor.show();  // scrolling needs a laid out editor
    Editor.setCursorPosition(2, 7);
  }
  bool Go(const QString& text) {
    // The answer types the text into the dialog's edit and accepts it; Dialog is a fixture member,
    // so its text carries over from one call to the next.
    Dialogs.Answer = [text](QDialog& d) {
      static_cast<TdlgGoto&>(d).Edit1->setText(text);
      d.accept();
      return d.result();
    };
    return GotoLine(&Editor, &Dialog, Dialogs);
  }
  int CaretLine() {
    int line = 0, index = 0;
    Editor.getCursorPosition(&line, &index);
    return line;
  }
  int CaretIndex() {
    int line = 0, index = 0;
    Editor.getCursorPosition(&line, &index);
    return index;
  }

  QsciScintilla Editor;
  TdlgGoto Dialog;
};

TEST_F(GotoTest, NumberMovesTopLineAndCaretKeepingTheColumn) {
  EXPECT_EQ(Dialog.windowTitle(), "Prejsť na...");
  EXPECT_EQ(Dialog.Edit1->text(), "1");
  EXPECT_TRUE(Go("5"));
  EXPECT_EQ(CaretLine(), 4);
  EXPECT_EQ(CaretIndex(), 7);
  EXPECT_EQ(Editor.firstVisibleLine(), 4);
  EXPECT_EQ(Dialog.Edit1->text(), "5");  // kept for the next time
}

TEST_F(GotoTest, TextThatIsNotANumberDoesNothing) {
  // The whole text must be an integer: a trailing letter, an empty edit or a decimal point all
  // make GotoLine return false without moving the caret.
  for (const char* text : {"5x", "", "x5", "1.5"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Go(text));
    EXPECT_EQ(CaretLine(), 2);
    EXPECT_EQ(CaretIndex(), 7);
  }
}

TEST_F(GotoTest, NumbersOutsideTheTextAreClamped) {
  // With 20 lines, 9999 lands on the last line (index 19), while 0 and -3 both go to the first
  // line.
  EXPECT_TRUE(Go("9999"));
  EXPECT_EQ(CaretLine(), 19);
  EXPECT_TRUE(Go("0"));
  EXPECT_EQ(CaretLine(), 0);
  EXPECT_EQ(Editor.firstVisibleLine(), 0);
  EXPECT_TRUE(Go("-3"));
  EXPECT_EQ(CaretLine(), 0);
}

TEST_F(GotoTest, CaretStopsAtTheEndOfAShorterLine) {
  Editor.setText("dlhy riadok s textom\nkrok\n");
  Editor.setCursorPosition(0, 15);
  // The caret was at column 15, but the second line "krok" has only 4 characters, so the column
  // becomes 4.
  EXPECT_TRUE(Go("2"));
  EXPECT_EQ(CaretLine(), 1);
  EXPECT_EQ(CaretIndex(), 4);
}

TEST_F(GotoTest, StornoDoesNothing) {
  // The "7" typed before Storno is ignored and the caret stays where it was.
  Dialogs.Answer = [](QDialog& d) {
    static_cast<TdlgGoto&>(d).Edit1->setText("7");
    d.reject();
    return d.result();
  };
  EXPECT_FALSE(GotoLine(&Editor, &Dialog, Dialogs));
  EXPECT_EQ(CaretLine(), 2);
}

// ---- Tips ----

class TipsTest : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    ASSERT_TRUE(Dir.isValid());
    // Folder ends with "/", so file names can be appended directly.
    Folder = Dir.path() + '/';
  }
  // Writes a tips file of n tips named "Tip 1".. "Tip n", in code page 1250.
  void WriteTips(int n) {
    QString text;
    // Each tip is followed by a line holding only "#", with CRLF line endings.
    for (int i = 1; i <= n; ++i) text += QStringLiteral("Tip %1\r\n#\r\n").arg(i);
    QStringEncoder encode("windows-1250");
    WriteFile(Folder + "tips.txt", encode(text));
  }
  QTemporaryDir Dir;
  QString Folder;
};

TEST_F(TipsTest, ParserJoinsLinesAndIgnoresTextAfterTheLastHash) {
  const QString path = Folder + "tips.txt";
  QStringEncoder encode("windows-1250");
  // Line breaks are dropped without adding anything: the trailing blank of "KROK " gives the space
  // in the result, a lone "\r" also breaks a line, and "# " counts as text; the third tip has no
  // closing "#", so it is reported as not in the file and the text is left as it was.
  WriteFile(path, encode(QStringLiteral("Príkaz KROK \r\nposunie Zubala.\r\n#\n"
                                        "Druhý\rtip\n# \n"  // "# " is tip text, not an end
                                        "pokračuje\n#\n"
                                        "nedokončený tip")));
  QString text = "unchanged";
  ASSERT_EQ(ReadTip(path, 1, text), TTipRead::Found);
  EXPECT_EQ(text, QStringLiteral("Príkaz KROK posunie Zubala."));
  ASSERT_EQ(ReadTip(path, 2, text), TTipRead::Found);
  EXPECT_EQ(text, QStringLiteral("Druhýtip# pokračuje"));
  text = "unchanged";
  EXPECT_EQ(ReadTip(path, 3, text), TTipRead::NotInFile);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(ReadTip(Folder + "missing.txt", 1, text), TTipRead::FileMissing);
}

// Execute shows the tip after the stored one and stores its number: 1 becomes 2 and 12 becomes 13,
// while 13, 14, 0 and -5 all start again at tip 1.
TEST_F(TipsTest, LastTipCyclesFromOneToThirteen) {
  WriteTips(13);
  TTipsForm form(Dialogs, Folder);
  Dialogs.Answer = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
  struct Case {
    int stored;
    int shown;
  };
  for (const Case& c :
       {Case{13, 1}, Case{0, 1}, Case{-5, 1}, Case{14, 1}, Case{1, 2}, Case{12, 13}}) {
    SCOPED_TRACE(c.stored);
    int lastTip = c.stored;
    QString showTips = "TRUE";
    form.Execute(lastTip, showTips);
    EXPECT_EQ(lastTip, c.shown);
    EXPECT_EQ(form.TipText->text(), QStringLiteral("Tip %1").arg(c.shown));
  }
}

TEST_F(TipsTest, NextTipButtonWrapsAndOkStoresTheCheckBox) {
  WriteTips(13);
  TTipsForm form(Dialogs, Folder);
  EXPECT_EQ(form.windowTitle(), "Tipy a triky");
  EXPECT_TRUE(form.CheckBox1->isChecked());
  int lastTip = 12;
  QString showTips = "TRUE";
  Dialogs.Answer = [&](QDialog&) {
    // Stored 12 shows tip 13; Next wraps to tip 1 and then goes to tip 2, which is what lastTip
    // holds after OK, and OK writes "FALSE" for the cleared box.
    EXPECT_EQ(form.TipText->text(), "Tip 13");
    form.NextBtn->click();
    EXPECT_EQ(form.TipText->text(), "Tip 1");
    form.NextBtn->click();
    form.CheckBox1->setChecked(false);
    form.OKBtn->click();
    return form.result();
  };
  EXPECT_EQ(form.Execute(lastTip, showTips), QDialog::Accepted);
  EXPECT_EQ(lastTip, 2);
  EXPECT_EQ(showTips, "FALSE");

  // Closing any other way leaves ShowTips as it was.
  Dialogs.Answer = [&](QDialog&) {
    form.CheckBox1->setChecked(true);
    form.reject();
    return form.result();
  };
  form.Execute(lastTip, showTips);
  EXPECT_EQ(showTips, "FALSE");
  EXPECT_EQ(lastTip, 3);
}

TEST_F(TipsTest, ShortFileKeepsThePreviousTipAndMissingFileIsReported) {
  WriteTips(3);
  TTipsForm form(Dialogs, Folder);
  Dialogs.Answer = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
  int lastTip = 2;
  QString showTips = "TRUE";
  form.Execute(lastTip, showTips);
  EXPECT_EQ(form.TipText->text(), "Tip 3");
  // Tip 4 is not in the three-tip file: its number is still stored, the label keeps tip 3 and no
  // error box appears.
  form.Execute(lastTip, showTips);  // tip 4 is not in the file
  EXPECT_EQ(lastTip, 4);
  EXPECT_EQ(form.TipText->text(), "Tip 3");
  EXPECT_TRUE(Dialogs.Errors().isEmpty());

  QFile::remove(Folder + "tips.txt");
  // With the file gone, an error box is shown, yet the dialog opens as well, so each of the three
  // Execute calls counts in Shown.
  form.Execute(lastTip, showTips);
  EXPECT_EQ(Dialogs.Errors(), QStringList{"Nedá sa otvoriť súbor " + Folder + "tips.txt"});
  EXPECT_EQ(Dialogs.Shown.size(), 3);  // the dialog still opens
}

TEST_F(TipsTest, ShippedFileHoldsThirteenTips) {
  // Each tip must be found, be longer than 20 characters and decode from code page 1250 without
  // replacement characters.
  for (int i = 1; i <= TipCount; ++i) {
    QString text;
    ASSERT_EQ(ReadTip(AppDir() + "tips.txt", i, text), TTipRead::Found) << i;
    EXPECT_GT(text.size(), 20) << i;
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << i;
  }
}

// ---- About box and help ----

TEST_F(AidsFixture, AboutBoxShowsTheLicenceOrReportsItMissing) {
  TAbout_Box box(Dialogs, AppDir());
  EXPECT_EQ(box.windowTitle(), "O programe...");
  EXPECT_EQ(box.ProductName->text(), "Vozad Zubal++, 1.0, ");
  EXPECT_EQ(box.OKButton->text(), "O&K");
  Dialogs.Answer = [](QDialog& d) {
    d.accept();
    return d.result();
  };
  box.Execute();
  EXPECT_TRUE(Dialogs.Errors().isEmpty());
  EXPECT_TRUE(box.Memo1->toPlainText().contains("GNU GENERAL PUBLIC LICENSE"));
  EXPECT_TRUE(box.Memo1->toPlainText().contains("Version 3"));

  // Without licence.txt in the folder an error box names the file, the memo stays empty and the
  // box is still shown, making two shown dialogs.
  QTemporaryDir empty;
  TAbout_Box bare(Dialogs, empty.path() + '/');
  bare.Execute();
  EXPECT_EQ(Dialogs.Errors(),
            QStringList{"Nedá sa otvoriť súbor " + empty.path() + "/licence.txt"});
  EXPECT_TRUE(bare.Memo1->toPlainText().isEmpty());
  EXPECT_EQ(Dialogs.Shown.size(), 2);
}

TEST_F(AidsFixture, TheLinkAsksForTheManualAndAMissingManualIsReported) {
  TAbout_Box box(Dialogs, AppDir());
  int asked = 0;
  // The handler checks that the box is hidden when ManualRequested arrives, so the box is closed
  // before the signal is sent.
  QObject::connect(&box, &TAbout_Box::ManualRequested, [&] {
    // The modal box is already closed, or the help window could take no input.
    EXPECT_FALSE(box.isVisible());
    ++asked;
  });
  box.show();
  // Emitting linkActivated directly stands for a click on the link without mouse events.
  emit box.WebLink->linkActivated(ProductPageUrl(AppDir()).toString());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(box.result(), QDialog::Accepted);

  // ShowManual loads help/index.html from the given folder into the browser; when the file is
  // missing it returns false, leaves the window hidden, shows an error box and opens nothing.
  THelpWindow help(Dialogs, AppDir());
  EXPECT_TRUE(help.ShowManual());
  EXPECT_EQ(help.Browser->source(), QUrl::fromLocalFile(AppDir() + "help/index.html"));
  EXPECT_FALSE(help.Browser->toPlainText().isEmpty());
  QTemporaryDir empty;
  THelpWindow nowhere(Dialogs, empty.path() + '/');
  EXPECT_FALSE(nowhere.ShowManual());
  EXPECT_FALSE(nowhere.isVisible());
  EXPECT_EQ(Dialogs.Errors(),
            QStringList{"Nedá sa otvoriť súbor " + empty.path() + "/help/index.html"});
  EXPECT_TRUE(Dialogs.Opened.isEmpty());
}

}  // namespace
