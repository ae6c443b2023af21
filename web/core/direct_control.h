// The room view's keys (direct control of the robot) by the names a page's key events give.
#pragma once

#include <string>

class TMiestnost;

// "ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown" and the letters P, Z, O, D, C (either
// case): the robot's action, then the room's redraw. Down steps backwards and keeps the
// facing; C clears the room. False, and nothing done, for any other name.
bool ZubalDirectKey(TMiestnost& room, const std::string& name);
