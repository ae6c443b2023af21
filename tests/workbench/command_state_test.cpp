#include "workbench/command_state.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "tests/workbench/form_fixture.h"
#include "workbench/command_table.h"

namespace {

using enum TZubal_RunMode;
using C = TCommandId;

// The commands whose state follows the run or the class; every other command is enabled in
// every state.
constexpr C kRunDependent[] = {C::Run,    C::FastRun,    C::Step,      C::StepBack,
                               C::Pause,  C::Stop,       C::NewRoom,   C::RefreshBrowser,
                               C::HandIn, C::ClassTasks, C::LeaveClass};

struct TStateRow {
  const char* Name;
  TRunState State;
  std::set<C> Enabled;  // of kRunDependent
};

const TStateRow kStates[] = {
    {"idle", {Idle, false, false}, {C::Run, C::FastRun, C::Step, C::NewRoom, C::RefreshBrowser}},
    // Also the moment a command is about to start a run of this mode.
    {"running", {Running, false, false}, {C::FastRun, C::Pause, C::Stop}},
    {"fast", {Fast, false, false}, {C::Run, C::Pause, C::Stop}},
    {"paused at the first statement",
     {Paused, false, false},
     {C::Run, C::FastRun, C::Step, C::Stop}},
    {"paused further on",
     {Paused, false, true},
     {C::Run, C::FastRun, C::Step, C::StepBack, C::Stop}},
    // Stopped, the run not yet returned: nothing can start, and not even Stop acts again.
    {"stopping", {Idle, true, false}, {}},
    // The class: its tasks and handing in need a joined pupil, handing in a class task open,
    // and neither replaces the room under a running program.
    {"joined",
     {Idle, false, false, true, false},
     {C::Run, C::FastRun, C::Step, C::NewRoom, C::RefreshBrowser, C::ClassTasks, C::LeaveClass}},
    {"joined with a class task",
     {Idle, false, false, true, true},
     {C::Run, C::FastRun, C::Step, C::NewRoom, C::RefreshBrowser, C::ClassTasks, C::HandIn,
      C::LeaveClass}},
    {"joined with a class task, running",
     {Running, false, false, true, true},
     {C::FastRun, C::Pause, C::Stop, C::LeaveClass}},
    {"a class task kept open after leaving",
     {Idle, false, false, false, true},
     {C::Run, C::FastRun, C::Step, C::NewRoom, C::RefreshBrowser}},
};

TEST(CommandState, EachStateEnablesExactlyItsCommands) {
  for (const TStateRow& row : kStates) {
    for (const TCommandRow& command : CommandTable()) {
      const bool dependent =
          std::ranges::find(kRunDependent, command.Id) != std::end(kRunDependent);
      const bool expected = !dependent || row.Enabled.contains(command.Id);
      EXPECT_EQ(CommandEnabled(row.State, command.Id), expected)
          << row.Name << ", command " << static_cast<int>(command.Id) << " ("
          << (command.ItemName ? command.ItemName : command.ButtonName) << ")";
    }
  }
}

TEST(CommandState, EveryIdHasOneRowWithAWidget) {
  std::map<C, int> rows;
  for (const TCommandRow& row : CommandTable()) {
    ++rows[row.Id];
    EXPECT_TRUE(row.Menu || row.Bar != TToolBarKind::None) << static_cast<int>(row.Id);
  }
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    EXPECT_EQ(rows[static_cast<C>(i)], 1) << "command id " << i;
    EXPECT_EQ(CommandRow(static_cast<C>(i)).Id, static_cast<C>(i));
  }
}

using CommandWidgetsTest = FormTest;

// Greying reaches every command through the widgets its row made: a row whose menu item or
// button is missing, or is another widget than the one of its name, fails here.
TEST_F(CommandWidgetsTest, EveryCommandHasTheWidgetsOfItsRow) {
  for (const TCommandRow& row : CommandTable()) {
    const std::string name = row.ItemName ? row.ItemName : row.ButtonName;
    QAction* action = Form->CommandAction(row.Id);
    QToolButton* button = Form->CommandButton(row.Id);
    if (row.Menu) {
      ASSERT_NE(action, nullptr) << name;
      EXPECT_EQ(Form->findChild<QAction*>(row.ItemName), action) << name;
    } else {
      EXPECT_EQ(action, nullptr) << name;
    }
    if (row.Bar != TToolBarKind::None) {
      ASSERT_NE(button, nullptr) << name;
      EXPECT_EQ(Form->findChild<QToolButton*>(row.ButtonName), button) << name;
    } else {
      EXPECT_EQ(button, nullptr) << name;
    }
  }
  // Idle after start-up: the widgets show what the table says for it.
  const TRunState idle = Form->RunState();
  EXPECT_EQ(idle, (TRunState{Idle, false, false}));
  for (const TCommandRow& row : CommandTable()) {
    const bool enabled = CommandEnabled(idle, row.Id);
    if (QAction* action = Form->CommandAction(row.Id)) {
      EXPECT_EQ(action->isEnabled(), enabled) << row.ItemName;
    }
    if (QToolButton* button = Form->CommandButton(row.Id)) {
      EXPECT_EQ(button->isEnabled(), enabled) << row.ButtonName;
    }
  }
}

}  // namespace
