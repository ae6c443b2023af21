/*
 * Handles the room pane's zoom, editing the room with the mouse, and undo of edits made by hand.
 * The pane's image and panel send their events through eventFilter. A press either changes one
 * square at once or starts dragging the robot; moves carry the robot along and show the hovered
 * square's text; the release records the drag or click as one undo step. Each TRoomUndoStep holds
 * the square changes and the robot's pose before and after. Pushing a step redoes it, so the state
 * it records must already be in the room. Zoom goes through the renderer, or is only remembered
 * while there is none.
 */
#include "workbench/room_tools.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

#include "scene/room_scene.h"
#include "view/room_renderer.h"
#include "view/scroll_view.h"
#include "workbench/image_view.h"
#include "workbench/room_pane.h"
#include "world/engine.h"
#include "world/room_edit.h"

namespace {

// Sets every Changed flag of square (x, y) so the next Redraw repaints it; a square outside the
// grid is ignored.
void FlagSquare(TMiestnost& room, int32_t x, int32_t y) {
  if (!room.Grid.Contains(x, y)) return;
  room.Grid[x][y].Changed.fill(true);
}

// One edit by hand (the mouse, the robot keys and buttons), as an undo step. Only the
// mouse's edits build rooms, so only they make the room count as changed; steering the
// robot by keys never asked to save.
class TRoomUndoStep : public QUndoCommand {
 public:
  TRoomUndoStep(TRoomPane& pane, TRoomTools& tools, TRoomEdit edit)
      : Pane(pane), Tools(tools), Edit(std::move(edit)) {}
  void redo() override { Put(true); }
  void undo() override { Put(false); }

 private:
  // Applies the edit forward (after) or backward, then redraws and reports the robot's position.
  // Undoing a building edit also leaves the room marked changed. With no room in the pane it does
  // nothing.
  void Put(bool after) {
    if (!Pane.Room()) return;
    TMiestnost& room = *Pane.Room();
    ZubalApplyEdit(room, Edit, after);
    room.Redraw();
    Pane.ShowPosition(room.Vozad->X, room.Vozad->Y);
    if (Edit.Building) Tools.SetRoomModified(true);
  }
  TRoomPane& Pane;
  TRoomTools& Tools;
  TRoomEdit Edit;
};

}  // namespace

// Mouse tracking lets Move see the mouse with no button held, so hover text shows while merely
// pointing.
TRoomTools::TRoomTools(TRoomPane& pane) : QObject(&pane), Pane(pane) {
  UndoImpl = new QUndoStack(this);
  Pane.Zubal3d()->setMouseTracking(true);
  Pane.Zubal3d()->installEventFilter(this);
  Pane.ImgPanel()->installEventFilter(this);

  // Each action is added to the pane, so its shortcut fires only while the focus is inside the
  // pane.
  const auto add = [&](const char* name, const QString& caption, QList<QKeySequence> keys,
                       std::function<void()> command) {
    auto* action = new QAction(caption, &Pane);
    action->setObjectName(name);
    action->setShortcuts(keys);
    // Only while the room has the focus: Ctrl+0 is also the editor's first bookmark.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Pane.addAction(action);
    connect(action, &QAction::triggered, this, std::move(command));
    return action;
  };
  ZoomIn_ = add("Zvacsit1", "Zväčšiť",
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                [this] { ZoomIn(); });
  ZoomOut_ =
      add("Zmensit1", "Zmenšiť", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { ZoomOut(); });
  ZoomReset_ = add("Povodnavelkost1", "Pôvodná veľkosť", {QKeySequence(Qt::CTRL | Qt::Key_0)},
                   [this] { SetZoom(1); });
  ZoomFit_ = add("Celamiestnost1", "Celá miestnosť", {}, [this] { ZoomFit(); });
}

// The old steps refer to squares of the room that is gone, so they are dropped together with any
// drag in progress.
void TRoomTools::RoomReplaced() {
  UndoImpl->clear();
  Modified = false;
  Dragging = false;
}

// Unlike RoomReplaced, this leaves Modified as it was.
void TRoomTools::ChangedElsewhere() {
  UndoImpl->clear();
  Dragging = false;
}

// Snapshots the cells and the pose, runs the change, and records the difference as a step with
// Building false. The change is therefore undoable but never marks the room modified.
void TRoomTools::ByHand(const std::function<void()>& change) {
  // A replay of a run in progress would not make this change: going back in it ends here.
  emit Pane.ChangedByHand();
  if (!Pane.Room() || Pane.ProgramRunning()) {
    // The run changes the room too; its start forgot the undo steps already.
    change();
    return;
  }
  TMiestnost& room = *Pane.Room();
  const std::vector<TCell> before = room.Grid.Cells();
  const TRobotPose poseBefore = ZubalPoseOf(room);
  change();
  TRoomEdit edit{ZubalSquareChanges(before, room.Grid.Cells(), room.Grid.Length()), poseBefore,
                 ZubalPoseOf(room), false};
  // A change that altered nothing leaves no empty step on the stack.
  if (edit.Changes.empty() && edit.PoseAfter == edit.PoseBefore) return;
  // Already done: pushing redoes it, which puts the same state again.
  UndoImpl->push(new TRoomUndoStep(Pane, *this, std::move(edit)));
}

// DummyEdit counts as the room holding the keyboard even though it is not a child of the pane.
bool TRoomTools::RoomHasFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == Pane.DummyEdit() || Pane.isAncestorOf(focus));
}

bool TRoomTools::Editable() const {
  return Pane.Room() && Pane.Renderer() && !Pane.ProgramRunning();
}

// --- Zoom ------------------------------------------------------------------------------

double TRoomTools::Zoom() const {
  // Without a renderer the zoom asked for last stands in, so the next renderer can start from it.
  return Pane.Renderer() ? Pane.Renderer()->Zoom() : WantedZoom;
}

// Without panelPoint the zoom centres on the middle of the panel. The point is turned into image
// coordinates, plus half a pixel for the pixel's centre. SetZoomAround returns where that point
// lands, and ZoomScroll gets it with the mouse point to place the scroll.
void TRoomTools::SetZoom(double zoom, const QPoint* panelPoint) {
  if (!Pane.Renderer()) {
    WantedZoom = std::clamp(zoom, MinZoom, MaxZoom);
    return;
  }
  const QSize panel = Pane.ImgPanel()->size();
  const QPoint mouse = panelPoint ? *panelPoint : QPoint(panel.width() / 2, panel.height() / 2);
  const QPointF imagePoint = QPointF(mouse - Pane.Zubal3d()->pos()) + QPointF(0.5, 0.5);
  QPointF after;
  try {
    after = Pane.Renderer()->SetZoomAround(zoom, imagePoint);
  } catch (const std::exception&) {
    // Too large to draw at that zoom: the view stays as it was.
    emit Pane.StatusMessage("Miestnosť sa už viac zväčšiť nedá.", 3000);
    return;
  }
  WantedZoom = Pane.Renderer()->Zoom();
  ZoomScroll(Pane.Scroll(), panel, Pane.Zubal3d()->size(), mouse, after);
  Pane.ApplyScroll();
}

void TRoomTools::ZoomIn(const QPoint* panelPoint) {
  const double now = Zoom();
  // Takes the first entry of ZoomSteps that exceeds the current zoom by more than the tolerance;
  // with none, nothing happens.
  for (const double step : ZoomSteps) {
    if (step > now + 1e-9) return SetZoom(step, panelPoint);
  }
}

void TRoomTools::ZoomOut(const QPoint* panelPoint) {
  const double now = Zoom();
  for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it) {
    if (*it < now - 1e-9) return SetZoom(*it, panelPoint);
  }
}

// Example with a panel of 800×600 and an image of 1600×900: the ratio is 0.5 and the image does
// not fit, so the zoom becomes 0.495 times as large. The image is then about 792×446, which fits
// with a ratio of 1.01 < 1.02, so the loop stops. It also stops when clamping leaves the zoom
// unchanged, or after six tries.
void TRoomTools::ZoomFit() {
  if (!Pane.Renderer()) return;
  const QSize panel = Pane.ImgPanel()->size();
  // The image grows almost in proportion to the zoom; a few tries settle the margin.
  double zoom = Zoom();
  for (int attempt = 0; attempt < 6; ++attempt) {
    const QSize image = Pane.Renderer()->Image().size();
    if (image.isEmpty() || panel.isEmpty()) return;
    const double ratio =
        std::min(double(panel.width()) / image.width(), double(panel.height()) / image.height());
    const bool fits = image.width() <= panel.width() && image.height() <= panel.height();
    if (fits && ratio < 1.02) break;
    zoom = std::clamp(Zoom() * ratio * (fits ? 1 : 0.99), MinZoom, MaxZoom);
    if (std::abs(zoom - Zoom()) < 1e-6) break;
    SetZoom(zoom);
  }
  Pane.SetupScrollBars();
  Pane.CenterImage();
}

// --- Editing with the mouse ----------------------------------------------------------

bool TRoomTools::SquareAt(QPoint pixel, TSquare& square) const {
  return Pane.Room() && Pane.Renderer() &&
         Pane.Renderer()->Scene.SquareAt(*Pane.Room(), pixel.x(), pixel.y(), square);
}

// A plain left press on the robot starts a drag. The grip is the offset from the robot's square to
// the square under the pixel; it stays zero when SquareAt finds none. Any other press that hits
// something edits the square hit.
void TRoomTools::Press(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (!Editable()) return;
  TMiestnost& room = *Pane.Room();
  TZubal& robot = *room.Vozad;
  // The robot's own pixels first: its head and body are drawn over squares behind it.
  const TSceneHit hit = Pane.Renderer()->HitAt(pixel.x(), pixel.y());
  if (hit.Kind == TSceneHitKind::Nothing) return;
  if (hit.Kind == TSceneHitKind::Vozad && button == Qt::LeftButton &&
      !(modifiers & Qt::ControlModifier)) {
    Dragging = true;
    DragMoved = false;
    DragFromX = robot.X;
    DragFromY = robot.Y;
    DragPress = pixel;
    TSquare grip{robot.X, robot.Y};
    SquareAt(pixel, grip);
    DragGripX = grip.X - robot.X;
    DragGripY = grip.Y - robot.Y;
    DragModifiers = modifiers;
    return;
  }
  // Other buttons on the robot act on the square it stands on.
  const TSquare square = hit.Square;
  const TCell& before = room.Grid[square.X][square.Y];
  const TCell after = ZubalEditedCell(
      room, before,
      ZubalPressAction(button == Qt::LeftButton, button == Qt::RightButton,
                       modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier));
  // A press that leaves the cell as it was makes no undo step; the pose is the same before and
  // after.
  if (after == before) return;
  const TRobotPose pose = ZubalPoseOf(room);
  UndoImpl->push(
      new TRoomUndoStep(Pane, *this, {{{square.X, square.Y, before, after}}, pose, pose, true}));
}

// Hover text updates on every move, dragging or not.
void TRoomTools::Move(QPoint pixel) {
  ShowHover(pixel);
  if (!Dragging || !Editable()) return;
  // A hand's tremble during a click is no drag.
  if (!DragMoved && (pixel - DragPress).manhattanLength() < QApplication::startDragDistance())
    return;
  TSquare square;
  TMiestnost& room = *Pane.Room();
  TZubal& robot = *room.Vozad;
  if (!SquareAt(pixel, square)) return;
  // Example: the press hit square (3,2) while the robot stood on (3,3), giving a grip of (0,−1).
  // The mouse now over (5,1) puts the robot on (5,2), clamped inside the room.
  square.X = std::clamp(square.X - DragGripX, 0, room.SizeX - 1);
  square.Y = std::clamp(square.Y - DragGripY, 0, room.SizeY - 1);
  if (square.X == robot.X && square.Y == robot.Y) return;
  // The robot follows the mouse; the undo step is made on release.
  DragMoved = true;
  // Both the square left and the square entered are flagged, so the old picture of the robot is
  // erased.
  FlagSquare(room, robot.X, robot.Y);
  robot.X = square.X;
  robot.Y = square.Y;
  FlagSquare(room, robot.X, robot.Y);
  room.Redraw();
  Pane.ShowPosition(robot.X, robot.Y);
}

// Move runs first so the final mouse position counts before the drag ends.
void TRoomTools::Release(QPoint pixel) {
  if (!Dragging) return;
  Move(pixel);
  Dragging = false;
  if (!Editable()) return;
  TMiestnost& room = *Pane.Room();
  const TRobotPose now = ZubalPoseOf(room);
  const TCell cell = room.Grid[now.X][now.Y];
  // The step lists the robot's current square with the same cell before and after.
  const std::vector<TSquareChange> here{{now.X, now.Y, cell, cell}};
  // A drag records the move from the press square to here, keeping the direction.
  if (DragMoved) {
    UndoImpl->push(
        new TRoomUndoStep(Pane, *this, {here, {DragFromX, DragFromY, now.Direction}, now, true}));
  } else {
    // A click: left turn, with Shift a right turn.
    TRobotPose turned = now;
    // Example: direction 0 becomes (0+3)%4 = 3 on a plain click, and (0+1)%4 = 1 with Shift.
    turned.Direction =
        static_cast<int8_t>((now.Direction + ((DragModifiers & Qt::ShiftModifier) ? 1 : 3)) % 4);
    UndoImpl->push(new TRoomUndoStep(Pane, *this, {here, now, turned, true}));
  }
}

// Empty when there is no room or renderer, or the pixel hits nothing.
QString TRoomTools::HoverText(QPoint pixel) const {
  if (!Pane.Room() || !Pane.Renderer()) return {};
  const TSceneHit hit = Pane.Renderer()->HitAt(pixel.x(), pixel.y());
  if (hit.Kind == TSceneHitKind::Nothing) return {};
  return QString::fromStdString(ZubalSquareText(*Pane.Room(), hit.Square.X, hit.Square.Y));
}

void TRoomTools::ShowHover(QPoint pixel) {
  const QString text = HoverText(pixel);
  if (text.isEmpty())
    emit Pane.StatusMessage(QString(), 0);
  else
    emit Pane.StatusMessage(text, 0);
}

// --- Events ----------------------------------------------------------------------------

bool TRoomTools::KeyPress(QKeyEvent* event) {
  // Only Ctrl combinations are handled. Ctrl+Shift+Z and Ctrl+Y redo. Undo keys return true even
  // while editing is not allowed, so they count as handled without acting.
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Z:
      if (!Editable()) return true;
      shift ? UndoImpl->redo() : UndoImpl->undo();
      return true;
    case Qt::Key_Y:
      if (Editable()) UndoImpl->redo();
      return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomIn();
      return true;
    case Qt::Key_Minus:
      ZoomOut();
      return true;
    case Qt::Key_0:
      SetZoom(1);
      return true;
    default:
      return false;
  }
}

// Only the sign of the vertical delta matters: each event moves one zoom step, however far the
// wheel turned.
void TRoomTools::Wheel(QWheelEvent* event, QPoint panelPoint) {
  const int delta = event->angleDelta().y();
  if (delta > 0)
    ZoomIn(&panelPoint);
  else if (delta < 0)
    ZoomOut(&panelPoint);
}

// Wheel positions over the image are mapped into panel coordinates, because SetZoom measures the
// mouse in the panel. Only a Ctrl+wheel is consumed; every other event continues to its target.
bool TRoomTools::eventFilter(QObject* watched, QEvent* event) {
  const bool image = watched == Pane.Zubal3d();
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (!(wheel->modifiers() & Qt::ControlModifier)) break;
      const QPoint at = wheel->position().toPoint();
      Wheel(wheel, image ? Pane.Zubal3d()->mapToParent(at) : at);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:  // the second of two quick clicks: a brick more
      if (image) {
        // Seen before the window hands the room the keyboard (TRoomPane::Zubal3dClick).
        if (event->type() == QEvent::MouseButtonPress) PressOnlyFocused = !RoomHasFocus();
        if (PressOnlyFocused) break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        Press(mouse->position().toPoint(), mouse->button(), mouse->modifiers());
      }
      break;
    case QEvent::MouseMove:
      if (image) Move(static_cast<QMouseEvent*>(event)->position().toPoint());
      break;
    case QEvent::MouseButtonRelease:
      if (image) Release(static_cast<QMouseEvent*>(event)->position().toPoint());
      break;
    case QEvent::Leave:
      // During a drag the status line keeps its text even when the mouse leaves the image.
      if (image && !Dragging) emit Pane.StatusMessage(QString(), 0);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
