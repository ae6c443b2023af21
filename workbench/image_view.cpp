/*
 * A widget that paints a held QImage at its natural size, painting only the exposed rectangle, and
 * emits Clicked on a mouse press.
 */
#include "workbench/image_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TImageView::TImageView(QWidget* parent) : QWidget(parent) {
  // The image covers the whole widget, so nothing needs erasing beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImageView::SetImage(const QImage& image) {
  Picture = image;
  resize(Picture.size());
  update();
}

void TImageView::RefreshRect(const QRect& rect) {
  // repaint paints synchronously, unlike update, which queues the paint.
  repaint(rect);
}

void TImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // White covers any exposed area the image does not reach, since the widget is marked opaque.
  painter.fillRect(event->rect(), Qt::white);
  painter.drawImage(event->rect().topLeft(), Picture, event->rect());
}

void TImageView::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  emit Clicked();
}
