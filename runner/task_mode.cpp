/*
 * Implements the --task and --pack command lines of the runner. Parse turns the arguments into
 * TaskOptions or returns the first problem. ZubalRunTaskMain then opens the task, checks every
 * program through ZubalCheckPrograms, prints one line per program, and finally writes the optional
 * HTML and CSV reports. ZubalRunPackMain accepts only the exact form "--pack TASK -o OUT". In both
 * modes, an exception from opening, checking or writing becomes kTaskUsageOrFile.
 */
#include "runner/task_mode.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>

#include "runner/task_report.h"
#include "tasks/class_check.h"
#include "tasks/task_file.h"
#include "tasks/task_package.h"
#include "world/atomic_file.h"

namespace {

const char* const kTaskUsage =
    "Použitie: zubal-run --task ULOHA.zul|BALIK.zulp [voľby] PROGRAM.zpp...\n"
    "  --report FILE.html    zapísať stránku s tabuľkou triedy a obrázkami chýb\n"
    "  --csv FILE.csv        zapísať tabuľku pre tabuľkový procesor (UTF-8)\n"
    "  --threads N           počet vlákien (inak jedno na každé jadro)\n"
    "  --time-limit SEKUNDY  ukončiť beh programu v každej miestnosti po toľkých sekundách\n"
    "  --                    koniec volieb (PROGRAM sa môže začínať \"-\")\n"
    "Pre každý program jeden riadok: súbor, splnená/nesplnená, splnené miestnosti/miestnosti,\n"
    "kroky a prvé hlásenie.\n"
    "Návratová hodnota: 0 všetky programy úlohu splnili, 6 niektorý nie, 2 chyba použitia\n"
    "alebo súboru úlohy\n";

// The largest --time-limit, in seconds, as for a single program.
constexpr std::uint64_t kMaxSeconds = 2147483647;

struct TaskOptions {
  std::string task;
  std::optional<std::string> report, csv;
  // Stays 0 when --threads is absent and is passed unchanged to ZubalCheckPrograms.
  unsigned threads = 0;
  std::uint64_t timeLimitSeconds = 0;  // 0: none
  bool help = false;
  std::vector<std::string> programs;
};

// Returns an empty string on success, otherwise the first problem found. A repeated option
// overwrites the earlier value. A lone "-" is shorter than two characters, so it counts as a
// program.
std::string Parse(const std::vector<std::string>& args, TaskOptions& o) {
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After "--", every argument is a program, even one beginning with "-".
    if (!options || a.size() < 2 || a[0] != '-') {
      o.programs.push_back(a);
      continue;
    }
    // Consumes the following argument and advances i so that the loop skips it; returns false when
    // the option is the last argument.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--") {
      options = false;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--task" || a == "--report" || a == "--csv") {
      if (!value(v)) return "chýba hodnota voľby " + a;
      if (a == "--task") {
        o.task = v;
      } else {
        (a == "--report" ? o.report : o.csv) = v;
      }
    } else if (a == "--threads") {
      // The four-digit cap keeps stoi from overflowing and bounds the count at 9999; "0000" passes
      // the digit check but fails the < 1 test.
      if (!value(v) || v.empty() || v.size() > 4 ||
          v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1) {
        return "--threads potrebuje počet vlákien 1 až 9999";
      }
      o.threads = static_cast<unsigned>(std::stoi(v));
    } else if (a == "--time-limit") {
      // Ten digits always fit in stoull, so the explicit comparison with kMaxSeconds is what
      // rejects a value like 9999999999.
      if (!value(v) || v.empty() || v.size() > 10 ||
          v.find_first_not_of("0123456789") != std::string::npos || std::stoull(v) < 1 ||
          std::stoull(v) > kMaxSeconds) {
        return "--time-limit potrebuje počet sekúnd 1 až " + std::to_string(kMaxSeconds);
      }
      o.timeLimitSeconds = std::stoull(v);
    } else {
      return "voľba " + a + " sa s --task nedá použiť";
    }
  }
  // --help skips the required-argument checks, so it works on its own.
  if (!o.help && o.task.empty()) return "chýba --task ULOHA.zul";
  if (!o.help && o.programs.empty()) return "chýba PROGRAM.zpp";
  return {};
}

}  // namespace

bool ZubalIsPackCommand(const std::vector<std::string>& args) {
  return !args.empty() && args.front() == "--pack";
}

int ZubalRunPackMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  static const char* const kPackUsage = "Použitie: zubal-run --pack ULOHA.zul -o BALIK.zulp\n";
  // args[0] is "--pack" itself, so the task file is args[1] and the output is args[3].
  if (args.size() == 2 && args[1] == "--help") {
    out << kPackUsage;
    return 0;
  }
  if (args.size() != 4 || args[2] != "-o" || args[3].empty()) {
    err << "zubal-run: --pack potrebuje súbor úlohy a -o BALIK.zulp\n" << kPackUsage;
    return kTaskUsageOrFile;
  }
  try {
    ZubalPackTask(args[1], args[3]);
    out << args[3] << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "zubal-run: " << e.what() << "\n";
    return kTaskUsageOrFile;
  }
}

bool ZubalIsTaskCommand(const std::vector<std::string>& args) {
  // "--task" selects this mode wherever it appears, not just first.
  for (const auto& a : args) {
    if (a == "--task") return true;
  }
  return false;
}

int ZubalRunTaskMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::string& appDir) {
  TaskOptions o;
  if (const std::string problem = Parse(args, o); !problem.empty()) {
    err << "zubal-run: " << problem << "\n" << kTaskUsage;
    return kTaskUsageOrFile;
  }
  if (o.help) {
    out << kTaskUsage;
    return kTaskAllSolved;
  }
  try {
    const TUloha task = ZubalOpenTask(o.task);
    for (const std::string& warning : task.Warnings) {
      err << "zubal-run: upozornenie: " << warning << "\n";
    }
    const std::vector<TProgramCheck> checks =
        ZubalCheckPrograms(task, o.programs, o.threads, o.timeLimitSeconds * 1000);
    bool all = true;
    for (const TProgramCheck& c : checks) {
      // One unsolved program turns the exit status to kTaskSomeNotSolved, but the loop still
      // prints every line.
      all = all && c.Solved();
      out << c.FileName << ": " << ZubalVerdictText(c) << ", " << c.Result.RoomsSolved << "/"
          << c.Result.Rooms.size() << ", krokov " << c.Result.Steps;
      const std::string summary = ZubalSummaryText(c, task);
      if (!summary.empty()) out << ", " << summary;
      out << "\n";
    }
    // The table reaches out before the reports are rendered, so it is shown even if writing a
    // report then fails.
    out.flush();
    // The HTML report is written first; if it throws, the CSV is not written.
    if (o.report) WriteFileAtomically(*o.report, ZubalTaskReportHtml(task, checks, appDir));
    if (o.csv) WriteFileAtomically(*o.csv, ZubalTaskReportCsv(task, checks));
    return all ? kTaskAllSolved : kTaskSomeNotSolved;
  } catch (const std::exception& e) {
    // A bad task file (TTaskError names it), a report that cannot be written.
    err << "zubal-run: " << e.what() << "\n";
    return kTaskUsageOrFile;
  }
}
