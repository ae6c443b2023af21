#include "workbench/browser_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>

namespace {

constexpr int Size = 16;

// A statement: a blue tile with a white arrow, "the robot does this".
void DrawStatementTile(QPainter& p, QRectF tile, QColor fill) {
  p.setPen(QPen(fill.darker(150), 1));
  p.setBrush(fill);
  p.drawRoundedRect(tile, 2.5, 2.5);
  const QPointF c = tile.center();
  const qreal h = tile.height() * 0.26;
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(c.x() - h * 0.8, c.y() - h), QPointF(c.x() + h, c.y()),
                           QPointF(c.x() - h * 0.8, c.y() + h)}));
}

void DrawStatement(QPainter& p) {
  DrawStatementTile(p, QRectF(2.5, 2.5, 11, 11), QColor(0x3b82d6));
}

// A block: two tiles stacked behind the statement, "more statements inside".
void DrawBlock(QPainter& p) {
  p.setPen(QPen(QColor(0x2c5f99), 1));
  p.setBrush(QColor(0xa9c9ef));
  p.drawRoundedRect(QRectF(5.5, 0.5, 10, 10), 2, 2);
  p.setBrush(QColor(0x6fa6e6));
  p.drawRoundedRect(QRectF(3.5, 2.5, 10, 10), 2, 2);
  DrawStatementTile(p, QRectF(0.5, 5.5, 10, 10), QColor(0x2f6fc0));
}

// Unused, but kept in the list so the numbers stay as the browser expects them.
void DrawUnused(QPainter& p) {
  DrawStatementTile(p, QRectF(2.5, 2.5, 11, 11), QColor(0x9a9a9a));
}

// The basic commands: a little wall of the room's red bricks.
void DrawBricks(QPainter& p) {
  const QColor brick(0xc8502d);
  const QColor mortar(0xf4e6d0);
  p.setPen(Qt::NoPen);
  p.setBrush(mortar);
  p.drawRect(QRectF(0, 2, 16, 13));
  p.setBrush(brick);
  // Three courses, each shifted by half a brick.
  for (int row = 0; row < 3; ++row) {
    const qreal y = 2.5 + row * 4.25;
    const qreal shift = (row % 2 == 0) ? 0.0 : -3.5;
    for (qreal x = shift; x < 16; x += 7) {
      QRectF r(x + 0.5, y, 6.25, 3.5);
      p.drawRect(r.intersected(QRectF(0, 0, 16, 16)));
    }
  }
  p.setPen(QPen(brick.darker(160), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 2.0, 15, 13));
}

// The pupil's own commands: a yellow star.
void DrawStar(QPainter& p) {
  QPolygonF star;
  const QPointF c(8, 8.6);
  for (int i = 0; i < 10; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const double r = (i % 2 == 0) ? 7.6 : 3.3;
    star << QPointF(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
  }
  p.setPen(QPen(QColor(0xc07a00), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(0xffcc1a));
  p.drawPolygon(star);
}

QIcon Picture(void (*draw)(QPainter&)) {
  QPixmap pixmap(Size, Size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

QList<QIcon> MakeBrowserImageList() {
  return {Picture(DrawStatement), Picture(DrawUnused), Picture(DrawBricks), Picture(DrawStar),
          Picture(DrawBlock)};
}
