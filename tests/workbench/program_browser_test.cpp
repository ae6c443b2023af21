#include "workbench/program_browser.h"

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <ostream>
#include <string>

#include "language/cp1250.h"
#include "language/parser.h"
#include "workbench/browser_images.h"

// Failures show the texts, not their bytes.
static void PrintTo(const QString& text, std::ostream* os) {
  *os << '\n' << text.toStdString();
}

namespace {

// One line per item: indentation by depth, the label and the picture number.
void Dump(const QTreeWidgetItem* item, int depth, QString& out) {
  out += QString(depth * 2, ' ') + item->text(0) + " [" +
         item->data(0, TProgramBrowser::PictureRole).toString() + "]\n";
  for (int i = 0; i < item->childCount(); ++i) Dump(item->child(i), depth + 1, out);
}

QString Dump(const QTreeWidget& tree) {
  QString out;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) Dump(tree.topLevelItem(i), 0, out);
  return out;
}

const char* const BasicCommands =
    "Základné príkazy [2]\n"
    "  krok [0]\n  vlavo [0]\n  vpravo [0]\n  poloz [0]\n  zober [0]\n  oznac [0]\n"
    "  odznac [0]\n  opakuj [0]\n  kym [0]\n  ak [0]\n  pomaly [0]\n  rychlo [0]\n";

// The browser's parser: no room, messages dropped (but counted here).
class ProgramBrowserTest : public ::testing::Test {
 protected:
  ProgramBrowserTest()
      : Parser(nullptr, nullptr,
               [this](int code, int, const std::string&) {
                 if (code > 0) ++Messages;
               }),
        Browser(Tree) {}

  // Program text as the editor gives it: UTF-8 here, code page 1250 to the compiler.
  bool Refresh(const std::string& utf8, bool runActive = false) {
    return Browser.Refresh(Parser, Utf8ToCp1250(utf8), runActive);
  }

  // The items below "Základné príkazy", which are always the same.
  QString Program() const { return Dump(Tree).mid(QString::fromUtf8(BasicCommands).size()); }

  int Messages = 0;
  TZubal_Parser Parser;
  QTreeWidget Tree;
  TProgramBrowser Browser;
};

TEST_F(ProgramBrowserTest, EmptyProgramGivesTheThreeTopLevelItems) {
  ASSERT_TRUE(Refresh(""));
  EXPECT_EQ(Dump(Tree), QString::fromUtf8(BasicCommands) +
                            "Tento program [0]\n"
                            "Vlastné príkazy [3]\n");
  for (int i = 0; i < Tree.topLevelItemCount(); ++i) {
    EXPECT_FALSE(Tree.topLevelItem(i)->isExpanded());
  }
}

TEST_F(ProgramBrowserTest, StatementsAndDefinitionsAreListedWithTheirNesting) {
  struct Case {
    const char* Text;
    const char* Expected;
  };
  const Case cases[] = {
      // A count of KROK is not shown; the loop's count is.
      {"OPAKUJ 3 KRAT\r\n  KROK(5)\r\n*OPAKUJ\r\n",
       "Tento program [4]\n  OPAKUJ 3 KRAT [4]\n    KROK [0]\n"
       "Vlastné príkazy [3]\n"},
      {"kym nie je stena rob krok *kym",
       "Tento program [4]\n  KYM NIE JE STENA ROB [4]\n    KROK [0]\n"
       "Vlastné príkazy [3]\n"},
      // INAK statements follow the TAK statements under the one item; the condition's
      // parameter is not shown.
      {"AK JE TEHLA(2) TAK\r\n VLAVO\r\n VLAVO\r\nINAK\r\n KROK\r\n*AK\r\nPIP\r\n",
       "Tento program [4]\n  AK JE TEHLA TAK [4]\n    VLAVO [0]\n    VLAVO [0]\n    KROK [0]\n"
       "  PIP [0]\n"
       "Vlastné príkazy [3]\n"},
      {"AK JE STENA TAK INAK KROK *AK AK NIE JE ZNACKA TAK *AK",
       "Tento program [4]\n  AK JE STENA TAK [4]\n    KROK [0]\n  AK NIE JE ZNACKA TAK [0]\n"
       "Vlastné príkazy [3]\n"},
      // A command defined inside another: in the statements where it is written, and
      // under "Vlastné príkazy" nested below the command that holds it.
      {"PRIKAZ STVOREC\r\n  PRIKAZ KRUH\r\n    KROK\r\n  *PRIKAZ\r\n"
       "  OPAKUJ 4 KRAT KRUH VPRAVO *OPAKUJ\r\n*PRIKAZ\r\n"
       "PODMIENKA VOLNO AK JE STENA TAK NEPRAVDA INAK PRAVDA *AK *PODMIENKA\r\nSTVOREC\r\n",
       "Tento program [4]\n"
       "  PRIKAZ STVOREC [4]\n"
       "    PRIKAZ KRUH [4]\n      KROK [0]\n"
       "    OPAKUJ 4 KRAT [4]\n      KRUH [0]\n      VPRAVO [0]\n"
       "  PODMIENKA VOLNO [4]\n    AK JE STENA TAK [4]\n      NEPRAVDA [0]\n      PRAVDA [0]\n"
       "  STVOREC [0]\n"
       "Vlastné príkazy [3]\n"
       "  STVOREC [0]\n    KRUH [0]\n"
       "  VOLNO [0]\n"},
      // A definition inside a loop belongs to the scope around the loop.
      {"OPAKUJ 2 KRAT PRIKAZ SKOK KROK *PRIKAZ *OPAKUJ",
       "Tento program [4]\n  OPAKUJ 2 KRAT [4]\n    PRIKAZ SKOK [4]\n      KROK [0]\n"
       "Vlastné príkazy [3]\n  SKOK [0]\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Refresh(c.Text)) << c.Text;
    EXPECT_EQ(Program(), QString::fromUtf8(c.Expected)) << c.Text;
  }
}

// Whatever the compiler makes of faulty text is shown; its messages go nowhere visible.
TEST_F(ProgramBrowserTest, FaultyTextIsShownAsCompiled) {
  ASSERT_TRUE(Refresh("KROK(X)\r\nOPAKUJ 3 KRAT VLAVO *KYM\r\nPOMALY"));
  EXPECT_GT(Messages, 0);
  EXPECT_TRUE(Program().startsWith("Tento program [4]\n  KROK [0]\n  OPAKUJ 3 KRAT [4]\n"))
      << Program().toStdString();
}

TEST_F(ProgramBrowserTest, RefreshDuringARunLeavesTheTreeAsItWas) {
  ASSERT_TRUE(Refresh("OPAKUJ 3 KRAT KROK *OPAKUJ"));
  const QString before = Dump(Tree);
  const QTreeWidgetItem* first = Tree.topLevelItem(1);

  EXPECT_FALSE(Refresh("VLAVO VPRAVO", /*runActive=*/true));
  EXPECT_EQ(Dump(Tree), before);
  EXPECT_EQ(Tree.topLevelItem(1), first);

  // Once the run is over the same refresh goes through and replaces every item.
  EXPECT_TRUE(Refresh("VLAVO VPRAVO"));
  EXPECT_EQ(Program(), "Tento program [4]\n  VLAVO [0]\n  VPRAVO [0]\nVlastné príkazy [3]\n");
}

TEST_F(ProgramBrowserTest, ItemsShowTheImageListPictures) {
  const QList<QIcon>& images = Browser.ImageList1();
  ASSERT_EQ(images.size(), BrowserPictureCount);
  for (const QIcon& icon : images) {
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().value(0), QSize(16, 16));
  }
  ASSERT_TRUE(Refresh("OPAKUJ 2 KRAT KROK *OPAKUJ"));
  for (QTreeWidgetItemIterator it(&Tree); *it != nullptr; ++it) {
    const int picture = (*it)->data(0, TProgramBrowser::PictureRole).toInt();
    EXPECT_EQ((*it)->icon(0).cacheKey(), images[picture].cacheKey())
        << (*it)->text(0).toStdString();
  }
}

TEST_F(ProgramBrowserTest, NestingAsDeepAsTheCompilerAllows) {
  std::string text;
  for (int i = 0; i < kZubalMaxNesting; ++i) text += "OPAKUJ 2 KRAT ";
  text += "KROK";
  ASSERT_TRUE(Refresh(text));
  EXPECT_EQ(Messages, 0);
  const QTreeWidgetItem* item = Tree.topLevelItem(1);
  int depth = 0;
  while (item->childCount() == 1) {
    item = item->child(0);
    ++depth;
  }
  EXPECT_EQ(depth, kZubalMaxNesting + 1);
  EXPECT_EQ(item->text(0), "KROK");
}

}  // namespace
