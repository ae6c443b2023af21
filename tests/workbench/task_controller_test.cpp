// The task menu: opening a task, a check that passes, one that fails (the failing room shown
// with its differences outlined), a program that does not stop, and Stop during a check.
#include "workbench/task_controller.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "tasks/room_snapshot.h"
#include "tasks/task_file.h"
#include "tests/workbench/form_fixture.h"
#include "view/square_outlines.h"
#include "workbench/image_view.h"
#include "world/engine.h"

namespace {

// The layer's data folder need not exist: the path is resolved as text.
const QString kExamples =
    QDir::cleanPath(QStringLiteral(ZUBAL_TEST_DATA_DIR "/../../../examples/ulohy")) + "/";

// The real run state, so a check counts as a running program.
class TTaskForm : public TTestForm {
 public:
  explicit TTaskForm(TScriptedDialogs* dialogs) : TTestForm(dialogs) {}

 protected:
  bool ProgramRunning() const override { return TForm1::ProgramRunning(); }
};

class TaskMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dialogs = new TScriptedDialogs;
    Form = std::make_unique<TTaskForm>(Dialogs);
    Tasks = Form->TaskController();
    ASSERT_NE(Tasks, nullptr);
  }
  QStringList Messages() const {
    QStringList lines;
    for (int i = 0; i < Form->ListBox1()->count(); ++i) lines << Form->ListBox1()->item(i)->text();
    return lines;
  }
  void Check(const QString& program) {
    Form->Editor()->setText(program);
    Tasks->CheckClick();
  }
  int RedPixels() const {
    const QImage& image = Form->Zubal3d()->Image();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) red += image.pixelColor(x, y) == kOutlineColour;
    }
    return red;
  }

  TScriptedDialogs* Dialogs = nullptr;
  std::unique_ptr<TTaskForm> Form;
  TTaskController* Tasks = nullptr;
};

// The menu's place and items are in the window's command table test.
TEST_F(TaskMenuTest, NothingToCheckWithoutATask) {
  EXPECT_FALSE(Tasks->CheckAction()->isEnabled());
  EXPECT_FALSE(Tasks->CloseAction()->isEnabled());
  EXPECT_TRUE(Tasks->Header()->isHidden());
}

TEST_F(TaskMenuTest, OpenShowsNameDescriptionAndFirstRoom) {
  Dialogs->FileNames.push_back(kExamples + "01_k_stene.zul");
  Tasks->OpenTaskClick();
  ASSERT_NE(Tasks->Task(), nullptr);
  EXPECT_EQ(Dialogs->Calls.at(0).Filter,
            "Úlohy (*.zul *.zulp)|*.zul;*.zulp|Všetky súbory (*.*)|*.*");
  EXPECT_FALSE(Tasks->Header()->isHidden());
  EXPECT_TRUE(Tasks->Header()->text().contains("<b>K stene</b>"));
  EXPECT_TRUE(Tasks->Header()->text().contains("kým nepríde k stene"));
  EXPECT_EQ(Form->RoomPane()->Room()->SizeX, 1);
  EXPECT_EQ(Form->RoomPane()->Room()->SizeY, 5);
  EXPECT_TRUE(Tasks->CheckAction()->isEnabled());

  Tasks->CloseTaskClick();
  EXPECT_EQ(Tasks->Task(), nullptr);
  EXPECT_TRUE(Tasks->Header()->isHidden());
  EXPECT_FALSE(Tasks->CheckAction()->isEnabled());
}

// The open task packed into one file (its name gets .zulp), which then opens as the task.
TEST_F(TaskMenuTest, PackageOfTheOpenTaskOpensAsTheTask) {
  ASSERT_TRUE(Tasks->OpenTask(kExamples + "01_k_stene.zul"));
  QTemporaryDir dir;
  Dialogs->FileNames.push_back(dir.filePath("stena"));
  Tasks->PackAction()->trigger();
  ASSERT_EQ(Dialogs->Kinds(), QStringList({"Save"}));
  ASSERT_TRUE(QFile::exists(dir.filePath("stena.zulp")));
  Tasks->CloseTaskClick();
  ASSERT_TRUE(Tasks->OpenTask(dir.filePath("stena.zulp")));
  EXPECT_EQ(Tasks->Task()->Name, "K stene");
  EXPECT_EQ(Tasks->Task()->Rooms.size(), 2u);
  Check("KYM JE VOLNO ROB\n  KROK\n*KYM\nOZNAC\n");
  EXPECT_EQ(Messages().value(0), "Výborne! Úloha je splnená.");
}

TEST_F(TaskMenuTest, BadTaskFileKeepsTheOpenTask) {
  ASSERT_TRUE(Tasks->OpenTask(kExamples + "01_k_stene.zul"));
  QTemporaryDir dir;
  QFile bad(dir.filePath("zla.zul"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("[Uloha]\nPopis=bez mena\n");
  bad.close();
  EXPECT_FALSE(Tasks->OpenTask(bad.fileName()));
  ASSERT_EQ(Dialogs->Kinds(), QStringList({"Error"}));
  EXPECT_TRUE(Dialogs->Calls[0].Text.contains(bad.fileName()));
  EXPECT_TRUE(Dialogs->Calls[0].Text.contains("Nazov"));
  ASSERT_NE(Tasks->Task(), nullptr);
  EXPECT_EQ(Tasks->Task()->Name, "K stene");
}

TEST_F(TaskMenuTest, CorrectSolution) {
  ASSERT_TRUE(Tasks->OpenTask(kExamples + "01_k_stene.zul"));
  Check("KYM JE VOLNO ROB\n  KROK\n*KYM\nOZNAC\n");
  EXPECT_EQ(Messages(), QStringList({"Výborne! Úloha je splnená.", "Splnené miestnosti: 2 z 2.",
                                     "Krokov: 13"}));
  EXPECT_FALSE(Form->Editor()->isReadOnly());
  EXPECT_FALSE(Tasks->Checking());
}

// The check keeps the editor read-only and its keyboard focus, as a run does: typed after
// F10, the keys still reach the editor.
TEST_F(TaskMenuTest, EditorKeepsTheKeysAfterACheck) {
  ASSERT_TRUE(Tasks->OpenTask(kExamples + "01_k_stene.zul"));
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  QWindow* window = Form->windowHandle();
  Form->Editor()->setText("KYM JE VOLNO ROB\n  KROK\n*KYM\nOZNAC\n");
  Form->Editor()->setFocus();
  Form->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  bool readOnlyDuringCheck = false;
  QObject::connect(Form->ListBox1()->model(), &QAbstractItemModel::rowsInserted,
                   [&] { readOnlyDuringCheck = Form->Editor()->isReadOnly(); });
  QTest::keyClick(window, Qt::Key_F10);  // returns when the check has ended
  EXPECT_EQ(Messages().value(0), "Výborne! Úloha je splnená.");
  EXPECT_TRUE(readOnlyDuringCheck);
  EXPECT_EQ(QApplication::focusWidget(), Form->Editor());
  QTest::keyClick(window, 'X');
  EXPECT_EQ(Form->Editor()->text(), "KYM JE VOLNO ROB\n  KROK\n*KYM\nOZNAC\nX");
}

TEST_F(TaskMenuTest, WrongSolutionShowsTheFailingRoomOutlined) {
  ASSERT_TRUE(Tasks->OpenTask(kExamples + "01_k_stene.zul"));
  EXPECT_EQ(RedPixels(), 0);
  Check("KROK(4)\nOZNAC\n");
  EXPECT_EQ(Messages(),
            QStringList({"Miestnosť 2 nie je splnená:", "Štvorec (3, 6): značka navyše.",
                         "Štvorec (3, 7): chýba značka.",
                         "Zubal stojí na (3, 6), v cieli na (3, 7).", "Krokov: 2"}));
  // The second room (4 wide) as the program left it.
  EXPECT_EQ(Form->RoomPane()->Room()->SizeX, 4);
  EXPECT_EQ(Form->RoomPane()->Room()->Vozad->Y, 5);
  EXPECT_TRUE(Form->RoomPane()->Room()->Grid[2][5].Marked);
  EXPECT_GT(RedPixels(), 50);
}

// After a failed check, a pass shows the first room as it starts, without outlines; and a
// run after a failed check starts from the failed room's start, not from where it failed.
TEST_F(TaskMenuTest, AfterACheckTheRoomAndTheNextRunFitTheCheck) {
  ASSERT_TRUE(Tasks->OpenTask(kExamples + "01_k_stene.zul"));
  const TUloha& task = *Tasks->Task();
  const QString right = "KYM JE VOLNO ROB\n  KROK\n*KYM\nOZNAC\n";
  const auto holds = [this](const TRoomSnapshot& wanted) {
    TRoomSnapshot shown = TRoomSnapshot::Of(*Form->RoomPane()->Room());
    TRoomSnapshot expected = wanted;
    for (TRoomSnapshot* s : {&shown, &expected})
      for (TCell& cell : s->Grid.Cells()) cell.Changed = {};
    return shown.SizeX == expected.SizeX && shown.SizeY == expected.SizeY &&
           shown.X == expected.X && shown.Y == expected.Y &&
           shown.Direction == expected.Direction && shown.Grid.Cells() == expected.Grid.Cells();
  };

  Check("KROK(4)\nOZNAC\n");
  ASSERT_GT(RedPixels(), 50);
  Check(right);
  EXPECT_EQ(Messages().value(0), "Výborne! Úloha je splnená.");
  EXPECT_TRUE(holds(task.Rooms[0].Start));
  EXPECT_EQ(RedPixels(), 0);
  EXPECT_EQ(Form->StaticTextYPos()->text(), QString::number(task.Rooms[0].Start.Y + 1));

  Check("KROK(4)\nOZNAC\n");
  ASSERT_EQ(Form->RoomPane()->Room()->SizeX, 4);  // the second room, failed
  Form->Editor()->setText(right);
  Form->RunParser()->SetDelay(0);
  Form->SpeedButton4Click();  // F9, returns when the run has ended
  EXPECT_TRUE(holds(task.Rooms[1].Goal));
  EXPECT_EQ(RedPixels(), 0);
}

TEST_F(TaskMenuTest, CompileErrorsAndEndlessPrograms) {
  ASSERT_TRUE(Tasks->OpenTask(kExamples + "01_k_stene.zul"));
  Check("OPAKUJ KRAT\n");
  ASSERT_FALSE(Messages().isEmpty());
  EXPECT_TRUE(Messages().front().startsWith("[Chyba"));
  Check("KYM JE VOLNO ROB KROK VLAVO VLAVO *KYM\n");
  EXPECT_EQ(Messages().last(), "Program sa nezastavil po 10000 krokoch.");
  EXPECT_EQ(Messages().first(), "Miestnosť 1 nie je splnená:");
}

TEST_F(TaskMenuTest, StopEndsACheckAtOnce) {
  // A task whose step limit is far away, so only Stop ends the check soon.
  QTemporaryDir dir;
  for (const char* room : {"01_k_stene1.zmm", "01_k_stene1.ciel.zmm"}) {
    QFile::copy(kExamples + room, dir.filePath(room));
  }
  QFile task(dir.filePath("dlha.zul"));
  ASSERT_TRUE(task.open(QIODevice::WriteOnly));
  task.write(
      "[Uloha]\nNazov=Dlha\nMaxKrokov=100000000\n[Miestnost1]\nStart=01_k_stene1.zmm\n"
      "Ciel=01_k_stene1.ciel.zmm\n");
  task.close();
  ASSERT_TRUE(Tasks->OpenTask(task.fileName()));

  bool checkingWhenStopped = false, editorReadOnly = false;
  QTimer::singleShot(50, [&] {
    checkingWhenStopped = Tasks->Checking();
    editorReadOnly = Form->Editor()->isReadOnly();
    Form->SpeedButton11Click();  // Ctrl+F2
  });
  Check("KYM JE VOLNO ROB KROK VLAVO VLAVO *KYM\n");
  EXPECT_TRUE(checkingWhenStopped);
  EXPECT_TRUE(editorReadOnly);
  EXPECT_EQ(Messages(), QStringList({"Kontrola bola zastavená."}));
  EXPECT_FALSE(Tasks->Checking());
  EXPECT_FALSE(Form->Editor()->isReadOnly());
}

}  // namespace
