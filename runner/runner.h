// zubal-run, the headless runner: runs one program against a room, without a display, and
// checks or saves the result. Everything but main() lives here so that tests run the very
// same code.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "world/room_compare.h"

class TMiestnost;

// Exit statuses, the first that applies.
inline constexpr int kRunUsageOrFile = 2;      // usage error, a file that cannot be read or written
inline constexpr int kRunCompileErrors = 1;    // nothing ran
inline constexpr int kRunStepLimit = 3;        // --max-steps or --time-limit reached
inline constexpr int kRunStoppedBySystem = 5;  // stopped by the system (calls nested too deep)
inline constexpr int kRunDiffers = 4;          // the final room differs from --expect
inline constexpr int kRunOk = 0;

// Runs the command line `args` (without the program name). Messages, --trace lines and
// --pose go to `out`, UTF-8; problems to `err`. `appDir` is the folder of the pictures for
// --render, ending in a separator.
int ZubalRunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const std::string& appDir);

// ZubalCompareRooms and ZubalPoseLine (used for --expect and --pose) are in the room layer.
