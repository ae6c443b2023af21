// Red outlines around chosen squares of a drawn room: where a room differs from a task's
// goal. Drawn over a finished picture (a copy of the renderer's image), so the room's own
// incremental drawing never meets them.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

class TMiestnost;
class TRoomRenderer;

struct TOutlinedSquare {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

inline const QColor kOutlineColour{220, 0, 0};

// Outlines each square at the top of its stack (the level a mark or the robot stands on),
// in the renderer's projection; squares outside the room are skipped.
void DrawSquareOutlines(QImage& image, const TRoomRenderer& renderer, const TMiestnost& room,
                        const std::vector<TOutlinedSquare>& squares);

// The whole room drawn with the pictures from appDir + "imgs/" (the room gets a renderer,
// replacing its view) and the squares outlined. Throws TFileError.
QImage RenderRoomWithOutlines(TMiestnost& room, const std::string& appDir,
                              const std::vector<TOutlinedSquare>& squares);
