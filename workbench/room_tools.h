#pragma once

// The room view's own tools beyond the robot keys: zoom (Ctrl + wheel, Ctrl + plus,
// minus and 0, the "Pohľad" items) and building rooms with the mouse (bricks, marks,
// blocks, dragging and turning the robot) with undo and redo, and the square under the
// mouse in the status line.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "scene/room_scene.h"

class QAction;
class QKeyEvent;
class QMouseEvent;
class QUndoStack;
class QWheelEvent;
class TRoomPane;

class TRoomTools : public QObject {
  Q_OBJECT

 public:
  // Watches the pane's room widgets; the zoom items act while the pane has the focus
  // (the window also puts them into its "&Pohľad" menu).
  explicit TRoomTools(TRoomPane& pane);

  QUndoStack* Undo() const { return UndoImpl; }
  QAction* ZoomInAction() const { return ZoomIn_; }        // "Zväčšiť"
  QAction* ZoomOutAction() const { return ZoomOut_; }      // "Zmenšiť"
  QAction* ZoomResetAction() const { return ZoomReset_; }  // "Pôvodná veľkosť"
  QAction* ZoomFitAction() const { return ZoomFit_; }      // "Celá miestnosť"
  // The four zoom items in menu order.
  QList<QAction*> ZoomActions() const { return {ZoomIn_, ZoomOut_, ZoomReset_, ZoomFit_}; }

  // The room was edited with the mouse since it was made, loaded or saved.
  bool RoomModified() const { return Modified; }
  void SetRoomModified(bool modified) { Modified = modified; }
  // The room was replaced or loaded: nothing to undo, nothing changed.
  void RoomReplaced();
  // A run or a task's room changed the room outside the undo steps, which would no
  // longer fit it: they are forgotten. Whether the room counts as changed stays.
  void ChangedElsewhere();
  // Carries out a change by hand that is not the mouse's (the robot keys and buttons,
  // clearing the room) as one undo step, which does not make the room count as changed;
  // while a program runs, just carries it out.
  void ByHand(const std::function<void()>& change);
  // Whether the room view has the keyboard focus (its keys, undo and redo are the room's).
  bool RoomHasFocus() const;

  double Zoom() const;
  // Zooms the room, keeping the image point under panelPoint (a point of ImgPanel) in
  // place; the panel's centre when panelPoint is null. A zoom too large to draw is
  // refused and the view stays as it was.
  void SetZoom(double zoom, const QPoint* panelPoint = nullptr);
  void ZoomIn(const QPoint* panelPoint = nullptr);
  void ZoomOut(const QPoint* panelPoint = nullptr);
  // The largest zoom at which the whole room fits the panel.
  void ZoomFit();

  // Edits at the image pixel, as the mouse does them (tests call these directly). The
  // mouse reaches them only in a room that had the keyboard before the press: the first
  // click into the room just gives it the keys, so a click meant for that builds nothing.
  void Press(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void Move(QPoint pixel);
  void Release(QPoint pixel);
  // The status line's text for the square at the image pixel; empty when none.
  QString HoverText(QPoint pixel) const;

  // Ctrl+Z, Ctrl+Y (Ctrl+Shift+Z) and the zoom keys while the room has the focus; true
  // when the key was taken.
  bool KeyPress(QKeyEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Editable() const;
  bool SquareAt(QPoint pixel, TSquare& square) const;
  void Wheel(QWheelEvent* event, QPoint panelPoint);
  void ShowHover(QPoint pixel);

  TRoomPane& Pane;
  QUndoStack* UndoImpl = nullptr;
  QAction* ZoomIn_ = nullptr;
  QAction* ZoomOut_ = nullptr;
  QAction* ZoomReset_ = nullptr;
  QAction* ZoomFit_ = nullptr;
  bool Modified = false;
  double WantedZoom = 1;  // for the next room when there is no renderer
  // A press on the robot: it follows the mouse until the release, once the mouse has
  // moved a drag's distance; a press and release without that is a click that turns it.
  bool Dragging = false;
  bool DragMoved = false;
  int DragFromX = 0, DragFromY = 0;
  QPoint DragPress;
  // The square under the pressed pixel less the robot's: held by the head, which hides a
  // square behind, the robot's feet follow the mouse that far in front of it.
  int DragGripX = 0, DragGripY = 0;
  Qt::KeyboardModifiers DragModifiers;
  // The press that gave the room the keyboard did nothing else; nor does its double click.
  bool PressOnlyFocused = false;
};
