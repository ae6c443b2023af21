// zubal-run, the headless runner: runs one program against a room, without a display, and
// checks or saves the result. Everything but main() lives here so that tests run the very
// same code.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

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

// The differences between a room and a goal, UTF-8: the sizes (then nothing else), or the
// robot's square first and then the squares (x + 1, y + 1) with what differs. At most `limit`
// differences are listed; a cut list ends with one more line saying how many more differ.
// Empty when they agree.
std::vector<std::string> ZubalCompareRooms(const TMiestnost& room, const TMiestnost& goal,
                                           std::size_t limit = 10);

// "Zubal: X=<x+1> Y=<y+1> smer=<JUH|ZAPAD|SEVER|VYCHOD>"
std::string ZubalPoseLine(const TMiestnost& room);
