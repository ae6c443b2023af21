// The class report of a task check: an HTML page with everything embedded, and a CSV table.
#pragma once

#include <string>
#include <vector>

#include "tasks/class_check.h"

struct TUloha;

// One program's row, UTF-8: "splnená" or "nesplnená", and the summary line.
std::string ZubalVerdictText(const TProgramCheck& check);
std::string ZubalSummaryText(const TProgramCheck& check, const TUloha& task);

// The page: the task, a table of the class and, for each program that fails, the picture of
// its first failing room with the differing squares outlined (PNG in data: addresses).
// `appDir` holds the pictures. Throws TFileError when a picture cannot be read.
std::string ZubalTaskReportHtml(const TUloha& task, const std::vector<TProgramCheck>& checks,
                                const std::string& appDir);

// Header row and one row per program, comma-separated, UTF-8, quoted where needed.
std::string ZubalTaskReportCsv(const TUloha& task, const std::vector<TProgramCheck>& checks);
