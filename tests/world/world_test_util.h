#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "world/engine.h"

// Fills a square from the floor up: 'T' brick, 'K' solid block, '.' empty; the
// stack height is the topmost filled level + 1, as a loaded room has it.
inline void SetStack(TCell& cell, std::string_view levels) {
  cell.Layer.fill(LayerNic);
  cell.StackHeight = 0;
  for (std::size_t z = 0; z < levels.size(); ++z) {
    if (levels[z] == '.') continue;
    cell.Layer[z] = levels[z] == 'T' ? LayerTehla : LayerKvader;
    cell.StackHeight = static_cast<uint8_t>(z + 1);
  }
}

inline void ClearChanged(TMiestnost& room) {
  for (TCell& cell : room.Grid.Cells()) cell.Changed.fill(false);
}

using Level = std::tuple<int32_t, int32_t, int32_t>;  // x, y, z

inline std::vector<Level> ChangedLevels(TMiestnost& room) {
  std::vector<Level> levels;
  for (int32_t x = 0; x < room.Grid.Width(); ++x)
    for (int32_t y = 0; y < room.Grid.Length(); ++y)
      for (int32_t z = 0; z < LevelCount; ++z)
        if (room.Grid[x][y].Changed[z]) levels.emplace_back(x, y, z);
  return levels;
}
