// Comparing a room with a goal room, and the robot's pose, as texts for people (the
// runner's --expect and --pose, and the web edition's). UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TMiestnost;

// The differences between a room and a goal, UTF-8: the sizes (then nothing else), or the
// robot's square first and then the squares (x + 1, y + 1) with what differs. At most `limit`
// differences are listed; a cut list ends with one more line saying how many more differ.
// Empty when they agree.
std::vector<std::string> ZubalCompareRooms(const TMiestnost& room, const TMiestnost& goal,
                                           std::size_t limit = 10);

// A square as people count them: "(<x+1>, <y+1>)".
std::string ZubalSquareText(std::int32_t x, std::int32_t y);

// "Zubal: X=<x+1> Y=<y+1> smer=<JUH|ZAPAD|SEVER|VYCHOD>"
std::string ZubalPoseLine(const TMiestnost& room);
