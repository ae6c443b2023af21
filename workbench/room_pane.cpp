#include "workbench/room_pane.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>
#include <string_view>

#include "view/room_renderer.h"
#include "workbench/dialogs.h"
#include "workbench/image_view.h"
#include "workbench/room_tools.h"
#include "workbench/run_timeline.h"
#include "world/engine.h"
#include "world/robot_keys.h"

namespace {

// The robot's keys come from one table for both editions (world/robot_keys.h); here only
// how Qt names them.
int QtKeyOf(std::string_view name) {
  if (name == "ArrowLeft") return Qt::Key_Left;
  if (name == "ArrowUp") return Qt::Key_Up;
  if (name == "ArrowRight") return Qt::Key_Right;
  if (name == "ArrowDown") return Qt::Key_Down;
  return name.size() == 1 ? Qt::Key_A + (name[0] - 'A') : 0;
}

std::function<void(TZubal&)> KeyAction(TMiestnost& room, TRobotKey key) {
  return [&room, key](TZubal&) { ZubalDoRobotKey(room, key); };
}

bool Moves(TRobotKey key) {
  for (const TRobotKeyRow& row : ZubalRobotKeys()) {
    if (row.Key == key) return row.Moves;
  }
  return false;
}

}  // namespace

TRoomPane::TRoomPane(const QString& appDir, TDialogs& dialogs, QFrame* toolBar, QWidget* parent)
    : QFrame(parent), AppDir(appDir), Dialogs(dialogs), ToolBarImpl(toolBar) {
  setObjectName("PanelZubal3d");
  setFrameShape(QFrame::NoFrame);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel6Impl = new QFrame;
  Panel6Impl->setObjectName("Panel6");
  Panel6Impl->setFrameShape(QFrame::Box);
  Panel6Impl->setLineWidth(1);
  auto* grid = new QGridLayout(Panel6Impl);
  grid->setContentsMargins(1, 1, 1, 1);
  grid->setSpacing(0);

  ImgPanelImpl = new QWidget;
  ImgPanelImpl->setObjectName("ImgPanel");
  QPalette white = ImgPanelImpl->palette();
  white.setColor(QPalette::Window, Qt::white);
  ImgPanelImpl->setPalette(white);
  ImgPanelImpl->setAutoFillBackground(true);
  ImgPanelImpl->installEventFilter(this);

  Zubal3dImpl = new TImageView(ImgPanelImpl);
  Zubal3dImpl->setObjectName("Zubal3d");
  Zubal3dImpl->move(0, 0);
  connect(Zubal3dImpl, &TImageView::Clicked, this, &TRoomPane::Zubal3dClick);

  // Takes the keyboard focus for the robot keys, unseen.
  DummyEditImpl = new QLineEdit(ImgPanelImpl);
  DummyEditImpl->setObjectName("DummyEdit");
  DummyEditImpl->setMaxLength(1);
  DummyEditImpl->setText("DummyEdit");
  DummyEditImpl->setFrame(false);
  DummyEditImpl->setGeometry(0, 0, 0, 21);
  DummyEditImpl->installEventFilter(this);

  VScrollBImpl = new QScrollBar(Qt::Vertical);
  VScrollBImpl->setObjectName("VScrollB");
  HScrollBImpl = new QScrollBar(Qt::Horizontal);
  HScrollBImpl->setObjectName("HScrollB");
  connect(VScrollBImpl, &QScrollBar::valueChanged, this, &TRoomPane::VScrollbChange);
  connect(HScrollBImpl, &QScrollBar::valueChanged, this, &TRoomPane::HScrollbScroll);
  grid->addWidget(ImgPanelImpl, 0, 0);
  grid->addWidget(VScrollBImpl, 0, 1);
  grid->addWidget(HScrollBImpl, 1, 0);
  layout->addWidget(Panel6Impl, 1);

  TimelineImpl = new TRunTimeline;
  TimelineImpl->hide();
  connect(TimelineImpl, &TRunTimeline::StatementChosen, this, &TRoomPane::StatementChosen);
  layout->addWidget(TimelineImpl);

  layout->addWidget(ToolBarImpl);
  // Made after the widgets: its event filters, installed last, see their events first.
  ToolsImpl = new TRoomTools(*this);
}

// The room and its renderer go before the widgets the renderer draws into.
TRoomPane::~TRoomPane() {
  RendererImpl = nullptr;
  RoomImpl.reset();
}

void TRoomPane::SetRunQueries(std::function<bool()> programRunning, std::function<bool()> fastRun) {
  Running = std::move(programRunning);
  Fast = std::move(fastRun);
}

// --- Creating and replacing the room -----------------------------------------------

void TRoomPane::MakeRoom(int width, int length, int height) {
  // A new room keeps the zoom the view has.
  auto renderer = std::make_unique<TRoomRenderer>(AppDir.toStdString(), ToolsImpl->Zoom());
  TRoomRenderer* view = renderer.get();
  // Each composed rectangle goes to the screen at once: a run inside a command handler
  // would otherwise show nothing until it next lets the window paint.
  view->OnImageChanged = [this, view](const QRect& rect) {
    RendererImpl = view;
    ShowRoomImage(rect);
  };
  try {
    RoomImpl = std::make_unique<TMiestnost>(width, length, height, std::move(renderer));
    RendererImpl = view;
  } catch (const std::exception& e) {
    // Pictures that cannot be read: the room still works, unseen.
    RendererImpl = nullptr;
    Dialogs.Error(window(), QString::fromStdString(e.what()));
    RoomImpl = std::make_unique<TMiestnost>(width, length, height);
    Zubal3dImpl->SetImage(QImage());
  }
}

void TRoomPane::ReplaceRoom(int width, int length, int height) {
  RendererImpl = nullptr;
  RoomImpl.reset();
  MakeRoom(width, length, height);
  ToolsImpl->RoomReplaced();
}

void TRoomPane::ShowRoomImage(const QRect& rect) {
  if (!RendererImpl) return;
  const QImage& image = RendererImpl->Image();
  TImageView* view = Zubal3dImpl;
  if (view->Canvas().size() != image.size() || view->Canvas().format() != image.format()) {
    // A new layout: the whole picture, and the widget takes its size.
    view->SetImage(image.copy());
    return;
  }
  const QRect r = rect.intersected(image.rect());
  if (r.isEmpty()) return;
  {
    QPainter painter(&view->Canvas());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(r.topLeft(), image, r);
  }
  // On screen at once, so every step of a run shows; during a fast run the host's
  // event processing (every few milliseconds) paints instead: a repaint per statement
  // would cost a real display most of the run's speed.
  if (Fast())
    view->update(r);
  else
    view->RefreshRect(r);
}

// --- View position and scroll bars -------------------------------------------------

void TRoomPane::ApplyScroll() {
  const auto apply = [](QScrollBar* bar, const TScrollBarState& state) {
    const QSignalBlocker block(bar);
    bar->setRange(state.Min, state.Max);
    bar->setValue(state.Position);
    bar->setPageStep(state.LargeChange);
    bar->setVisible(state.Visible);
  };
  apply(HScrollBImpl, ScrollImpl.HScrollB);
  apply(VScrollBImpl, ScrollImpl.VScrollB);
  Zubal3dImpl->move(ScrollImpl.ImageLeft, ScrollImpl.ImageTop);
}

// The arithmetic is the view layer's; these put its result on the widgets.
void TRoomPane::SetupScrollBars() {
  ::SetupScrollBars(ScrollImpl, ImgPanelImpl->size(), Zubal3dImpl->size());
  ApplyScroll();
}

void TRoomPane::SetScrollRanges() {
  ::SetScrollRanges(ScrollImpl, ImgPanelImpl->size(), Zubal3dImpl->size());
  ApplyScroll();
}

void TRoomPane::CenterImage() {
  ::CenterImage(ScrollImpl, ImgPanelImpl->size(), Zubal3dImpl->size());
  Zubal3dImpl->move(ScrollImpl.ImageLeft, ScrollImpl.ImageTop);
}

void TRoomPane::FollowVozad() {
  TSceneItem item;
  if (!RendererImpl || !RoomImpl || !RendererImpl->Scene.VozadItem(*RoomImpl, item)) return;
  const TPictureSize size = RendererImpl->Scene.Pictures[static_cast<int>(item.Picture)];
  if (::ScrollToShow(ScrollImpl, ImgPanelImpl->size(), Zubal3dImpl->size(),
                     QRect(item.X, item.Y, size.Width, size.Height)))
    ApplyScroll();
}

void TRoomPane::VScrollbChange(int value) {
  ScrollImpl.VScrollB.Position = value;
  ::VScrollbChange(ScrollImpl);
  Zubal3dImpl->move(ScrollImpl.ImageLeft, ScrollImpl.ImageTop);
}

void TRoomPane::HScrollbScroll(int value) {
  if (!::HScrollbScroll(ScrollImpl, value)) {
    Dialogs.Error(window(), ScrollRangeMessage);
    return;
  }
  Zubal3dImpl->move(ScrollImpl.ImageLeft, ScrollImpl.ImageTop);
}

void TRoomPane::ImgPanelResize() {
  // Also reached while the window is being built, before the room exists.
  if (!RoomImpl) return;
  SetupScrollBars();
  CenterImage();
}

void TRoomPane::ShowTimeline(bool active, bool held, quint64 statement, quint64 reached) {
  if (!active) {
    // Forgotten with its run: the next run's timeline starts empty.
    if (!TimelineImpl->isHidden()) {
      TimelineImpl->hide();
      TimelineImpl->Show(0, 0, false);
    }
    return;
  }
  if (TimelineImpl->isHidden()) TimelineImpl->show();
  // While the program runs the slider only waits; its numbers follow at the next pause.
  if (held) {
    TimelineImpl->Show(statement, reached, true);
  } else {
    TimelineImpl->Show(TimelineImpl->Current(), TimelineImpl->Reached(), false);
  }
}

void TRoomPane::ShowPosition(int x, int y) {
  emit PositionShown(x, y);
}

// --- The robot by hand -------------------------------------------------------------

void TRoomPane::RobotAction(const std::function<void(TZubal&)>& action, bool showPosition) {
  TZubal& robot = *RoomImpl->Vozad;
  ToolsImpl->ByHand([&] {
    action(robot);
    RoomImpl->Redraw();
  });
  if (showPosition) {
    ShowPosition(robot.X, robot.Y);
    FollowVozad();
  }
}

void TRoomPane::RobotKeyAction(TRobotKey key) {
  RobotAction(KeyAction(*RoomImpl, key), Moves(key));
}

void TRoomPane::TurnLeft() {
  RobotKeyAction(TRobotKey::Left);
}
void TRoomPane::StepForward() {
  RobotKeyAction(TRobotKey::Step);
}
void TRoomPane::TurnRight() {
  RobotKeyAction(TRobotKey::Right);
}
void TRoomPane::PutBrick() {
  RobotKeyAction(TRobotKey::Put);
}
void TRoomPane::TakeBrick() {
  RobotKeyAction(TRobotKey::Take);
}
void TRoomPane::Mark() {
  RobotKeyAction(TRobotKey::Mark);
}
void TRoomPane::Unmark() {
  RobotKeyAction(TRobotKey::Unmark);
}
void TRoomPane::ClearRoom() {
  ToolsImpl->ByHand([this] { RoomImpl->ClearRoom(); });  // redraws itself
}

void TRoomPane::RobotKey(int key) {
  for (const TRobotKeyRow& row : ZubalRobotKeys()) {
    if (QtKeyOf(row.Name) == key) {
      RobotAction(KeyAction(*RoomImpl, row.Key), row.Moves);
      return;
    }
  }
}

// --- Events ------------------------------------------------------------------------

void TRoomPane::Zubal3dClick() {
  DummyEditImpl->setFocus(Qt::MouseFocusReason);
}

void TRoomPane::ImgPanelClick() {
  DummyEditImpl->setFocus(Qt::MouseFocusReason);
}

bool TRoomPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImgPanelImpl) {
    if (event->type() == QEvent::MouseButtonPress) ImgPanelClick();
    if (event->type() == QEvent::Resize) ImgPanelResize();
  } else if (watched == DummyEditImpl && event->type() == QEvent::KeyPress) {
    // The room's undo, redo and zoom keys come first; the robot keys ignore Ctrl.
    if (ToolsImpl->KeyPress(static_cast<QKeyEvent*>(event))) return true;
    RobotKey(static_cast<QKeyEvent*>(event)->key());
  }
  return QFrame::eventFilter(watched, event);
}
