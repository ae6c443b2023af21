/*
 * Builds the pictures of the tool buttons and of the editor's gutter. MakeToolIcon maps each
 * TToolIcon either to the style's standard icon at 16 by 16 or to a picture painted with a
 * QPainter onto a transparent 16 by 16 pixmap. The room icons draw a small oblique floor over a
 * standard icon, or alone when there is none. The "as" icons add three dots along the bottom edge.
 * MakeExecutionArrow and MakeBookmarkPicture paint images of fixed size with an alpha channel.
 */
#include "workbench/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>

namespace {

// Side of every tool pixmap: Blank makes pixmaps of this size and Standard asks the style for it.
constexpr int kSize = 16;

QPixmap Blank() {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// The style is dereferenced without a check, so a style must be passed for every kind that reaches
// here.
QPixmap Standard(const QStyle* style, QStyle::StandardPixmap which) {
  return style->standardIcon(which).pixmap(kSize, kSize);
}

// A small oblique floor with a grid, the sign of a room.
void DrawRoom(QPainter& p, const QRectF& box) {
  // The floor is a parallelogram whose top edge starts 35% in and whose bottom edge ends 65% in,
  // so it leans right. For the box (0.5, 3.5, 15, 10) the corners are (5.75, 3.5), (15.5, 3.5),
  // (10.25, 13.5) and (0.5, 13.5).
  const qreal w = box.width(), h = box.height();
  const QPolygonF floor({box.topLeft() + QPointF(w * 0.35, 0), box.topRight(),
                         box.topLeft() + QPointF(w * 0.65, h), box.bottomLeft()});
  p.setPen(QPen(QColor(90, 60, 20), 1));
  p.setBrush(QColor(235, 215, 160));
  p.drawPolygon(floor);
  p.setPen(QPen(QColor(150, 110, 50), 0.8));
  // At a third and at two thirds, one line joins the top edge to the bottom edge and one joins the
  // two slanted sides, giving a 3 by 3 grid.
  for (int i = 1; i < 3; ++i) {
    const qreal t = i / 3.0;
    p.drawLine(floor[0] + (floor[1] - floor[0]) * t, floor[3] + (floor[2] - floor[3]) * t);
    p.drawLine(floor[0] + (floor[3] - floor[0]) * t, floor[1] + (floor[2] - floor[1]) * t);
  }
}

void DrawDots(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // Three 2 by 2 squares at x 8, 11 and 14 on the bottom two rows, painted over whatever is
  // already there.
  for (int i = 0; i < 3; ++i) p.drawRect(QRectF(8 + i * 3, 14, 2, 2));
}

// A curved arrow turning to the left or, mirrored, to the right.
QPixmap Turn(bool left) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Maps x to kSize - x, so the left arrow drawn below comes out mirrored. It must be set before
  // any drawing.
  if (!left) p.setTransform(QTransform(-1, 0, 0, 1, kSize, 0));
  QPainterPath arc;
  // The shaft rises from the bottom edge at x 11.5, bends left through a quadratic curve and stops
  // at x 5 under the head. FlatCap keeps the line end from showing past the head.
  arc.moveTo(11.5, 15);
  arc.lineTo(11.5, 8);
  arc.quadTo(11.5, 4.5, 7, 4.5);
  arc.lineTo(5, 4.5);
  p.setPen(QPen(QColor(20, 70, 170), 2.2, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(arc);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 70, 170));
  p.drawPolygon(QPolygonF({QPointF(0.5, 4.5), QPointF(6, 0), QPointF(6, 9)}));
  return pixmap;
}

QPixmap Forward() {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 70, 170));
  // An upward block arrow with its head from y 0.5 to 7.5 and a shaft 5 wide, from x 5.5 to 10.5.
  p.drawPolygon(
      QPolygonF({QPointF(8, 0.5), QPointF(15, 7.5), QPointF(10.5, 7.5), QPointF(10.5, 15.5),
                 QPointF(5.5, 15.5), QPointF(5.5, 7.5), QPointF(1, 7.5)}));
  return pixmap;
}

QPixmap Unmark() {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(255, 220, 60));
  p.drawEllipse(QRectF(1.5, 4.5, 13, 9));
  p.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3, 2), QPointF(13, 14));
  p.drawLine(QPointF(13, 2), QPointF(3, 14));
  return pixmap;
}

QPixmap Printer() {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(4, 1, 8, 6);
  p.setBrush(QColor(190, 190, 190));
  p.drawRect(1, 6, 14, 6);
  p.setBrush(Qt::white);
  p.drawRect(4, 10, 8, 5);
  p.setPen(QColor(0, 150, 0));
  p.drawPoint(12, 8);
  return pixmap;
}

QPixmap RoomOver(const QPixmap& base, bool dots) {
  // A null base, either asked for or a style with no such icon, gets a blank pixmap and a large
  // room, 15 by 10. Over a real icon the room shrinks to 9 by 7 in the lower right corner, so the
  // icon stays visible.
  QPixmap pixmap = base.isNull() ? Blank() : base;
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  DrawRoom(p, base.isNull() ? QRectF(0.5, 3.5, 15, 10) : QRectF(6.5, 8.5, 9, 7));
  if (dots) DrawDots(p);
  return pixmap;
}

}  // namespace

// Pixmaps returned below become QIcons implicitly; None gives an empty icon.
QIcon MakeToolIcon(TToolIcon kind, const QStyle* style) {
  switch (kind) {
    case TToolIcon::None:
      return {};
    case TToolIcon::NewProgram:
      return Standard(style, QStyle::SP_FileIcon);
    case TToolIcon::OpenProgram:
      return Standard(style, QStyle::SP_DialogOpenButton);
    case TToolIcon::SaveProgram:
      return Standard(style, QStyle::SP_DialogSaveButton);
    case TToolIcon::SaveProgramAs: {
      QPixmap pixmap = Standard(style, QStyle::SP_DialogSaveButton);
      QPainter p(&pixmap);
      DrawDots(p);
      return pixmap;
    }
    case TToolIcon::Run:
      return Standard(style, QStyle::SP_MediaPlay);
    case TToolIcon::FastRun:
      return Standard(style, QStyle::SP_MediaSeekForward);
    case TToolIcon::Step:
      return Standard(style, QStyle::SP_MediaSkipForward);
    case TToolIcon::StepBack:
      return Standard(style, QStyle::SP_MediaSkipBackward);
    case TToolIcon::Pause:
      return Standard(style, QStyle::SP_MediaPause);
    case TToolIcon::Stop:
      return Standard(style, QStyle::SP_MediaStop);
    case TToolIcon::NewRoom:
      return RoomOver(QPixmap(), false);
    case TToolIcon::OpenRoom:
      return RoomOver(Standard(style, QStyle::SP_DialogOpenButton), false);
    case TToolIcon::SaveRoom:
      return RoomOver(Standard(style, QStyle::SP_DialogSaveButton), false);
    case TToolIcon::SaveRoomAs:
      return RoomOver(Standard(style, QStyle::SP_DialogSaveButton), true);
    case TToolIcon::PrintRoom:
      return Printer();
    case TToolIcon::TurnLeft:
      return Turn(true);
    case TToolIcon::StepForward:
      return Forward();
    case TToolIcon::TurnRight:
      return Turn(false);
    case TToolIcon::Unmark:
      return Unmark();
    case TToolIcon::Refresh:
      return Standard(style, QStyle::SP_BrowserReload);
  }
  // Reached only by a value outside the enumerators listed above.
  return {};
}

QImage MakeExecutionArrow() {
  // An alpha format, so the transparent fill lets the gutter show around the arrow.
  QImage image(11, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 128), 1));
  p.setBrush(QColor(40, 90, 255));
  // The tail is 5 high, from y 4.5 to 9.5, and the head widens from x 5.5 to its tip at (10.5, 7).
  p.drawPolygon(
      QPolygonF({QPointF(0.5, 4.5), QPointF(5.5, 4.5), QPointF(5.5, 0.8), QPointF(10.5, 7),
                 QPointF(5.5, 13.2), QPointF(5.5, 9.5), QPointF(0.5, 9.5)}));
  return image;
}

QImage MakeBookmarkPicture(int digit) {
  QImage image(12, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(0, 90, 0));
  p.setBrush(QColor(120, 210, 120));
  // With the 1-pixel pen, a rectangle of 11 by 13 covers all 12 by 14 pixels of the image.
  p.drawRect(0, 0, 11, 13);
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::black);
  // The number is not range-checked; 10 would be drawn as two characters in the same 12-pixel box.
  p.drawText(QRect(0, 0, 12, 14), Qt::AlignCenter, QString::number(digit));
  return image;
}
