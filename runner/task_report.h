// The class report of a task check: an HTML page with everything embedded, and a CSV table.
#pragma once

#include <string>
#include <vector>

#include "tasks/class_check.h"

struct TUloha;

// One program's row, UTF-8: "splnená" or "nesplnená", and the summary line.
std::string ZubalVerdictText(const TProgramCheck& check);
std::string ZubalSummaryText(const TProgramCheck& check, const TUloha& task);

// The page: the task, a table of the class in Slovak alphabetical order of the paths and,
// for each program that fails, every room it does not solve as the program left it beside
// its goal, the differing squares outlined in both (PNG in data: addresses, small rooms
// enlarged), and the program with the lines where it went wrong marked; for a program that
// solves the task with messages, those messages and the program.
// `appDir` holds the pictures. Throws TFileError when a picture cannot be read.
std::string ZubalTaskReportHtml(const TUloha& task, const std::vector<TProgramCheck>& checks,
                                const std::string& appDir);

// Header row and one row per program in Slovak alphabetical order of the paths,
// comma-separated, UTF-8 with a byte-order mark, quoted where needed; a cell that a
// spreadsheet would take for a formula begins with an apostrophe.
std::string ZubalTaskReportCsv(const TUloha& task, const std::vector<TProgramCheck>& checks);
