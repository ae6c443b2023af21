/*
 * Makes tasks: it runs a model solution in a one-room task built for the purpose, derives an ASCII
 * file stem from a task's name, and renders a task as the text its reader parses. ZubalSaveTask
 * uses ZubalTaskText after writing each room's start and goal files, then reads the result back
 * with ZubalLoadTask.
 */
#include "tasks/task_maker.h"

#include <string_view>
#include <utility>

#include "language/cp1250.h"
#include "tasks/task_checker.h"
#include "tasks/task_texts.h"
#include "world/atomic_file.h"
#include "world/direction_names.h"
#include "world/engine.h"

namespace fs = std::filesystem;

TModelRun ZubalRunModelSolution(const TRoomSnapshot& start, const std::string& text,
                                const std::string& programFileName, std::uint64_t maxSteps,
                                const std::map<std::string, std::string>& libraries) {
  // A task of one room whose goal is its start: the checker then runs the program exactly as
  // it will when the task is checked, and hands back the room it leaves.
  TUloha task;
  // The task file is placed in the program's folder, beside the program it runs.
  task.FileName = fs::path(programFileName).parent_path() / "uloha.zul";
  task.MaxSteps = maxSteps;
  task.Libraries = libraries;
  TUlohaMiestnost room;
  room.Section = "Miestnost1";
  room.Start = start;
  // The goal is only there to make a complete task; the run's result is taken from outcome.Final,
  // not from the comparison.
  room.Goal = start;
  task.Rooms.push_back(std::move(room));

  TCheckHost host;
  TTaskChecker checker(task, host);
  const TCheckResult result = checker.Check(text, programFileName);

  TModelRun run;
  run.Messages = result.CompileMessages;
  // After compile errors nothing has run, so the room outcome is not read.
  if (result.Status == TCheckStatus::CompileErrors) return run;
  // The task has exactly one room, so the first outcome is the run from `start`.
  const TRoomOutcome& outcome = result.Rooms.front();
  run.Steps = outcome.Steps;
  run.Goal = outcome.Final;
  run.Messages.insert(run.Messages.end(), outcome.Messages.begin(), outcome.Messages.end());
  if (outcome.End == TRoomEnd::StepLimit) run.Messages.push_back(ZubalStepLimitText(maxSteps));
  // A run cut at the step limit already has a message added above, so it is never Ok.
  run.Ok = outcome.End == TRoomEnd::Ended && run.Messages.empty();
  return run;
}

std::string ZubalTaskFileStem(const std::string& name) {
  // Parallel tables: the letter at a position in `marked`, one byte in code page 1250, maps to the
  // letter at the same position in `plain`. Each table has 22 lower-case and 22 upper-case
  // letters.
  static const std::string marked = Utf8ToCp1250("áäčďéěíĺľňóôöŕřšťúůüýžÁÄČĎÉĚÍĹĽŇÓÔÖŔŘŠŤÚŮÜÝŽ");
  static const std::string plain = "aacdeeillnooorrstuuuyzaacdeeillnooorrstuuuyz";
  constexpr std::size_t kLongest = 40;
  std::string stem;
  bool gap = false;
  for (char c : name) {
    const std::size_t at = marked.find(c);
    if (at != std::string::npos) c = plain[at];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      // Any run of other characters becomes one '_', and only between kept characters, so there is
      // no leading or trailing '_'. For example "Moja úloha 2!" gives "moja_uloha_2".
      if (gap && !stem.empty()) stem += '_';
      gap = false;
      stem += c;
    } else {
      gap = true;
    }
    // One step can add '_' and a letter, so the stem may pass 40 by one; substr cuts it back.
    if (stem.size() >= kLongest) break;
  }
  return stem.empty() ? "uloha" : stem.substr(0, kLongest);
}

namespace {

// A value as one line of the file that the reader gives back as it is: lines joined by
// spaces, blanks around it dropped (the reader drops them too), and a value in quotes
// quoted once more, since the reader takes one pair of enclosing quotes away.
std::string Value(std::string_view text) {
  std::string value;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      // Each run of line breaks becomes one space; CR LF also gives a single space.
      if (!value.empty() && value.back() != ' ') value += ' ';
    } else {
      value += c;
    }
  }
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
  // For example "ahoj" in quotes becomes ""ahoj"", which the reader turns back into "ahoj" in
  // quotes. A lone quote character is left as it is.
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    value = value.front() + value + value.back();
  }
  return value;
}

}  // namespace

std::string ZubalTaskText(const TUloha& task) {
  std::string text;
  const auto line = [&text](std::string_view key, const std::string& value) {
    text.append(key).append("=").append(value).append("\r\n");
  };
  text += "[Uloha]\r\n";
  line("Nazov", Value(task.Name));
  // Popis is left out when the description is empty or blank.
  if (!Value(task.Description).empty()) line("Popis", Value(task.Description));
  line("MaxKrokov", std::to_string(task.MaxSteps));
  if (!task.Library.empty()) line("Pouzi", Value(task.Library));
  for (std::size_t i = 0; i < task.Rooms.size(); ++i) {
    const TUlohaMiestnost& room = task.Rooms[i];
    // Sections are numbered from 1, the same numbers ZubalSaveTask puts in the room file names.
    text += "[Miestnost" + std::to_string(i + 1) + "]\r\n";
    // Only the file name is written, so the room files must lie beside the task file.
    line("Start", Utf8ToCp1250(room.StartFile.filename().string()));
    line("Ciel", Utf8ToCp1250(room.GoalFile.filename().string()));
    line("SmerStart", ZubalDirectionName(room.Start.Direction));
    if (room.CheckDirection) {
      line("Smer", "1");
      line("SmerCiel", ZubalDirectionName(room.Goal.Direction));
    }
  }
  return text;
}

// `task` is taken by value, so filling in the rooms' file names leaves the caller's task
// unchanged.
TUloha ZubalSaveTask(TUloha task, const fs::path& taskFile) {
  const fs::path folder = taskFile.parent_path();
  const std::string stem = taskFile.stem().string();
  for (std::size_t i = 0; i < task.Rooms.size(); ++i) {
    TUlohaMiestnost& room = task.Rooms[i];
    const std::string number = std::to_string(i + 1);
    // For example, task file stvorec.zul gives stvorec1.zmm and stvorec1.ciel.zmm for the first
    // room.
    room.StartFile = folder / (stem + number + ".zmm");
    room.GoalFile = folder / (stem + number + ".ciel.zmm");
    room.Start.MakeRoom()->SaveToFile(room.StartFile);
    room.Goal.MakeRoom()->SaveToFile(room.GoalFile);
  }
  // The room files are written first, so the task file only appears once the rooms it names exist.
  WriteFileAtomically(taskFile, ZubalTaskText(task));
  // Reading the task back makes the reader's checks apply; its exceptions go to the caller.
  return ZubalLoadTask(taskFile);
}
