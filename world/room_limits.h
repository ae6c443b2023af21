// The sizes the new-room dialogs of both editions offer (a room file may hold others).
#pragma once

#include <cstdint>

inline constexpr std::int32_t NewRoomMaxSide = 100;   // width and length
inline constexpr std::int32_t NewRoomMaxHeight = 25;  // levels for bricks
