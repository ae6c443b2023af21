/*
 * Tests the main window's layout and its small helpers on the form that the FormTest fixture
 * builds. Components are found by object name and checked for their Qt class, their parent and
 * their splitter slot. Captions, start values and design sizes are compared with fixed numbers,
 * and sizes are checked both when first shown and after a resize. Later tests cover the editor's
 * font and Tab key, the message list and its popup menu, the position labels, the execution arrow
 * and scrolling, and which widget takes focus after a click on the room. A stand-alone test checks
 * TImageView with no form at all.
 */
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include "tests/workbench/form_fixture.h"
#include "workbench/image_view.h"
#include "workbench/zubal_lexer.h"

namespace {

using LayoutTest = FormTest;

// Each entry pairs an object name with a class that the object must inherit. Because inherits()
// also accepts subclasses, "QWidget" or "QFrame" passes for any derived widget.
TEST_F(LayoutTest, ComponentsCarryTheirNamesAndKinds) {
  const std::pair<const char*, const char*> components[] = {
      {"MainMenu1", "QMenuBar"},
      {"Splitter2", "QSplitter"},
      {"PanelTop", "QWidget"},
      {"Splitter4", "QSplitter"},
      {"PanelProgram", "QFrame"},
      {"Editor", "QsciScintilla"},
      {"PanelProgramNavigator", "QFrame"},
      {"PanelZubal3d", "QFrame"},
      {"Panel6", "QFrame"},
      {"ImgPanel", "QWidget"},
      {"Zubal3d", "TImageView"},
      {"DummyEdit", "QLineEdit"},
      {"VScrollB", "QScrollBar"},
      {"HScrollB", "QScrollBar"},
      {"PanelZubal3dNavigator", "QFrame"},
      {"BottomPanel", "QFrame"},
      {"Splitter1", "QSplitter"},
      {"Panel1", "QFrame"},
      {"TreeView1", "QTreeWidget"},
      {"Panel2", "QFrame"},
      {"SpeedButton8", "QToolButton"},
      {"Panel3", "QFrame"},
      {"ListBox1", "QListWidget"},
      {"CompilerPopupMenu", "QMenu"},
      {"Panel5", "QFrame"},
      {"Panel7", "QFrame"},
      {"StaticTextXPos", "QLabel"},
      {"StaticTextYPos", "QLabel"},
  };
  for (const auto& [name, kind] : components) {
    auto* object = Form->findChild<QObject*>(name);
    // ASSERT rather than EXPECT, because the next line dereferences the object and a missing name
    // would otherwise crash the test.
    ASSERT_NE(object, nullptr) << name;
    EXPECT_TRUE(object->inherits(kind)) << name << " is " << object->metaObject()->className();
  }
  // Where the areas sit.
  EXPECT_EQ(Form->Editor()->parent(), Form->PanelProgram());
  EXPECT_EQ(Form->PanelProgramNavigator()->parent(), Form->PanelProgram());
  EXPECT_EQ(Form->Zubal3d()->parent(), Form->RoomPane()->ImgPanel());
  EXPECT_EQ(Form->RoomPane()->DummyEdit()->parent(), Form->RoomPane()->ImgPanel());
  EXPECT_EQ(Form->RoomPane()->ImgPanel()->parent(), Form->RoomPane()->Panel6());
  EXPECT_EQ(Form->TreeView1()->parent(), Form->Panel1());
  EXPECT_EQ(Form->ListBox1()->parent(), Form->Panel3());
  EXPECT_EQ(Form->StaticTextXPos()->parent(), Form->Panel5());
  EXPECT_EQ(Form->StaticTextYPos()->parent(), Form->Panel7());
  // widget(0) is the first pane, the top or left one, and widget(1) the second. Swapping the panes
  // in a splitter fails these checks.
  EXPECT_EQ(Form->Splitter2()->widget(0), Form->PanelTop());
  EXPECT_EQ(Form->Splitter2()->widget(1), Form->BottomPanel());
  EXPECT_EQ(Form->Splitter4()->widget(0), Form->PanelProgram());
  EXPECT_EQ(Form->Splitter4()->widget(1), Form->RoomPane());
  EXPECT_EQ(Form->Splitter1()->widget(0), Form->Panel1());
  EXPECT_EQ(Form->Splitter1()->widget(1), Form->Panel3());
  for (QSplitter* s : {Form->Splitter1(), Form->Splitter2(), Form->Splitter4()})
    EXPECT_EQ(s->handleWidth(), 3);
}

// findChildren searches recursively, so labels nested deeper than direct children are collected
// too. Their order follows Qt's child order, which the list comparisons below depend on.
QStringList LabelTexts(QWidget* parent) {
  QStringList texts;
  for (auto* label : parent->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

TEST_F(LayoutTest, CaptionsAndStartValues) {
  EXPECT_EQ(Form->windowTitle(), "Zubal++");
  EXPECT_EQ(Form->size(), QSize(809, 502));
  EXPECT_EQ(Form->font().pixelSize(), 11);
  // The trailing spaces are part of the expected captions and must stay.
  EXPECT_EQ(LabelTexts(Form->PanelProgramNavigator()), QStringList{"Editor   "});
  EXPECT_EQ(LabelTexts(Form->RoomPane()->ToolBar()), QStringList{"Zubal    "});
  EXPECT_EQ(LabelTexts(Form->Panel2()), QStringList{"Prehliadač   "});
  // The extra parentheses stop the macro from splitting the braced list at its comma.
  EXPECT_EQ(LabelTexts(Form->Panel5()), (QStringList{"Pozícia X:", "1"}));
  EXPECT_EQ(LabelTexts(Form->Panel7()), (QStringList{"Pozícia Y:", "1"}));
  EXPECT_EQ(Form->PanelProgramNavigator()->height(), 27);
  EXPECT_EQ(Form->RoomPane()->ToolBar()->height(), 27);
  EXPECT_EQ(Form->Panel2()->height(), 27);
  EXPECT_EQ(Form->TreeView1()->indentation(), 19);
  EXPECT_EQ(Form->RoomPane()->DummyEdit()->maxLength(), 1);
  // A zero width draws nothing, yet the edit can still take focus and keys, as the click test at
  // the end shows.
  EXPECT_EQ(Form->RoomPane()->DummyEdit()->width(), 0);
  EXPECT_EQ(Form->RoomPane()->ImgPanel()->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_TRUE(Form->RoomPane()->ImgPanel()->autoFillBackground());
  EXPECT_EQ(Form->PanelProgram()->minimumSize(), QSize(50, 50));
  // The test's own folder with the resources, named with a trailing "/".
  EXPECT_TRUE(Form->AppDir().endsWith('/'));
  // AppDir ends in '/', so file names are appended to it without a separator.
  EXPECT_TRUE(QFile::exists(Form->AppDir() + "imgs/tehla.bmp"));
  EXPECT_TRUE(Form->ProgramFileName().isEmpty());
  EXPECT_TRUE(Form->RoomFileName().isEmpty());
}

TEST_F(LayoutTest, AreasTakeTheirDesignSizesWhenShown) {
  // Splitter sizes are only applied once the window is shown and exposed, so the design widths are
  // checked after this.
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  EXPECT_EQ(Form->PanelProgram()->width(), 450);
  EXPECT_EQ(Form->BottomPanel()->height(), 160);
  EXPECT_EQ(Form->Panel1()->width(), 185);
  // A larger window gives the room view and the top area the extra space.
  Form->resize(1000, 700);
  // Lets the resize and its layout pass finish before reading sizes. The three fixed areas keep
  // their widths and heights, and the extra space goes elsewhere.
  QApplication::processEvents();
  EXPECT_EQ(Form->PanelProgram()->width(), 450);
  EXPECT_EQ(Form->BottomPanel()->height(), 160);
  EXPECT_EQ(Form->Panel1()->width(), 185);
  Form->SetEditorWidth(300);
  EXPECT_EQ(Form->EditorWidth(), 300);
}

TEST_F(LayoutTest, EditorFontAndTabs) {
  const QFont font = Form->Editor()->font();
  EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
  // The control draws its lines in that size (plus a little leading).
  const auto lineHeight = Form->Editor()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0);
  EXPECT_GE(lineHeight, 13);
  EXPECT_LE(lineHeight, 18);
  EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
  // The highlighter draws every style in the same font.
  ASSERT_NE(Form->Editor()->lexer(), nullptr);
  EXPECT_EQ(Form->Editor()->lexer(), static_cast<QsciLexer*>(Form->ZubalHighlighter1()));
  // Styles 0 to 6 of the lexer must all use the editor's family and 13-pixel size.
  for (int style = 0; style < 7; ++style) {
    EXPECT_EQ(Form->Editor()->lexer()->font(style).family(), font.family()) << style;
    EXPECT_EQ(QFontInfo(Form->Editor()->lexer()->font(style)).pixelSize(), 13) << style;
  }
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->Editor()->setFocus();
  // Tab must insert a tab character and keep the focus in the editor rather than moving to the
  // next widget.
  QTest::keyClick(Form->Editor(), Qt::Key_Tab);
  EXPECT_EQ(Form->Editor()->text(), "\t");
  EXPECT_EQ(QApplication::focusWidget(), Form->Editor());
}

// Worked from the table at width 400 and height 160: the list gets 160−27=133 rows of height. The
// X box starts at x 8 with width 188. The Y box starts at 8+188+4=200 with width 194, ending 6
// short of 400. Both boxes sit 5 below the list. At 150 the boxes keep their 230 values.
TEST_F(LayoutTest, PositionBoxesFollowTheBottomPanelWidth) {
  struct Case {
    int Width, Height;
    QRect List, X, Y;
  };
  // Below 230 pixels the boxes keep the sizes they have at 230.
  const Case cases[] = {
      {400, 160, QRect(0, 0, 400, 133), QRect(8, 138, 188, 19), QRect(200, 138, 194, 19)},
      {230, 100, QRect(0, 0, 230, 73), QRect(8, 78, 103, 19), QRect(115, 78, 109, 19)},
      {150, 100, QRect(0, 0, 150, 73), QRect(8, 78, 103, 19), QRect(115, 78, 109, 19)},
      {401, 60, QRect(0, 0, 401, 33), QRect(8, 38, 188, 19), QRect(200, 38, 194, 19)},
  };
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  for (const Case& c : cases) {
    // Geometries are read straight after the resize, with no event processing in between.
    Form->Panel3()->resize(c.Width, c.Height);
    EXPECT_EQ(Form->ListBox1()->geometry(), c.List) << c.Width;
    EXPECT_EQ(Form->Panel5()->geometry(), c.X) << c.Width;
    EXPECT_EQ(Form->Panel7()->geometry(), c.Y) << c.Width;
  }
}

TEST_F(LayoutTest, MessageListAddsAndClears) {
  Form->AddMessage("1: prvá");
  Form->AddMessage("2: druhá");
  ASSERT_EQ(Form->ListBox1()->count(), 2);
  EXPECT_EQ(Form->ListBox1()->item(1)->text(), "2: druhá");
  // Adding messages must not select any row.
  EXPECT_EQ(Form->ListBox1()->currentRow(), -1);  // nothing is selected
  const auto actions = Form->CompilerPopupMenu()->actions();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0]->text(), "Vyčistiť hlásenia");
  // The menu has a single action, and triggering it empties the list.
  actions[0]->trigger();
  EXPECT_EQ(Form->ListBox1()->count(), 0);
  EXPECT_EQ(Form->ListBox1()->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(LayoutTest, PositionShowsOneBasedValues) {
  // Positions are zero-based and shown one-based: (4, 9) reads as 5 and 10.
  Form->ShowPosition(0, 0);
  EXPECT_EQ(Form->StaticTextXPos()->text(), "1");
  EXPECT_EQ(Form->StaticTextYPos()->text(), "1");
  Form->OnVozadStep(4, 9);
  EXPECT_EQ(Form->StaticTextXPos()->text(), "5");
  EXPECT_EQ(Form->StaticTextYPos()->text(), "10");
}

TEST_F(LayoutTest, ExecutionMarkFollowsTheLine) {
  Form->Editor()->setText("KROK\nVLAVO\nVPRAVO");
  // arrow is the bit for marker number 10. marked() returns the one-based lines whose marker set
  // includes it.
  const unsigned arrow = 1u << 10;
  auto marked = [&] {
    QList<int> lines;
    for (int line = 0; line < Form->Editor()->lines(); ++line)
      if (Form->Editor()->markersAtLine(line) & arrow) lines << line + 1;
    return lines;
  };
  Form->SetExecutionLine(2);
  EXPECT_EQ(marked(), QList<int>{2});
  Form->SetExecutionLine(3);
  EXPECT_EQ(marked(), QList<int>{3});
  // Zero, a negative number and a line past the three-line text all remove the arrow.
  for (int none : {0, -1, 99}) {
    Form->SetExecutionLine(none);
    EXPECT_TRUE(marked().isEmpty()) << none;
  }
  // A gutter click marks nothing.
  Form->EditorGutterClick(1, 0, Qt::NoModifier);
  EXPECT_TRUE(marked().isEmpty());
}

TEST_F(LayoutTest, RunStepKeepsTheMarkedLineInView) {
  QStringList lines;
  for (int i = 1; i <= 300; ++i) lines << QString("KROK %1").arg(i);
  Form->Editor()->setText(lines.join('\n'));
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->SetExecutionLine(200);
  Form->OnVozadStep(0, 0);
  const int top = Form->Editor()->firstVisibleLine() + 1;
  const int shown =
      static_cast<int>(Form->Editor()->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
  EXPECT_LE(top, 200);
  EXPECT_GE(top + shown, 200);
  // Back above the shown lines, and at the end of a run back to the first line.
  Form->SetExecutionLine(20);
  Form->OnVozadStep(0, 0);
  EXPECT_EQ(Form->Editor()->firstVisibleLine(), 9);
  Form->SetExecutionLine(-1);
  Form->OnVozadStep(0, 0);
  // An execution line of −1 scrolls back to the first line.
  EXPECT_EQ(Form->Editor()->firstVisibleLine(), 0);
}

TEST_F(LayoutTest, ClickOnTheRoomGivesTheKeysToDummyEdit) {
  Form->show();
  // Waits for an active window, not just an exposed one, because focus changes need the window to
  // be active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  for (QWidget* target : {static_cast<QWidget*>(Form->Zubal3d()), Form->RoomPane()->ImgPanel()}) {
    Form->Editor()->setFocus();
    Form->Zubal3d()->SetImage(QImage(40, 30, QImage::Format_RGB32));
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), Form->RoomPane()->DummyEdit())
        << target->objectName().toStdString();
  }
  // Typing a letter into the editor stays a letter of the program.
  Form->Editor()->setFocus();
  // P also places a brick when the room has the keys, but in the editor it must stay a typed
  // letter.
  QTest::keyClick(Form->Editor(), Qt::Key_P);
  EXPECT_EQ(Form->Editor()->text(), "p");
}

// SetImage resizes the view to the image's size. Drawing on Canvas() only reaches the screen after
// RefreshRect repaints that area.
TEST(ImageView, ShowsTheImageAtItsSize) {
  TImageView view;
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  view.SetImage(image);
  EXPECT_EQ(view.size(), QSize(30, 20));
  EXPECT_EQ(view.grab().toImage().pixelColor(10, 10), QColor(Qt::red));
  view.Canvas().fill(Qt::blue);
  view.RefreshRect(QRect(0, 0, 30, 20));
  EXPECT_EQ(view.grab().toImage().pixelColor(10, 10), QColor(Qt::blue));
}

}  // namespace
