// zubal-run --task NAME.zul PROGRAM.zpp...: checks a whole class's programs against a task,
// in parallel, and prints one line per program; --report writes an HTML page and --csv a
// table for a spreadsheet.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses of the task mode.
inline constexpr int kTaskAllSolved = 0;
inline constexpr int kTaskSomeNotSolved = 6;
inline constexpr int kTaskUsageOrFile = 2;  // a bad option, task file or report file

// zubal-run --pack NAME.zul -o NAME.zulp: writes the task's package (the task, its rooms and
// its library in one file). Exit status 0, or kTaskUsageOrFile.
bool ZubalIsPackCommand(const std::vector<std::string>& args);
int ZubalRunPackMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// True when the command line asks for the task mode.
bool ZubalIsTaskCommand(const std::vector<std::string>& args);

// Runs the task mode (`args` without the program name). Lines go to `out` in UTF-8, problems
// to `err`. `appDir` is the folder of the pictures for the report, ending in a separator.
int ZubalRunTaskMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::string& appDir);
