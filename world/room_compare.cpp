// Comparing a room with a goal room, and the robot's pose, as texts for people.
#include "world/room_compare.h"

#include <cstdint>

#include "world/direction_names.h"
#include "world/engine.h"

namespace {

const char* LayerName(std::uint8_t layer) {
  switch (layer) {
    case LayerNic:
      return "nic";
    case LayerTehla:
      return "tehla";
    case LayerKvader:
      return "kvader";
    default:
      return "?";
  }
}

}  // namespace

std::vector<std::string> ZubalCompareRooms(const TMiestnost& room, const TMiestnost& goal,
                                           std::size_t limit) {
  std::vector<std::string> diffs;
  if (room.SizeX != goal.SizeX || room.SizeY != goal.SizeY || room.SizeZ != goal.SizeZ) {
    auto sizes = [](const TMiestnost& r) {
      return std::to_string(r.SizeX) + " x " + std::to_string(r.SizeY) + " x " +
             std::to_string(r.SizeZ);
    };
    diffs.push_back("rozmery " + sizes(room) + ", v cieli " + sizes(goal));
    return diffs;
  }
  // Every difference is counted, but only the first `limit` are written out.
  std::uint64_t more = 0;
  auto add = [&](auto&& text) {
    if (diffs.size() < limit) {
      diffs.push_back(text());
    } else {
      ++more;
    }
  };
  // The robot first: its square is what a teacher looks for, and a long list would hide it.
  const TZubal& r = *room.Vozad;
  const TZubal& g = *goal.Vozad;
  if (r.X != g.X || r.Y != g.Y) {
    add([&] {
      return "Zubal na štvorci " + ZubalSquareText(r.X, r.Y) + ", v cieli " +
             ZubalSquareText(g.X, g.Y);
    });
  }
  for (std::int32_t x = 0; x < room.SizeX; ++x) {
    for (std::int32_t y = 0; y < room.SizeY; ++y) {
      const TCell& a = room.Grid[x][y];
      const TCell& b = goal.Grid[x][y];
      for (std::int32_t z = 0; z < LevelCount; ++z) {
        if (a.Layer[z] != b.Layer[z]) {
          add([&] {
            return "štvorec " + ZubalSquareText(x, y) + ": úroveň " + std::to_string(z + 1) + " " +
                   LayerName(a.Layer[z]) + ", v cieli " + LayerName(b.Layer[z]);
          });
        }
      }
      if (a.Marked != b.Marked) {
        add([&] {
          return "štvorec " + ZubalSquareText(x, y) + ": značka " + (a.Marked ? "áno" : "nie") +
                 ", v cieli " + (b.Marked ? "áno" : "nie");
        });
      }
    }
  }
  if (more > 0) diffs.push_back("... a ďalšie rozdiely: " + std::to_string(more));
  return diffs;
}

std::string ZubalPoseLine(const TMiestnost& room) {
  const TZubal& z = *room.Vozad;
  return "Zubal: X=" + std::to_string(z.X + 1) + " Y=" + std::to_string(z.Y + 1) +
         " smer=" + ZubalDirectionName(z.Direction);
}

std::string ZubalSquareText(std::int32_t x, std::int32_t y) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "(" + std::to_string.
  std::string text = "(";
  text += std::to_string(x + 1);
  text += ", ";
  text += std::to_string(y + 1);
  text += ")";
  return text;
}
