// The desktop's scene walk for the web canvas, as plain C exports of the page's view
// module: the page hands in the room as the core reports it (sizes, levels, stack
// heights, marks, the robot) and gets back the same lines and pictures, in the same
// places and order, as the desktop paints.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "scene/image_limits.h"
#include "scene/room_scene.h"
#include "world/engine.h"
#include "world/zubal_3d.h"

namespace {

std::unique_ptr<TMiestnost> room;
TRoomScene scene;
std::vector<uint8_t> levels, heights, marks;
std::vector<TSceneLine> lines;
std::vector<TSceneItem> items;
std::vector<int32_t> out;

}  // namespace

extern "C" {

// A room of these sizes; returns false when it cannot be made. The buffers below
// then have the room's sizes.
__attribute__((export_name("zs_room"))) bool ZsRoom(int32_t sizeX, int32_t sizeY, int32_t sizeZ) {
  if (sizeX < 0 || sizeY < 0 || sizeZ < 0 || sizeX > 10000 || sizeY > 10000) return false;
  room = std::make_unique<TMiestnost>(sizeX, sizeY, sizeZ);
  const std::size_t squares = static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY);
  levels.assign(squares * LevelCount, 0);
  heights.assign(squares, 0);
  marks.assign(squares, 0);
  return true;
}

// Where the page writes the room's levels ((x * sizeY + y) * 32 + z), stack heights
// and marks (x * sizeY + y) before zs_sync.
__attribute__((export_name("zs_levels"))) uint8_t* ZsLevels() {
  return levels.data();
}
__attribute__((export_name("zs_heights"))) uint8_t* ZsHeights() {
  return heights.data();
}
__attribute__((export_name("zs_marks"))) uint8_t* ZsMarks() {
  return marks.data();
}

__attribute__((export_name("zs_sync"))) void ZsSync(int32_t robotX, int32_t robotY,
                                                    int32_t direction) {
  if (!room) return;
  std::vector<TCell>& cells = room->Grid.Cells();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    TCell& cell = cells[i];
    cell.StackHeight = heights[i];
    cell.Marked = marks[i] != 0;
    for (int32_t z = 0; z < LevelCount; ++z) cell.Layer[z] = levels[i * LevelCount + z];
  }
  room->Vozad->X = robotX;
  room->Vozad->Y = robotY;
  room->Vozad->Direction = static_cast<int8_t>(direction);
}

// The pictures' sizes, in the order brick, mark, robot 0 to 3.
__attribute__((export_name("zs_picture"))) void ZsPicture(int32_t index, int32_t width,
                                                          int32_t height) {
  if (index >= 0 && index < ScenePictureCount) scene.Pictures[index] = {width, height};
}

// Places the origin; the image's width and height in zs_out. Returns false for a room
// too large to draw.
__attribute__((export_name("zs_layout"))) bool ZsLayout() {
  if (!room) return false;
  const TSceneSize size = scene.Layout(*room);
  out.assign({static_cast<int32_t>(size.Width), static_cast<int32_t>(size.Height)});
  return size.Width > 0 && size.Height > 0 && ZubalImageFits(size.Width, size.Height);
}

// The empty room's lines in zs_out, five numbers each: from x, y, to x, y, dashed.
__attribute__((export_name("zs_lines"))) int32_t ZsLines() {
  if (!room) return 0;
  scene.BackgroundLines(*room, lines);
  out.clear();
  for (const TSceneLine& l : lines) {
    out.insert(out.end(), {l.From.X, l.From.Y, l.To.X, l.To.Y, l.Dashed ? 1 : 0});
  }
  return static_cast<int32_t>(lines.size());
}

// The pictures meeting the region, back to front, in zs_out: picture, x, y each.
__attribute__((export_name("zs_walk"))) int32_t ZsWalk(int32_t x1, int32_t y1, int32_t x2,
                                                       int32_t y2) {
  if (!room) return 0;
  scene.Walk(*room, {x1, y1, x2, y2}, items);
  out.clear();
  for (const TSceneItem& item : items) {
    out.insert(out.end(), {static_cast<int32_t>(item.Picture), item.X, item.Y});
  }
  return static_cast<int32_t>(items.size());
}

// The union of the redraw boxes of levels 0 to SizeZ of the squares flagged in
// changed (one byte a square), in zs_out as x1, y1, x2, y2; false when none is flagged.
__attribute__((export_name("zs_changed_box"))) bool ZsChangedBox(const uint8_t* changed) {
  if (!room) return false;
  TChangedBox box;
  for (int32_t x = 0; x < room->SizeX; ++x) {
    for (int32_t y = 0; y < room->SizeY; ++y) {
      if (!changed[static_cast<std::size_t>(x) * room->SizeY + y]) continue;
      for (int32_t z = 0; z <= room->SizeZ && z < LevelCount; ++z)
        box.Add(scene.RedrawBox(x, y, z));
    }
  }
  if (box.Empty()) return false;
  const TSceneRegion r = box.Take();
  out.assign({r.X1, r.Y1, r.X2, r.Y2});
  return true;
}

// The corners of square (x, y) at the top of its stack (where a mark or the robot stands),
// in zs_out as four x, y pairs in drawing order: what the page outlines where a room differs
// from a task's goal, placed as the desktop places its outlines. False outside the room.
__attribute__((export_name("zs_square_outline"))) bool ZsSquareOutline(int32_t x, int32_t y) {
  if (!room || !room->Grid.Contains(x, y) || x >= room->SizeX || y >= room->SizeY) return false;
  const double z = room->Grid[x][y].StackHeight;
  out.clear();
  for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
    const TScreenPoint p = scene.Projection.ToScreen(x + dx, y + dy, z);
    out.insert(out.end(), {p.X, p.Y});
  }
  return true;
}

// The zoom range of the room view, in zs_out as thousandths: the smallest and the largest.
__attribute__((export_name("zs_zoom_range"))) void ZsZoomRange() {
  out.assign({static_cast<int32_t>(MinZoom * 1000), static_cast<int32_t>(MaxZoom * 1000)});
}

// A buffer of size bytes the page may fill (for zs_changed_box).
__attribute__((export_name("zs_buffer"))) uint8_t* ZsBuffer(std::size_t size) {
  static std::vector<uint8_t> buffer;
  buffer.resize(size);
  return buffer.data();
}

__attribute__((export_name("zs_out"))) const int32_t* ZsOut() {
  return out.data();
}
}
