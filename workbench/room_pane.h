#pragma once

// The room pane: the room's picture inside its panel with the scroll bars, the renderer and
// its zoom, building with the mouse, the robot driven by keys and buttons, and the run's
// timeline under the picture. It owns the room; a run borrows it.
//
// What it needs of the window comes in as two questions (is a program running, is it
// running fast) and goes out as signals, so a test can drive the pane on its own.

#include <QFrame>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "view/scroll_view.h"

class QLineEdit;
class QScrollBar;
class TDialogs;
class TImageView;
class TMiestnost;
class TRoomRenderer;
class TRoomTools;
class TRunTimeline;
class TZubal;
enum class TRobotKey : std::uint8_t;

class TRoomPane : public QFrame {
  Q_OBJECT

 public:
  // Pictures come from appDir's "imgs/"; errors are shown through dialogs; toolBar (made
  // by the window) goes under the picture and the timeline.
  TRoomPane(const QString& appDir, TDialogs& dialogs, QFrame* toolBar, QWidget* parent = nullptr);
  ~TRoomPane() override;

  // While a program runs the room is not built by hand; while it runs fast, a changed
  // picture waits for the host's next event processing instead of repainting at once.
  void SetRunQueries(std::function<bool()> programRunning, std::function<bool()> fastRun);
  bool ProgramRunning() const { return Running(); }

  TMiestnost* Room() const { return RoomImpl.get(); }
  // The room's view; null when the pictures could not be read.
  TRoomRenderer* Renderer() const { return RendererImpl; }
  TRoomTools* Tools() const { return ToolsImpl; }

  // The widgets, named as their object names.
  QFrame* Panel6() const { return Panel6Impl; }
  QWidget* ImgPanel() const { return ImgPanelImpl; }
  TImageView* Zubal3d() const { return Zubal3dImpl; }
  QLineEdit* DummyEdit() const { return DummyEditImpl; }
  QScrollBar* VScrollB() const { return VScrollBImpl; }
  QScrollBar* HScrollB() const { return HScrollBImpl; }
  // Under the room while a run is active: the statements reached, to go back to one.
  TRunTimeline* Timeline() const { return TimelineImpl; }
  QFrame* ToolBar() const { return ToolBarImpl; }

  // Scroll steps, bars and the image's place in ImgPanel.
  TScrollView& Scroll() { return ScrollImpl; }

  // Makes a room of width × length × height, keeping the zoom the view has; pictures
  // that cannot be read are reported and the room works unseen.
  void MakeRoom(int width, int length, int height);
  // Replaces the room by a new empty one (no run may hold the room): the undo steps
  // are forgotten and the room counts as unchanged.
  void ReplaceRoom(int width, int length, int height);

  // --- The view ------------------------------------------------------------------------
  void SetupScrollBars();
  void SetScrollRanges();
  void CenterImage();
  // Puts the scroll state on the bars and the image.
  void ApplyScroll();
  // Scrolls the view to Zubal when he has left its visible part (during a run and when
  // steered by hand); while he is in sight nothing moves.
  void FollowVozad();
  // The timeline of a run: hidden (and forgotten) without an active run; while the run is
  // held in a pause, statement `statement` of `reached`; otherwise it keeps its numbers and
  // only waits.
  void ShowTimeline(bool active, bool held, quint64 statement, quint64 reached);
  // Tells the window the robot's zero-based position (PositionShown).
  void ShowPosition(int x, int y);

  // --- The robot by hand ---------------------------------------------------------------
  void TurnLeft();
  void StepForward();
  void TurnRight();
  void PutBrick();
  void TakeBrick();
  void Mark();
  void Unmark();
  void ClearRoom();
  // The robot keys while the room has the keyboard (world/robot_keys.h): arrows, P, Z, O,
  // D and C.
  void RobotKey(int key);

  // Events of the widgets.
  void Zubal3dClick();
  void ImgPanelClick();
  void ImgPanelResize();
  void VScrollbChange(int value);
  void HScrollbScroll(int value);

 signals:
  // The robot stands at zero-based column x, row y.
  void PositionShown(int x, int y);
  // A short note for the status line; an empty text clears it.
  void StatusMessage(const QString& text, int timeoutMs);
  // The room is about to be changed by hand: a replay of a run would not make the change.
  void ChangedByHand();
  // The pupil chose a statement on the timeline.
  void StatementChosen(quint64 statement);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowRoomImage(const QRect& rect);
  // A robot action from a key or a button: the action, Redraw, and the position when it
  // moves the robot.
  void RobotAction(const std::function<void(TZubal&)>& action, bool showPosition);
  void RobotKeyAction(TRobotKey key);

  QString AppDir;
  TDialogs& Dialogs;
  std::function<bool()> Running = [] { return false; };
  std::function<bool()> Fast = [] { return false; };
  std::unique_ptr<TMiestnost> RoomImpl;
  TRoomRenderer* RendererImpl = nullptr;  // RoomImpl's view
  TRoomTools* ToolsImpl = nullptr;
  TScrollView ScrollImpl;
  QFrame* Panel6Impl = nullptr;
  QWidget* ImgPanelImpl = nullptr;
  TImageView* Zubal3dImpl = nullptr;
  QLineEdit* DummyEditImpl = nullptr;
  QScrollBar* VScrollBImpl = nullptr;
  QScrollBar* HScrollBImpl = nullptr;
  TRunTimeline* TimelineImpl = nullptr;
  QFrame* ToolBarImpl = nullptr;
};
