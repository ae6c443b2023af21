// The names of the robot's four directions, as the pose line, the goal comparison and task
// files write them. The language's sensors of the same names are words of its own table;
// the interpreter's tests keep the two alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// JUH, ZAPAD, SEVER, VYCHOD: directions 0 to 3 (DirJuh to DirVychod), in this order.
inline constexpr std::array<std::string_view, 4> kZubalDirectionNames = {"JUH", "ZAPAD", "SEVER",
                                                                         "VYCHOD"};

// The name of `direction`, taken modulo 4; the text ends in a null (for concatenation).
const char* ZubalDirectionName(std::int8_t direction);

// The direction named exactly `name` (in capitals); none for any other text.
std::optional<std::int8_t> ZubalDirectionOf(std::string_view name);
