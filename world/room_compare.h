// Comparing a room with a goal room, and the robot's pose, as texts for people (the
// runner's --expect and --pose, and the web edition's). UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TMiestnost;

// The first differences between a room and a goal, at most `limit` lines, UTF-8: the sizes
// (then nothing else), or squares (x + 1, y + 1) with what differs, and the robot's square.
// Empty when they agree.
std::vector<std::string> ZubalCompareRooms(const TMiestnost& room, const TMiestnost& goal,
                                           std::size_t limit = 10);

// "Zubal: X=<x+1> Y=<y+1> smer=<JUH|ZAPAD|SEVER|VYCHOD>"
std::string ZubalPoseLine(const TMiestnost& room);
