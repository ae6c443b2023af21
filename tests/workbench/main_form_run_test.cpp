// The main window with its real room, parser and interpreter: runs and their commands,
// the room view, rooms, the robot keys, settings and the browser.
//
// A run happens inside the handler that starts it, so a test cannot call a start
// command and then look: TScript runs its steps one by one from the event loop (they
// fire inside the run's own message processing) and the test waits until every step
// has run and no run is active.

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <array>
#include <deque>
#include <functional>
#include <optional>

#include "execution/debugger_plugin.h"
#include "language/parser.h"
#include "tests/workbench/form_fixture.h"
#include "view/room_renderer.h"
#include "workbench/dlgNewRoom.h"
#include "workbench/dlgSettings.h"
#include "workbench/editor_setup.h"
#include "workbench/image_view.h"
#include "workbench/program_text.h"
#include "world/engine.h"

namespace {

// A window whose two modal dialogs (new room, settings) are answered by the test, through
// the window's scripted dialogs, as a person would fill them in.
class TRunForm : public TTestForm {
 public:
  TRunForm(TScriptedDialogs* dialogs, const QString& appDir) : TTestForm(dialogs, appDir) {
    dialogs->Answer = [this](QDialog& dialog) { return AnswerDialog(dialog); };
  }

  std::deque<std::array<int, 3>> NewRoomAnswers;  // empty: Storno
  int NewRoomAsked = 0;
  std::optional<int> SettingsAnswer;  // nullopt: Storno

 protected:
  bool ProgramRunning() const override { return TForm1::ProgramRunning(); }
  void LoadRoomOfProgram(const QString& roomPath) override {
    TTestForm::LoadRoomOfProgram(roomPath);
    TForm1::LoadRoomOfProgram(roomPath);
  }

 private:
  int AnswerDialog(QDialog& dialog) {
    if (&dialog == NewRoomDlg()) {
      ++NewRoomAsked;
      if (NewRoomAnswers.empty()) {
        NewRoomDlg()->CancelBtn->click();
      } else {
        const auto [width, length, height] = NewRoomAnswers.front();
        NewRoomAnswers.pop_front();
        NewRoomDlg()->SpinEdit2->setValue(width);
        NewRoomDlg()->SpinEdit3->setValue(length);
        NewRoomDlg()->SpinEdit1->setValue(height);
        NewRoomDlg()->OKBtn->click();
      }
    } else if (&dialog == SettingsDlg()) {
      if (SettingsAnswer) {
        SettingsDlg()->TrackBar1->setValue(*SettingsAnswer);
        SettingsDlg()->OKBtn->click();
      } else {
        SettingsDlg()->CancelBtn->click();
      }
    } else {
      ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
      return QDialog::Rejected;
    }
    return dialog.result();
  }
};

// Steps run in order from the event loop. Do: an action (which may start a run and
// return only at its end: the next step is scheduled first, so it fires inside the
// run). Until: waits for a condition.
class TScript {
 public:
  TScript& Do(std::function<void()> action) {
    Steps.push_back({std::move(action), {}});
    return *this;
  }
  TScript& Until(std::function<bool()> condition) {
    Steps.push_back({{}, std::move(condition)});
    return *this;
  }
  // Runs the script; true when every step ran and no run is active afterwards.
  bool Play(TForm1& form, int timeoutMs = 10000) {
    Schedule(0);
    const bool finished =
        QTest::qWaitFor([&] { return Done && !form.RunParser()->RunActive; }, timeoutMs);
    if (!finished) form.SpeedButton11Click();  // do not leave a run behind
    const bool ended = QTest::qWaitFor([&] { return !form.RunParser()->RunActive; }, 2000);
    EXPECT_TRUE(ended);
    return finished;
  }

 private:
  struct TStep {
    std::function<void()> Action;
    std::function<bool()> Condition;
  };
  void Schedule(std::size_t i) {
    QTimer::singleShot(2, [this, i] {
      if (i >= Steps.size()) {
        Done = true;
        return;
      }
      if (Steps[i].Condition) {
        Schedule(Steps[i].Condition() ? i + 1 : i);
        return;
      }
      Schedule(i + 1);
      Steps[i].Action();
    });
  }
  std::vector<TStep> Steps;
  bool Done = false;
};

class RunTest : public ::testing::Test {
 protected:
  RunTest()
      : Dialogs(new TScriptedDialogs), Form(std::make_unique<TRunForm>(Dialogs, App.Path())) {}
  ~RunTest() override { Form->Editor()->setModified(false); }

  void SetProgram(const char* utf8) { Form->Editor()->setText(QString::fromUtf8(utf8)); }
  TZubal& Robot() { return *Form->RoomPane()->Room()->Vozad; }
  QStringList Messages() const {
    QStringList lines;
    for (int i = 0; i < Form->ListBox1()->count(); ++i) lines << Form->ListBox1()->item(i)->text();
    return lines;
  }
  QString Position() const {
    return Form->StaticTextXPos()->text() + "," + Form->StaticTextYPos()->text();
  }
  // The line (from 1) that carries the gutter arrow, or 0.
  int ArrowLine() const {
    for (int line = 0; line < Form->Editor()->lines(); ++line)
      if (Form->Editor()->markersAtLine(line) & (1 << kExecutionMarker)) return line + 1;
    return 0;
  }
  bool PausedOn(int line) const {
    return Form->RunParser()->RunMode == TZubal_RunMode::Paused && Form->ExecutionLine() == line;
  }

  TTestAppDir App;
  TScriptedDialogs* Dialogs;  // owned by Form
  std::unique_ptr<TRunForm> Form;
};

// --- Runs --------------------------------------------------------------------------

TEST_F(RunTest, RunMovesTheRobotShowsItsPositionAndRedrawsTheRoom) {
  SetProgram("KROK\nKROK\nVLAVO\nKROK\nOZNAC\n");
  Form->show();
  const QImage before = Form->Zubal3d()->Image().copy();
  bool editorDisabledDuringRun = false;
  TScript script;
  script.Do([&] {
    QTimer::singleShot(0, [&] { editorDisabledDuringRun = !Form->Editor()->isEnabled(); });
    Form->SpeedButton4Click();
  });
  ASSERT_TRUE(script.Play(*Form));
  EXPECT_EQ(Robot().X, 1);
  EXPECT_EQ(Robot().Y, 2);
  EXPECT_TRUE(Form->RoomPane()->Room()->Grid[1][2].Marked);
  EXPECT_EQ(Position(), "2,3");
  EXPECT_NE(Form->Zubal3d()->Image(), before);  // the shown picture changed
  EXPECT_TRUE(Form->Editor()->isEnabled());
  EXPECT_EQ(Form->ExecutionLine(), -1);
  EXPECT_EQ(ArrowLine(), 0);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(RunTest, CompileErrorIsListedAndNothingRuns) {
  Form->AddMessage("old message");
  SetProgram("KROK\nKROK(dva)\nOPAKUJ 2 KRAT KROK *KYM\n");
  TScript script;
  script.Do([&] { Form->SpeedButton4Click(); });
  ASSERT_TRUE(script.Play(*Form));
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0], "[Chyba 13] (2): Parameter musi byt cele cislo.");
  EXPECT_EQ(messages[1],
            QString::fromUtf8("[Chyba 7] (3): Cykly a vetvenia sa nemôžu prekrižovať."));
  EXPECT_EQ(Robot().Y, 0);  // the KROK of line 1 did not run
  EXPECT_TRUE(Form->Editor()->isEnabled());
}

// A typo in a loop reports on every repetition: the list keeps the first hundred and one
// line saying that more were left out, while the run goes on to its end.
TEST_F(RunTest, MessageListKeepsTheFirstHundredOfARun) {
  SetProgram("OPAKUJ 250 KRAT KRK *OPAKUJ\nKROK\n");
  TScript script;
  script.Do([&] { Form->SpeedButton20Click(); });
  ASSERT_TRUE(script.Play(*Form));
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 101);
  EXPECT_EQ(messages[99],
            "[Chyba 10] (1): Najdeny neznamy prikaz. Skontroluj, ci je spravne "
            "zapisany.");
  EXPECT_EQ(messages[100], QString::fromUtf8("… ďalšie hlásenia sa nezobrazujú (najviac 100)."));
  EXPECT_EQ(Robot().Y, 1);  // the KROK after the loop ran
}

TEST_F(RunTest, StepAdvancesOneStatementPerPressWithTheArrowOnItsLine) {
  SetProgram("KROK\nVLAVO\n\nKROK\n");
  const QImage start = Form->Zubal3d()->Image().copy();
  bool shownDuringRun = false;
  std::vector<std::pair<int, int>> seen;  // arrow line, robot Y, at each pause
  TScript script;
  script.Do([&] { Form->SpeedButton6Click(); })
      .Until([&] { return PausedOn(1); })
      .Do([&] {
        seen.push_back({ArrowLine(), Robot().Y});
      })
      .Do([&] { Form->SpeedButton6Click(); })
      .Until([&] { return PausedOn(2); })
      .Do([&] {
        seen.push_back({ArrowLine(), Robot().Y});
        // The step is in the shown picture while the program waits.
        shownDuringRun = Form->Zubal3d()->Image() != start;
      })
      .Do([&] { Form->SpeedButton6Click(); })
      .Until([&] { return PausedOn(4); })
      .Do([&] {
        seen.push_back({ArrowLine(), Robot().Y});
        EXPECT_TRUE(Form->Editor()->isReadOnly());
        // Step is only for a paused program; Run then continues to the end.
        Form->SpeedButton4Click();
      });
  ASSERT_TRUE(script.Play(*Form));
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {4, 1}}));
  EXPECT_TRUE(shownDuringRun);
  EXPECT_EQ(Robot().X, 1);  // south, then a left turn faces east
  EXPECT_EQ(Robot().Y, 1);
}

TEST_F(RunTest, StopWhilePausedOnKrokStillMakesThatStep) {
  SetProgram("KROK\nKROK\nKROK\n");
  TScript script;
  script.Do([&] { Form->SpeedButton6Click(); }).Until([&] { return PausedOn(1); }).Do([&] {
    Form->SpeedButton11Click();
    // Stop ends the run state at once, yet the run is active until the statement
    // in progress is done: a start now is ignored.
    EXPECT_EQ(Form->RunParser()->RunMode, TZubal_RunMode::Idle);
    EXPECT_TRUE(Form->RunParser()->RunActive);
    EXPECT_TRUE(Form->Editor()->isEnabled());
    Form->SpeedButton4Click();
    Form->SpeedButton6Click();
  });
  ASSERT_TRUE(script.Play(*Form));
  EXPECT_EQ(Robot().Y, 1);
  EXPECT_EQ(Form->ExecutionLine(), -1);
}

TEST_F(RunTest, PauseThenRunAndFastRunFromEachState) {
  // An endless loop: only the commands end it.
  SetProgram("KYM JE VOLNO ROB\n  VLAVO VPRAVO\n*\n");
  std::vector<TZubal_RunMode> modes;
  bool markShown = true;
  TScript script;
  script
      .Do([&] { Form->SpeedButton20Click(); })  // fast
      .Until([&] { return Form->RunParser()->RunMode == TZubal_RunMode::Fast; })
      .Do([&] { Form->SpeedButton5Click(); })  // pause
      .Until([&] {
        return Form->RunParser()->RunMode == TZubal_RunMode::Paused && Form->ExecutionLine() > 0;
      })
      .Do([&] {
        modes.push_back(Form->RunParser()->RunMode);
        Form->SpeedButton4Click();  // run: on with the mark
      })
      .Until([&] { return Form->ExecutionLine() > 0; })
      .Do([&] {
        modes.push_back(Form->RunParser()->RunMode);
        Form->SpeedButton6Click();  // step while running: nothing
        modes.push_back(Form->RunParser()->RunMode);
        Form->SpeedButton20Click();  // fast: the mark goes at once
        modes.push_back(Form->RunParser()->RunMode);
        markShown = Form->ExecutionLine() > 0;
        Form->SpeedButton11Click();
      });
  ASSERT_TRUE(script.Play(*Form));
  EXPECT_EQ(modes, (std::vector<TZubal_RunMode>{TZubal_RunMode::Paused, TZubal_RunMode::Running,
                                                TZubal_RunMode::Running, TZubal_RunMode::Fast}));
  EXPECT_FALSE(markShown);
  EXPECT_TRUE(Form->Editor()->isEnabled());
}

TEST_F(RunTest, CommandsThatWouldPullTheRoomAwayWaitForTheRun) {
  SetProgram("KROK\nKROK\n");
  TMiestnost* room = Form->RoomPane()->Room();
  TScript script;
  script.Do([&] { Form->SpeedButton6Click(); }).Until([&] { return PausedOn(1); }).Do([&] {
    Form->NewRoomAnswers.push_back({3, 3, 3});
    Form->SpeedButton17Click();  // new room: nothing asked, nothing done, but told why
    EXPECT_EQ(Form->statusBar()->currentMessage(),
              QString::fromUtf8("Novú miestnosť nemožno vytvoriť, kým beží program. Najprv ho "
                                "zastavte (Ctrl+F2)."));
    Form->close();              // refused with the warning
    Form->SpeedButton8Click();  // browser: keeps its items
    Form->SpeedButton11Click();
  });
  ASSERT_TRUE(script.Play(*Form));
  EXPECT_EQ(Form->NewRoomAsked, 0);
  EXPECT_EQ(Form->RoomPane()->Room(), room);
  // The tree still shows the empty program of the start-up; afterwards it refreshes.
  EXPECT_EQ(Form->TreeView1()->topLevelItem(1)->childCount(), 0);
  Form->SpeedButton8Click();
  EXPECT_EQ(Form->TreeView1()->topLevelItem(1)->childCount(), 2);
  EXPECT_EQ(Dialogs->Kinds(), QStringList{"Warning"});
  EXPECT_EQ(Dialogs->Calls.at(0).Text,
            QString::fromUtf8(
                "Program ešte stále beží. Najprv ho zastavte, až potom môžete vypnúť Zubala."));
  // Afterwards New room works and the next run uses the new room.
  Form->SpeedButton17Click();
  EXPECT_EQ(Form->NewRoomAsked, 1);
  ASSERT_NE(Form->RoomPane()->Room(), nullptr);
  EXPECT_EQ(Form->RoomPane()->Room()->SizeX, 3);
  EXPECT_EQ(Form->RoomPane()->Room()->SizeZ, 3);
  TScript again;
  again.Do([&] { Form->SpeedButton4Click(); });
  ASSERT_TRUE(again.Play(*Form));
  EXPECT_EQ(Form->RoomPane()->Room()->Vozad->Y, 2);
}

// Keys go to whatever has the focus, as a pupil's keyboard does: typed after a run they
// still reach the editor, and F7 pressed again and again keeps stepping.
TEST_F(RunTest, EditorKeepsTheKeysAfterARunAndWhileStepping) {
  const auto type = [](QWindow* window, const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(window, *c);
  };
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  QWindow* window = Form->windowHandle();
  Form->Editor()->setFocus();
  type(window, "KROK");
  QTest::keyClick(window, Qt::Key_F9);  // returns when the run has ended
  EXPECT_EQ(Robot().Y, 1);
  type(window, "X");
  EXPECT_EQ(Form->Editor()->text(), "KROKX");
  EXPECT_EQ(QApplication::focusWidget(), Form->Editor());

  SetProgram("KROK\nKROK\n");
  std::vector<int> pausedOn;
  TScript script;
  script.Do([&] { QTest::keyClick(window, Qt::Key_F7); })
      .Until([&] { return PausedOn(1); })
      .Do([&] {
        pausedOn.push_back(Form->ExecutionLine());
        type(window, "Y");  // the running program's text takes no input
        QTest::keyClick(window, Qt::Key_F7);
      })
      .Until([&] { return PausedOn(2); })
      .Do([&] {
        pausedOn.push_back(Form->ExecutionLine());
        EXPECT_EQ(QApplication::focusWidget(), Form->Editor());
        QTest::keyClick(window, Qt::Key_F7);
      });
  ASSERT_TRUE(script.Play(*Form));
  EXPECT_EQ(pausedOn, (std::vector<int>{1, 2}));
  EXPECT_EQ(Robot().Y, 3);
  EXPECT_EQ(QApplication::focusWidget(), Form->Editor());
  Form->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  type(window, "Z");
  EXPECT_EQ(Form->Editor()->text(), "KROK\nKROK\nZ");
}

// With a delay, at every moment the pupil can see (the window's event processing), the
// arrow marks the statement that runs next, the boxes show the robot's square and the
// picture on the screen is the room as it is.
TEST_F(RunTest, ArrowPositionAndPictureAgreeThroughoutARunWithADelay) {
  SetProgram("KROK\nKROK\nKROK\n");
  Form->RunParser()->SetDelay(60);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  int samples = 0;
  int startRow = 0;  // the robot's row when the run began
  QStringList disagreements;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (!Form->RunParser()->RunActive) return;
    ++samples;
    const int y = Robot().Y;
    const int done = y - startRow;                      // the KROKs that have run
    const int expectedArrow = done < 3 ? done + 1 : 0;  // the next KROK, none after the last
    const QString expectedBoxes = QString("1,%1").arg(y + 1);
    const bool pictureShown = Form->RoomPane()->Renderer() &&
                              Form->Zubal3d()->Image() == Form->RoomPane()->Renderer()->Image();
    if (ArrowLine() != expectedArrow || Position() != expectedBoxes || !pictureShown)
      disagreements << QString("robot row %1: arrow %2, boxes %3, picture %4")
                           .arg(y + 1)
                           .arg(ArrowLine())
                           .arg(Position())
                           .arg(pictureShown ? "shown" : "behind");
  });
  sampler.start(7);
  TScript script;
  script.Do([&] { Form->SpeedButton4Click(); });
  ASSERT_TRUE(script.Play(*Form));
  EXPECT_GE(samples, 10);
  EXPECT_EQ(disagreements, QStringList{});
  EXPECT_EQ(Robot().Y, 3);

  // Stepping, with the pupil looking a while at each pause.
  startRow = 3;
  samples = 0;
  QElapsedTimer looked;
  const auto lookedLongEnough = [&] { return looked.elapsed() >= 50; };
  TScript stepping;
  stepping.Do([&] { Form->SpeedButton6Click(); });
  for (int line = 1; line <= 3; ++line) {
    stepping.Until([&, line] { return PausedOn(line); })
        .Do([&] { looked.start(); })
        .Until(lookedLongEnough)
        .Do([&] { Form->SpeedButton6Click(); });
  }
  ASSERT_TRUE(stepping.Play(*Form));
  sampler.stop();
  EXPECT_GE(samples, 10);
  EXPECT_EQ(disagreements, QStringList{});
  EXPECT_EQ(Robot().Y, 6);
}

// Open program and New program during a run stop it first: the old program does not go
// on under the new text, nor in the room that came with the new program.
TEST_F(RunTest, OpenAndNewDuringARunStopItFirst) {
  QTemporaryDir dir;
  Form->SpeedButton14Click();  // the saved room's robot stands on (1, 3)
  Form->SpeedButton14Click();
  Dialogs->FileNames = {dir.filePath("lesson.zmm")};
  Form->SpeedButton7Click();
  Form->NewRoomAnswers.push_back({5, 10, 6});
  Form->SpeedButton17Click();
  QFile program(dir.filePath("lesson.zpp"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.write("VLAVO\r\n");
  program.close();

  SetProgram("KROK\nKROK\nKROK\n");
  Form->Editor()->setModified(false);
  TScript open;
  open.Do([&] { Form->SpeedButton6Click(); }).Until([&] { return PausedOn(1); }).Do([&] {
    Dialogs->FileNames = {program.fileName()};
    Form->SpeedButton1Click();
  });
  ASSERT_TRUE(open.Play(*Form));
  EXPECT_EQ(Form->Editor()->text(), "VLAVO");
  EXPECT_EQ(Form->ProgramFileName(), program.fileName());
  // The statement that waited in the pause ran in the old room, as after Stop; the new
  // room is the file's, untouched by the old program.
  EXPECT_EQ(Robot().Y, 2);
  EXPECT_EQ(Position(), "1,3");
  EXPECT_EQ(Form->ExecutionLine(), -1);
  EXPECT_FALSE(Form->Editor()->isReadOnly());

  SetProgram("KROK\nKROK\nKROK\n");
  Form->Editor()->setModified(false);
  TScript renew;
  renew.Do([&] { Form->SpeedButton6Click(); }).Until([&] { return PausedOn(1); }).Do([&] {
    Form->SpeedButton16Click();
  });
  ASSERT_TRUE(renew.Play(*Form));
  EXPECT_EQ(Form->Editor()->text(), "");
  EXPECT_EQ(Robot().Y, 3);  // the step that waited in the pause, and no more
  EXPECT_EQ(Form->RunParser()->RunMode, TZubal_RunMode::Idle);
}

// The position boxes always show the robot's square.
TEST_F(RunTest, PositionBoxesFollowNewAndOpenedRooms) {
  QTemporaryDir dir;
  Dialogs->FileNames = {dir.filePath("start.zmm")};
  Form->SpeedButton7Click();  // the robot on (1, 1)
  Form->SpeedButton14Click();
  Form->SpeedButton14Click();
  ASSERT_EQ(Position(), "1,3");
  Form->NewRoomAnswers.push_back({4, 4, 4});
  Form->SpeedButton17Click();
  EXPECT_EQ(Position(), "1,1");

  Form->SpeedButton14Click();
  Dialogs->FileNames = {dir.filePath("start.zmm")};
  Form->SpeedButton9Click();
  EXPECT_EQ(Position(), "1,1");

  Form->SpeedButton14Click();
  QFile program(dir.filePath("start.zpp"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  Dialogs->FileNames = {program.fileName()};
  Form->SpeedButton1Click();
  EXPECT_EQ(Position(), "1,1");
}

// After a room file loads (Open room, or the room of an opened program), the picture on
// the screen is the whole room as a fresh drawing shows it, walls and floor lines included,
// whether the new room has the old one's size or not.
TEST_F(RunTest, ALoadedRoomIsShownWhole) {
  QTemporaryDir dir;
  const auto save = [&](const char* name) {
    Dialogs->FileNames = {dir.filePath(name)};
    Form->SpeedButton7Click();
    return dir.filePath(name);
  };
  const auto freshPicture = [&](const QString& path) {
    TMiestnost room(1, 1, 1, std::make_unique<TRoomRenderer>(App.Path().toStdString()));
    room.LoadFromFile(QFile::encodeName(path).toStdString());
    return static_cast<TRoomRenderer*>(room.View())->Image().copy();
  };
  Form->resize(1000, 700);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->SpeedButton14Click();
  Form->SpeedButton27Click();  // a brick in front of the robot
  const QString sameSize = save("same.zmm");
  Form->NewRoomAnswers.push_back({3, 4, 2});
  Form->SpeedButton17Click();
  const QString small = save("small.zmm");
  Form->NewRoomAnswers.push_back({5, 10, 6});
  Form->SpeedButton17Click();

  Dialogs->FileNames = {sameSize};
  Form->SpeedButton9Click();
  EXPECT_EQ(Form->Zubal3d()->Image(), freshPicture(sameSize));
  Dialogs->FileNames = {small};
  Form->SpeedButton9Click();
  EXPECT_EQ(Form->Zubal3d()->Image(), freshPicture(small));

  QFile program(dir.filePath("same.zpp"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  Dialogs->FileNames = {program.fileName()};
  Form->SpeedButton1Click();
  EXPECT_EQ(Form->Zubal3d()->Image(), freshPicture(sameSize));
  // The widget paints that picture.
  EXPECT_EQ(Form->Zubal3d()->grab().toImage().convertToFormat(QImage::Format_RGB32),
            freshPicture(sameSize).convertToFormat(QImage::Format_RGB32));
}

TEST_F(RunTest, PausedProgramUsesNoProcessorTime) {
  SetProgram("KROK\n");
  double cpuMs = -1;
  const auto cpuNow = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
           usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
  };
  double start = 0;
  TScript script;
  script.Do([&] { Form->SpeedButton6Click(); }).Until([&] { return PausedOn(1); }).Do([&] {
    start = cpuNow();
    // Half a second paused: the interpreter blocks in the event loop.
    QTimer::singleShot(500, [&] {
      cpuMs = cpuNow() - start;
      Form->SpeedButton11Click();
    });
  });
  ASSERT_TRUE(script.Play(*Form));
  EXPECT_GE(cpuMs, 0);
  EXPECT_LT(cpuMs, 50) << "a paused program kept the processor busy";
  RecordProperty("PausedCpuMsPer500ms", std::to_string(cpuMs));
}

// --- Room view and rooms -----------------------------------------------------------

TEST_F(RunTest, RoomImageShownAndCentredInItsPanel) {
  Form->resize(1000, 700);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  // The start-up room with every picture room to spare.
  EXPECT_EQ(Form->Zubal3d()->size(), QSize(325, 361));
  const QSize panel = Form->RoomPane()->ImgPanel()->size();
  if (panel.width() >= 325 && panel.height() >= 361) {
    EXPECT_EQ(Form->Zubal3d()->pos(),
              QPoint((panel.width() - 325) / 2, (panel.height() - 361) / 2));
    EXPECT_EQ(Form->RoomPane()->HScrollB()->maximum(), 0);
    EXPECT_EQ(Form->RoomPane()->VScrollB()->maximum(), 0);
  }
  // A room larger than the panel: the bars scroll the image by 8 pixels a unit.
  Form->NewRoomAnswers.push_back({60, 60, 10});
  Form->SpeedButton17Click();
  EXPECT_GT(Form->RoomPane()->HScrollB()->maximum(), 0);
  EXPECT_GT(Form->RoomPane()->VScrollB()->maximum(), 0);
  Form->RoomPane()->HScrollB()->setValue(3);
  Form->RoomPane()->VScrollB()->setValue(2);
  EXPECT_EQ(Form->Zubal3d()->pos(), QPoint(-24, -16));
  // A horizontal range beyond what the bar supports: the box, and the image stays.
  Form->RoomPane()->Scroll().HScrollB.Max = 70000;
  Form->RoomPane()->HScrollB()->setValue(5);
  EXPECT_EQ(Form->Zubal3d()->pos(), QPoint(-24, -16));
  EXPECT_EQ(Dialogs->Calls,
            (std::vector<TDialogCall>{{"Error", "Scrollbar ranges > 65535 not supported", {}}}));
}

TEST_F(RunTest, RoomFilesSaveOpenAndRejectInvalidOnes) {
  QTemporaryDir dir;
  Form->SpeedButton15Click();  // mark the start square
  Dialogs->FileNames = {dir.filePath("room")};
  Form->SpeedButton7Click();  // save as: ".zmm" added
  EXPECT_EQ(Form->RoomFileName(), dir.filePath("room.zmm"));
  ASSERT_TRUE(QFile::exists(dir.filePath("room.zmm")));

  Form->SpeedButton18Click();  // clear
  EXPECT_FALSE(Form->RoomPane()->Room()->Grid[0][0].Marked);
  Dialogs->FileNames = {dir.filePath("room.zmm")};
  Form->SpeedButton9Click();  // open
  EXPECT_TRUE(Form->RoomPane()->Room()->Grid[0][0].Marked);

  // Not a room: the error names the file and the room stays.
  QFile bad(dir.filePath("bad.zmm"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a room");
  bad.close();
  Dialogs->FileNames = {bad.fileName()};
  Form->SpeedButton9Click();
  EXPECT_EQ(Dialogs->Kinds(), (QStringList{"Save", "Open", "Open", "Error"}));
  EXPECT_TRUE(Dialogs->Calls.back().Text.contains(bad.fileName()));
  EXPECT_TRUE(Form->RoomPane()->Room()->Grid[0][0].Marked);

  // A failed Save as keeps the name it had.
  Dialogs->FileNames = {dir.filePath("missing/other.zmm")};
  Form->SpeedButton7Click();
  EXPECT_EQ(Form->RoomFileName(), dir.filePath("room.zmm"));
  EXPECT_EQ(Dialogs->Kinds().mid(4), (QStringList{"Save", "Error"}));

  // Save goes to RoomFileName without asking.
  Form->SpeedButton18Click();
  Form->SpeedButton10Click();
  Dialogs->FileNames = {dir.filePath("room.zmm")};
  Form->SpeedButton15Click();
  Form->SpeedButton9Click();
  EXPECT_FALSE(Form->RoomPane()->Room()->Grid[0][0].Marked);  // the file holds the cleared room
  EXPECT_EQ(Dialogs->Kinds().size(), 7);                      // Save asked nothing
}

TEST_F(RunTest, OpeningAProgramLoadsItsRoom) {
  QTemporaryDir dir;
  Form->SpeedButton27Click();  // a brick in front of the robot
  Dialogs->FileNames = {dir.filePath("lesson.zmm")};
  Form->SpeedButton7Click();
  Form->SpeedButton18Click();
  QFile program(dir.filePath("lesson.zpp"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.write("KROK\r\n");
  program.close();
  Form->SetRoomFileName(QString());
  Dialogs->FileNames = {program.fileName()};
  Form->SpeedButton1Click();
  EXPECT_EQ(Form->RoomPane()->Room()->Grid[0][1].StackHeight, 1);
  EXPECT_TRUE(Form->RoomFileName().isEmpty());
}

// --- The robot by hand ---------------------------------------------------------------

TEST_F(RunTest, KeysSteerTheRobotOnlyAfterAClickOnTheRoom) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->Editor()->setFocus();
  QTest::keyClick(Form->Editor(), Qt::Key_P);
  EXPECT_EQ(Form->Editor()->text().toLower(), "p");
  EXPECT_EQ(Form->RoomPane()->Room()->Grid[0][1].StackHeight, 0);

  QTest::mouseClick(Form->Zubal3d(), Qt::LeftButton);
  EXPECT_TRUE(Form->RoomPane()->DummyEdit()->hasFocus());
  const struct {
    Qt::Key Key;
    int X, Y, Direction;
    QString Position;
  } keys[] = {
      {Qt::Key_Up, 0, 1, 0, "1,2"},   {Qt::Key_Up, 0, 2, 0, "1,3"},
      {Qt::Key_Down, 0, 1, 0, "1,2"},  // backwards, facing as before
      {Qt::Key_Left, 0, 1, 3, "1,2"},  // east
      {Qt::Key_Up, 1, 1, 3, "2,2"},   {Qt::Key_Right, 1, 1, 0, "2,2"},
  };
  for (const auto& k : keys) {
    QTest::keyClick(Form->RoomPane()->DummyEdit(), k.Key);
    EXPECT_EQ(Robot().X, k.X);
    EXPECT_EQ(Robot().Y, k.Y);
    EXPECT_EQ(Robot().Direction, k.Direction);
    EXPECT_EQ(Position(), k.Position);
  }
  QTest::keyClick(Form->RoomPane()->DummyEdit(), Qt::Key_P);  // a brick in front (south)
  EXPECT_EQ(Form->RoomPane()->Room()->Grid[1][2].StackHeight, 1);
  QTest::keyClick(Form->RoomPane()->DummyEdit(), Qt::Key_O);
  EXPECT_TRUE(Form->RoomPane()->Room()->Grid[1][1].Marked);
  QTest::keyClick(Form->RoomPane()->DummyEdit(), Qt::Key_D);
  EXPECT_FALSE(Form->RoomPane()->Room()->Grid[1][1].Marked);
  QTest::keyClick(Form->RoomPane()->DummyEdit(), Qt::Key_Z);
  EXPECT_EQ(Form->RoomPane()->Room()->Grid[1][2].StackHeight, 0);
  QTest::keyClick(Form->RoomPane()->DummyEdit(), Qt::Key_P);
  QTest::keyClick(Form->RoomPane()->DummyEdit(), Qt::Key_C);
  EXPECT_EQ(Form->RoomPane()->Room()->Grid[1][2].StackHeight, 0);
  EXPECT_EQ(Robot().X, 1);  // the robot keeps its square
  EXPECT_EQ(Form->Editor()->text().toLower(), "p");
}

// --- Settings and browser ------------------------------------------------------------

TEST_F(RunTest, SettingsReadAtStartAndWrittenAtClose) {
  TTestAppDir app;
  {
    QSettings ini(app.File("zubal.ini"), QSettings::IniFormat);
    ini.setValue("Sizes/EditorWidth", "300");
    ini.setValue("Sizes/Maximized", "FALSE");
    ini.setValue("Zubal/Delay", "40");
  }
  auto* dialogs = new TScriptedDialogs;
  auto form = std::make_unique<TRunForm>(dialogs, app.Path());
  EXPECT_EQ(form->RunController()->Delay(), 40);
  EXPECT_EQ(form->RunParser()->Delay, 40);
  EXPECT_EQ(form->EditorWidth(), 300);
  EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
  form->SettingsAnswer = 250;
  form->Prostredie1Click();
  EXPECT_EQ(form->RunParser()->Delay, 250);
  // The delay also survives a new room.
  form->NewRoomAnswers.push_back({4, 4, 4});
  form->SpeedButton17Click();
  EXPECT_EQ(form->RunParser()->Delay, 250);
  form.reset();
  QSettings ini(app.File("zubal.ini"), QSettings::IniFormat);
  EXPECT_EQ(ini.value("Zubal/Delay").toString(), "250");
  EXPECT_EQ(ini.value("Sizes/Maximized").toString(), "FALSE");
}

TEST_F(RunTest, BrowserRefreshShowsTheProgram) {
  SetProgram("PRIKAZ OTOC VLAVO VLAVO *\nOTOC\n");
  Form->SpeedButton8Click();
  ASSERT_EQ(Form->TreeView1()->topLevelItemCount(), 3);
  QTreeWidgetItem* own = Form->TreeView1()->topLevelItem(2);
  ASSERT_EQ(own->childCount(), 1);
  EXPECT_EQ(own->child(0)->text(0), "OTOC");
}

}  // namespace

// --- Commands greyed by the run state ---------------------------------------------------

namespace {

// Run, Fast run, Step, Pause, Stop, New room, browser refresh: 1 enabled, 0 grey. The
// menu items agree with their buttons.
QString EnabledCommands(TForm1& form) {
  const std::pair<const char*, const char*> commands[] = {
      {"Spusti1", "SpeedButton4"},   {"Spustirchlo1", "SpeedButton20"},
      {"Krokova1", "SpeedButton6"},  {"Pauza1", "SpeedButton5"},
      {"Zastavi1", "SpeedButton11"}, {"Novmiestnos1", "SpeedButton17"},
      {nullptr, "SpeedButton8"}};
  QString flags;
  for (const auto& [item, button] : commands) {
    const bool enabled = form.findChild<QWidget*>(button)->isEnabled();
    if (item) {
      EXPECT_EQ(form.findChild<QAction*>(item)->isEnabled(), enabled) << item;
    }
    flags += enabled ? '1' : '0';
  }
  return flags;
}

}  // namespace

TEST_F(RunTest, CommandsThatCannotActInTheRunStateAreGrey) {
  SetProgram("OPAKUJ 1000000 KRAT VLAVO *\n");
  QStringList seen;
  TScript script;
  script.Do([&] { Form->SpeedButton6Click(); })
      .Until([&] { return PausedOn(1); })
      .Do([&] { seen << "paused " + EnabledCommands(*Form); })
      .Do([&] { Form->SpeedButton4Click(); })
      .Until([&] { return Form->RunParser()->RunMode == TZubal_RunMode::Running; })
      .Do([&] { seen << "running " + EnabledCommands(*Form); })
      .Do([&] { Form->SpeedButton20Click(); })
      .Until([&] { return Form->RunParser()->RunMode == TZubal_RunMode::Fast; })
      .Do([&] { seen << "fast " + EnabledCommands(*Form); })
      .Do([&] { Form->SpeedButton11Click(); });
  EXPECT_EQ(EnabledCommands(*Form), "1110011");
  ASSERT_TRUE(script.Play(*Form));
  EXPECT_EQ(seen, (QStringList{"paused 1110100", "running 0101100", "fast 1001100"}));
  EXPECT_EQ(EnabledCommands(*Form), "1110011");
}
