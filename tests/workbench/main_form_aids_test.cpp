// The editor aids reached through the main window: its menu items and keys, its start-up
// and its first show. The aids themselves are tested on their own; here only the way
// from the window to each of them.

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

#include "tests/workbench/form_fixture.h"
#include "workbench/dlgAbout.h"
#include "workbench/dlgGotoLine.h"
#include "workbench/dlgReplaceText.h"
#include "workbench/dlgSearchText.h"
#include "workbench/dlgTips.h"
#include "workbench/editor_completion.h"
#include "workbench/help_window.h"
#include "workbench/print_preview.h"
#include "workbench/product_page.h"
#include "workbench/settings_file.h"

namespace {

// The aids' modal dialogs are answered by the window's scripted dialogs, which also
// count the beeps and launch nothing.
class AidsWiring : public FormTest {
 protected:
  void SetUp() override { SearchOptions = TSearchOptions{}; }
  void TearDown() override { SearchOptions = TSearchOptions{}; }

  void ShowWithEditorFocused() {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->Editor()->setFocus();
  }
  // The selection as "line:column-line:column", zero-based.
  QString Selection() const {
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    Form->Editor()->getSelection(&l1, &c1, &l2, &c2);
    return QString("%1:%2-%3:%4").arg(l1).arg(c1).arg(l2).arg(c2);
  }
  void Trigger(const char* item) {
    auto* action = Form->findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
  }
};

TEST_F(AidsWiring, CtrlGGoesToTheLineTypedInTheWindowsGoToDialog) {
  ShowWithEditorFocused();
  Form->Editor()->setText(QString("KROK\n").repeated(20));
  Form->Editor()->setCursorPosition(0, 2);
  Dialogs->Answer = [this](QDialog& dialog) {
    EXPECT_EQ(&dialog, Form->dlgGoto());
    Form->dlgGoto()->Edit1->setText("12");
    return static_cast<int>(QDialog::Accepted);
  };
  QTest::keyClick(Form->Editor(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(Dialogs->Shown, QStringList{"Prejsť na..."});
  int line = -1, column = -1;
  Form->Editor()->getCursorPosition(&line, &column);
  EXPECT_EQ(line, 11);
  EXPECT_EQ(column, 2);
}

TEST_F(AidsWiring, SearchKeysFindReplaceAndSearchAgainInTheEditor) {
  ShowWithEditorFocused();
  Form->Editor()->setText("KROK\nVLAVO\nKROK\n");
  Form->Editor()->setCursorPosition(1, 0);
  const auto answer = [this](const QString& text, const QString& replacement) {
    Dialogs->Answer = [=](QDialog& d) {
      auto& dialog = dynamic_cast<TTextSearchDialog&>(d);
      dialog.SetSearchText(text);
      if (auto* r = dynamic_cast<TTextReplaceDialog*>(&d)) r->SetReplaceText(replacement);
      dialog.accept();
      return dialog.result();
    };
  };
  // The first search covers the whole text; F3 then goes on from the caret.
  answer("KROK", {});
  QTest::keyClick(Form->Editor(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Selection(), "0:0-0:4");
  EXPECT_TRUE(Form->SearchFromCaret());
  QTest::keyClick(Form->Editor(), Qt::Key_F3);
  EXPECT_EQ(Selection(), "2:0-2:4");
  EXPECT_EQ(Dialogs->Beeps, 0);
  QTest::keyClick(Form->Editor(), Qt::Key_F3);
  EXPECT_EQ(Dialogs->Beeps, 1);

  answer("KROK", "VPRAVO");
  QTest::keyClick(Form->Editor(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(Form->Editor()->text(), "VPRAVO\nVLAVO\nVPRAVO\n");
  EXPECT_EQ(Dialogs->Shown, (QStringList{"Hľadaj text", "Replace text"}));
  EXPECT_TRUE(Dialogs->Calls.empty());
}

TEST_F(AidsWiring, PrintPreviewAndPageSetUpShareTheWindowsPrinter) {
  ShowWithEditorFocused();
  QTemporaryDir dir;
  QsciPrinter& printer = Form->SynEditPrint1().Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("program.pdf"));
  Form->Editor()->setText("KROK\nVLAVO\n");

  // Ctrl+P prints the editor's text at once, without a dialog.
  QTest::keyClick(Form->Editor(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(Dialogs->Shown.isEmpty());
  EXPECT_GT(QFileInfo(dir.filePath("program.pdf")).size(), 0);
  EXPECT_EQ(Form->SynEditPrint1().PrintCopy()->text(), "KROK\nVLAVO\n");

  // The preview takes the text as it is now.
  Form->Editor()->setText("KROK\n");
  int pages = -1;
  Dialogs->Answer = [&](QDialog& dialog) {
    EXPECT_EQ(&dialog, Form->PreviewForm());
    pages = Form->PreviewForm()->Preview->pageCount();
    return static_cast<int>(QDialog::Rejected);
  };
  Trigger("had1");
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(Form->SynEditPrint1().PrintCopy()->text(), "KROK\n");

  // The set-up dialog chooses for that same printer.
  Dialogs->Answer = [&](QDialog& dialog) {
    auto* setup = qobject_cast<QPrintDialog*>(&dialog);
    EXPECT_TRUE(setup && setup->printer() == &printer);
    return static_cast<int>(QDialog::Rejected);
  };
  Trigger("Vzhadstrnky1");
  EXPECT_EQ(Dialogs->Shown.size(), 2);
  EXPECT_TRUE(Dialogs->Calls.empty());
}

// Ctrl+P with no printer chosen fails and says why; once the set-up has chosen a PDF
// file, the next Ctrl+P prints: the failed print left nothing half-open.
TEST_F(AidsWiring, PrintWorksAfterAFailedPrint) {
  ShowWithEditorFocused();
  Form->Editor()->setText("KROK\n");
  QsciPrinter& fresh = Form->SynEditPrint1().Printer();
  fresh.setOutputFormat(QPrinter::PdfFormat);  // what Qt gives where no printer is installed
  fresh.setOutputFileName(QString());
  QTest::keyClick(Form->Editor(), Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(Dialogs->Kinds(), QStringList{"Error"});
  EXPECT_EQ(Dialogs->Calls[0].Text,
            QString::fromUtf8("Nie je vybraná žiadna tlačiareň. V ponuke Subor → Vzhľad stránky "
                              "vyberte tlačiareň alebo tlač do súboru."));

  // The set-up's choice: print to a PDF file.
  QTemporaryDir dir;
  Dialogs->Answer = [&](QDialog& dialog) {
    auto* setup = qobject_cast<QPrintDialog*>(&dialog);
    EXPECT_TRUE(setup && setup->printer() == &Form->SynEditPrint1().Printer());
    if (setup) setup->printer()->setOutputFileName(dir.filePath("program.pdf"));
    return static_cast<int>(QDialog::Accepted);
  };
  Trigger("Vzhadstrnky1");
  EXPECT_EQ(Form->SynEditPrint1().Printer().outputFileName(), dir.filePath("program.pdf"));
  QTest::keyClick(Form->Editor(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(Dialogs->Kinds(), QStringList{"Error"});
  EXPECT_GT(QFileInfo(dir.filePath("program.pdf")).size(), 0);
}

TEST_F(AidsWiring, AboutBoxAndHelp) {
  ShowWithEditorFocused();
  Dialogs->Answer = [this](QDialog& dialog) {
    EXPECT_EQ(&dialog, Form->About_Box());
    EXPECT_FALSE(Form->About_Box()->Memo1->toPlainText().isEmpty());  // AppDir's licence
    return static_cast<int>(QDialog::Accepted);
  };
  Trigger("Oprograme1");
  EXPECT_EQ(Dialogs->Shown, QStringList{"O programe..."});

  // F1: the manual in the workbench's own window, with its pictures; its pages by
  // links, back and forward, Ctrl+F in the page; outside links in the web browser.
  QTest::keyClick(Form->Editor(), Qt::Key_F1);
  ASSERT_NE(Form->HelpWindow(), nullptr);
  THelpWindow& help = *Form->HelpWindow();
  EXPECT_TRUE(help.isVisible());
  EXPECT_EQ(help.Browser->source(), ProductPageUrl(Form->AppDir()));
  EXPECT_TRUE(Dialogs->Opened.isEmpty());
  help.FollowLink(QUrl("#chyby"));
  EXPECT_EQ(help.Browser->source().fragment(), "chyby");
  EXPECT_TRUE(help.BackAction->isEnabled());
  help.BackAction->trigger();
  EXPECT_TRUE(help.Browser->source().fragment().isEmpty());
  EXPECT_TRUE(help.ForwardAction->isEnabled());
  // Ctrl+F in the help window is its own search, not the editor's search dialog.
  // (The offscreen platform does not move the activation by itself.)
  QApplication::setActiveWindow(&help);
  QTest::keyClick(help.Browser, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(help.SearchText->hasFocus());
  QTest::keyClicks(help.SearchText, "KROK");
  QTest::keyClick(help.SearchText, Qt::Key_Return);
  EXPECT_EQ(help.Browser->textCursor().selectedText().toUpper(), "KROK");
  help.SearchText->setText("neexistujuce slovo xyz");
  EXPECT_FALSE(help.FindInPage());
  EXPECT_EQ(Dialogs->Beeps, 1);
  help.FollowLink(QUrl("https://www.gnu.org/licenses/"));
  EXPECT_EQ(Dialogs->Opened, QList<QUrl>{QUrl("https://www.gnu.org/licenses/")});

  // The about box's link shows the same window, on the manual's first page.
  help.hide();
  Dialogs->Answer = [this](QDialog&) {
    emit Form->About_Box()->WebLink->linkActivated(ProductPageUrl(Form->AppDir()).toString());
    return Form->About_Box()->result();
  };
  Trigger("Oprograme1");
  EXPECT_TRUE(help.isVisible());
  EXPECT_EQ(Form->HelpWindow(), &help);
  EXPECT_EQ(Dialogs->Opened.size(), 1);
  EXPECT_TRUE(Dialogs->Calls.empty());
}

TEST_F(AidsWiring, TipsOpenAtTheFirstShowOnlyWhenTheSettingsSayTRUE) {
  const std::pair<const char*, bool> cases[] = {{"TRUE", true}, {"FALSE", false}, {"true", false}};
  for (const auto& [showTips, expected] : cases) {
    SCOPED_TRACE(showTips);
    TTestAppDir dir;
    {
      QFile ini(dir.File("zubal.ini"));
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(QByteArray("[Tips]\nLastTip=3\nShowTips=") + showTips + "\n");
    }
    auto* dialogs = new TScriptedDialogs;
    auto form = std::make_unique<TForm1>(std::unique_ptr<TDialogs>(dialogs), dir.Path());
    QString tip;
    dialogs->Answer = [&](QDialog& dialog) {
      EXPECT_EQ(&dialog, form->TipsForm());
      tip = form->TipsForm()->TipText->text();
      form->TipsForm()->CheckBox1->setChecked(false);
      form->TipsForm()->OKBtn->click();
      return dialog.result();
    };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    // Later shows never bring them back.
    form->hide();
    form->show();
    QCoreApplication::processEvents();

    EXPECT_EQ(dialogs->Shown.size(), expected ? 1 : 0);
    if (expected) {
      QString fourth;
      ASSERT_EQ(ReadTip(dir.File("tips.txt"), 4, fourth), TTipRead::Found);
      EXPECT_EQ(tip, fourth);
      EXPECT_EQ(form->LastTip(), 4);
      EXPECT_EQ(form->ShowTips(), "FALSE");
    } else {
      EXPECT_EQ(form->LastTip(), 3);
    }
    form.reset();
    // The settings file keeps what the dialog changed.
    const TZubalSettings saved = ReadSettings(dir.File("zubal.ini"));
    EXPECT_EQ(saved.LastTip, expected ? 4 : 3);
    if (expected) {
      EXPECT_EQ(saved.ShowTips, "FALSE");
    }
  }
}

TEST(AidsWiringStartup, MissingTemplateFileIsReportedAndTheSettingsAreStillRead) {
  TTestAppDir dir;
  ASSERT_TRUE(QFile::remove(dir.File("zubalpp.dci")));
  {
    QFile ini(dir.File("zubal.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Zubal]\nDelay=250\n");
  }
  auto* dialogs = new TScriptedDialogs;
  TTestForm form(dialogs, dir.Path());
  EXPECT_EQ(dialogs->Calls,
            (std::vector<TDialogCall>{
                {"Error", "Nedá sa otvoriť súbor " + dir.File("zubalpp.dci"), {}}}));
  EXPECT_EQ(form.RunController()->Delay(), 250);
  EXPECT_TRUE(form.AutoComplete()->Templates().isEmpty());
}

TEST_F(AidsWiring, ShiftSpaceExpandsATemplateAndCtrlSpaceOpensTheWordList) {
  // Nothing else in the window claims either key.
  for (QKeyCombination key : {Qt::SHIFT | Qt::Key_Space, Qt::CTRL | Qt::Key_Space}) {
    const QKeySequence sequence(key);
    EXPECT_EQ(Form->Editor()->standardCommands()->boundTo(key.toCombined()), nullptr);
    for (QAction* action : Form->findChildren<QAction*>())
      EXPECT_NE(action->shortcut(), sequence) << action->objectName().toStdString();
    for (QShortcut* shortcut : Form->findChildren<QShortcut*>())
      EXPECT_NE(shortcut->key(), sequence);
  }

  ShowWithEditorFocused();
  const TCodeTemplate* opak = Form->AutoComplete()->Find("opak");
  ASSERT_NE(opak, nullptr);  // from AppDir's zubalpp.dci
  QTest::keyClicks(Form->Editor(), "VLAVO opak");
  QTest::keyClick(Form->Editor(), Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(Form->Editor()->text(), "VLAVO " + opak->Text);

  Form->Editor()->setText("");
  QTest::keyClicks(Form->Editor(), "vp");
  QTest::keyClick(Form->Editor(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Form->Editor()->isListActive());
  QTest::keyClick(Form->Editor(), Qt::Key_Return);
  EXPECT_EQ(Form->Editor()->text(), "vpravo");
}

}  // namespace
