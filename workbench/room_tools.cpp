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

namespace {

struct TPose {
  int32_t X = 0;
  int32_t Y = 0;
  int8_t Direction = 0;
  bool operator==(const TPose&) const = default;
};

TPose PoseOf(const TZubal& robot) {
  return {robot.X, robot.Y, robot.Direction};
}

void FlagSquare(TMiestnost& room, int32_t x, int32_t y) {
  if (!room.Grid.Contains(x, y)) return;
  room.Grid[x][y].Changed.fill(true);
}

// What one edit did to one square.
struct TSquareChange {
  TSquare Square;
  TCell Before, After;
};

bool SameContents(const TCell& a, const TCell& b) {
  return a.StackHeight == b.StackHeight && a.Marked == b.Marked && a.Layer == b.Layer;
}

// Puts the robot and the changed squares into the state before or after and shows it.
void Apply(TRoomPane& pane, const std::vector<TSquareChange>& changes, bool after, TPose pose) {
  TMiestnost& room = *pane.Room();
  TZubal& robot = *room.Vozad;
  FlagSquare(room, robot.X, robot.Y);
  for (const TSquareChange& change : changes) {
    if (!room.Grid.Contains(change.Square.X, change.Square.Y)) continue;
    room.Grid[change.Square.X][change.Square.Y] = after ? change.After : change.Before;
    FlagSquare(room, change.Square.X, change.Square.Y);
  }
  if (room.Grid.Contains(pose.X, pose.Y)) {
    robot.X = pose.X;
    robot.Y = pose.Y;
  }
  robot.Direction = pose.Direction;
  FlagSquare(room, robot.X, robot.Y);
  room.Redraw();
  pane.ShowPosition(robot.X, robot.Y);
}

// One edit by hand (the mouse, the robot keys and buttons): the squares it changed and
// the robot's pose, before and after. Only the mouse's edits build rooms, so only they
// make the room count as changed; steering the robot by keys never asked to save.
class TRoomEdit : public QUndoCommand {
 public:
  TRoomEdit(TRoomPane& pane, TRoomTools& tools, std::vector<TSquareChange> changes,
            TPose poseBefore, TPose poseAfter, bool building = true)
      : Pane(pane),
        Tools(tools),
        Changes(std::move(changes)),
        PoseBefore(poseBefore),
        PoseAfter(poseAfter),
        Building(building) {}
  void redo() override { Put(true, PoseAfter); }
  void undo() override { Put(false, PoseBefore); }

 private:
  void Put(bool after, TPose pose) {
    if (!Pane.Room()) return;
    Apply(Pane, Changes, after, pose);
    if (Building) Tools.SetRoomModified(true);
  }
  TRoomPane& Pane;
  TRoomTools& Tools;
  std::vector<TSquareChange> Changes;
  TPose PoseBefore, PoseAfter;
  bool Building;
};

uint8_t TopOf(const TCell& cell) {
  int height = LevelCount;
  while (height > 0 && cell.Layer[height - 1] == LayerNic) --height;
  return static_cast<uint8_t>(height);
}

// "1 tehla", "3 tehly", "5 tehál".
QString Count(int n, const char* one, const char* few, const char* many) {
  return QString("%1 %2").arg(n).arg(n == 1 ? one : (n >= 2 && n <= 4) ? few : many);
}

}  // namespace

TRoomTools::TRoomTools(TRoomPane& pane) : QObject(&pane), Pane(pane) {
  UndoImpl = new QUndoStack(this);
  Pane.Zubal3d()->setMouseTracking(true);
  Pane.Zubal3d()->installEventFilter(this);
  Pane.ImgPanel()->installEventFilter(this);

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

void TRoomTools::RoomReplaced() {
  UndoImpl->clear();
  Modified = false;
  Dragging = false;
}

void TRoomTools::ChangedElsewhere() {
  UndoImpl->clear();
  Dragging = false;
}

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
  const int32_t length = room.Grid.Length();
  const TPose poseBefore = PoseOf(*room.Vozad);
  change();
  std::vector<TSquareChange> changes;
  const std::vector<TCell>& after = room.Grid.Cells();
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (SameContents(before[i], after[i])) continue;
    const TSquare square{static_cast<int32_t>(i / length), static_cast<int32_t>(i % length)};
    changes.push_back({square, before[i], after[i]});
  }
  const TPose poseAfter = PoseOf(*room.Vozad);
  if (changes.empty() && poseAfter == poseBefore) return;
  // Already done: pushing redoes it, which puts the same state again.
  UndoImpl->push(new TRoomEdit(Pane, *this, std::move(changes), poseBefore, poseAfter, false));
}

bool TRoomTools::RoomHasFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == Pane.DummyEdit() || Pane.isAncestorOf(focus));
}

bool TRoomTools::Editable() const {
  return Pane.Room() && Pane.Renderer() && !Pane.ProgramRunning();
}

// --- Zoom ------------------------------------------------------------------------------

double TRoomTools::Zoom() const {
  return Pane.Renderer() ? Pane.Renderer()->Zoom() : WantedZoom;
}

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
  const TCell before = room.Grid[square.X][square.Y];
  TCell after = before;
  const int height = before.StackHeight;
  if (modifiers & Qt::ShiftModifier) {
    after.Marked = !after.Marked;
  } else if (modifiers & Qt::ControlModifier) {
    if (height > 0 && after.Layer[height - 1] == LayerKvader)
      after.Layer[height - 1] = LayerNic;
    else if (height < room.SizeZ && height < LevelCount - 1)
      after.Layer[height] = LayerKvader;
  } else if (button == Qt::LeftButton) {
    if (height < room.SizeZ && height < LevelCount - 1) after.Layer[height] = LayerTehla;
  } else if (button == Qt::RightButton) {
    if (height > 0 && after.Layer[height - 1] == LayerTehla) after.Layer[height - 1] = LayerNic;
  }
  after.StackHeight = TopOf(after);
  if (after == before) return;
  UndoImpl->push(
      new TRoomEdit(Pane, *this, {{square, before, after}}, PoseOf(robot), PoseOf(robot)));
}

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
  square.X = std::clamp(square.X - DragGripX, 0, room.SizeX - 1);
  square.Y = std::clamp(square.Y - DragGripY, 0, room.SizeY - 1);
  if (square.X == robot.X && square.Y == robot.Y) return;
  // The robot follows the mouse; the undo step is made on release.
  DragMoved = true;
  FlagSquare(room, robot.X, robot.Y);
  robot.X = square.X;
  robot.Y = square.Y;
  FlagSquare(room, robot.X, robot.Y);
  room.Redraw();
  Pane.ShowPosition(robot.X, robot.Y);
}

void TRoomTools::Release(QPoint pixel) {
  if (!Dragging) return;
  Move(pixel);
  Dragging = false;
  if (!Editable()) return;
  TMiestnost& room = *Pane.Room();
  TZubal& robot = *room.Vozad;
  const TPose now = PoseOf(robot);
  const TSquare here{robot.X, robot.Y};
  const TCell cell = room.Grid[here.X][here.Y];
  if (DragMoved) {
    UndoImpl->push(new TRoomEdit(Pane, *this, {{here, cell, cell}},
                                 {DragFromX, DragFromY, robot.Direction}, now));
  } else {
    // A click: left turn, with Shift a right turn.
    TPose turned = now;
    turned.Direction =
        static_cast<int8_t>((now.Direction + ((DragModifiers & Qt::ShiftModifier) ? 1 : 3)) % 4);
    UndoImpl->push(new TRoomEdit(Pane, *this, {{here, cell, cell}}, now, turned));
  }
}

QString TRoomTools::HoverText(QPoint pixel) const {
  if (!Pane.Room() || !Pane.Renderer()) return {};
  const TSceneHit hit = Pane.Renderer()->HitAt(pixel.x(), pixel.y());
  if (hit.Kind == TSceneHitKind::Nothing) return {};
  const TSquare square = hit.Square;
  const TCell& cell = Pane.Room()->Grid[square.X][square.Y];
  int bricks = 0, blocks = 0;
  for (const uint8_t layer : cell.Layer) {
    bricks += layer == LayerTehla;
    blocks += layer == LayerKvader;
  }
  QStringList parts;
  if (bricks) parts << Count(bricks, "tehla", "tehly", "tehál");
  if (blocks) parts << Count(blocks, "kváder", "kvádre", "kvádrov");
  if (cell.Marked) parts << "značka";
  const TZubal& robot = *Pane.Room()->Vozad;
  if (robot.X == square.X && robot.Y == square.Y) parts << "Zubal";
  if (parts.isEmpty()) parts << "prázdne";
  return QString("X=%1 Y=%2: %3").arg(square.X + 1).arg(square.Y + 1).arg(parts.join(", "));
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

void TRoomTools::Wheel(QWheelEvent* event, QPoint panelPoint) {
  const int delta = event->angleDelta().y();
  if (delta > 0)
    ZoomIn(&panelPoint);
  else if (delta < 0)
    ZoomOut(&panelPoint);
}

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
      if (image && !Dragging) emit Pane.StatusMessage(QString(), 0);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
