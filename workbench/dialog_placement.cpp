/*
 * Centres a widget's frame on its screen's available area, falling back to the primary screen, and
 * does nothing without any screen.
 */
#include "workbench/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOnDesktop(QWidget& widget) {
  QScreen* screen = widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = widget.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  widget.move(frame.topLeft());
}
