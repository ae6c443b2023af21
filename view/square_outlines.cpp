/*
 * Draws red outlines on white rims around chosen squares of a room image, each corner placed by
 * the renderer's projection at the square's stack height; RenderRoomWithOutlines renders the room
 * first, then outlines it.
 */
#include "view/square_outlines.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include "view/room_renderer.h"
#include "world/engine.h"

void DrawSquareOutlines(QImage& image, const TRoomRenderer& renderer, const TMiestnost& room,
                        const std::vector<TOutlinedSquare>& squares) {
  if (squares.empty() || image.isNull()) return;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // A white rim under the red line keeps it apart from the bricks' own red.
  QPen rim(Qt::white, 6);
  QPen pen(kOutlineColour, 3);
  rim.setJoinStyle(Qt::RoundJoin);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setBrush(Qt::NoBrush);
  for (const TOutlinedSquare& s : squares) {
    // Both the grid's own bounds and the room's sizes are checked before the square is read.
    if (!room.Grid.Contains(s.X, s.Y) || s.X >= room.SizeX || s.Y >= room.SizeY) continue;
    const double z = room.Grid[s.X][s.Y].StackHeight;
    QPolygon square;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
      const TScreenPoint p = renderer.ToScreen(s.X + dx, s.Y + dy, z);
      square << QPoint(p.X, p.Y);
    }
    // The 6-pixel white line goes first and the 3-pixel red one over it, leaving a white edge on
    // each side of the red.
    painter.setPen(rim);
    painter.drawPolygon(square);
    painter.setPen(pen);
    painter.drawPolygon(square);
  }
}

QImage RenderRoomWithOutlines(TMiestnost& room, const std::string& appDir,
                              const std::vector<TOutlinedSquare>& squares) {
  QImage image = RenderRoomImage(room, appDir);
  // If the room's view is not a TRoomRenderer, the image is returned without outlines.
  if (auto* renderer = dynamic_cast<const TRoomRenderer*>(room.View())) {
    DrawSquareOutlines(image, *renderer, room, squares);
  }
  return image;
}
