// Tasks for the page: the desktop's task file reader and checker (tasks/), on files the page
// hands over. The page checks in a worker (a check runs to its end without returning to the
// event loop; Stop ends the worker), so nothing here keeps state between calls: each call
// writes the task's files into a fresh folder of the module's file system.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "language/cp1250.h"
#include "language/parser.h"
#include "language/program_file_text.h"
#include "tasks/task_checker.h"
#include "tasks/task_file.h"
#include "tasks/task_texts.h"
#include "web/core/js_values.h"
#include "web/core/room_value.h"
#include "world/engine.h"

using emscripten::val;
namespace fs = std::filesystem;

namespace {

const char* const kTaskFolder = "/task";

// A path inside the task as the package or the picked folder names it; refuses what would
// leave the task's folder.
fs::path InsideTask(const std::string& name) {
  const fs::path relative = fs::path(name).lexically_normal();
  if (name.empty() || relative.is_absolute() || relative.has_root_name() ||
      relative.has_root_directory() || *relative.begin() == "..") {
    ZubalThrowJs("Súbor " + name + " leží mimo priečinka úlohy.");
  }
  return fs::path(kTaskFolder) / relative;
}

// Writes `files` ({path: Uint8Array}) into a fresh task folder; returns the task file's path.
fs::path WriteTaskFiles(const val& files, const std::string& taskName) {
  std::error_code ec;
  fs::remove_all(kTaskFolder, ec);
  fs::create_directories(kTaskFolder, ec);
  const val names = val::global("Object").call<val>("keys", files);
  const int n = names["length"].as<int>();
  for (int i = 0; i < n; ++i) {
    const std::string name = names[i].as<std::string>();
    const fs::path path = InsideTask(name);
    fs::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary) << ZubalReadBytes(files[name]);
  }
  return InsideTask(taskName);
}

TUloha LoadTask(const val& files, const std::string& taskName) {
  const fs::path file = WriteTaskFiles(files, taskName);
  try {
    return ZubalLoadTask(file);
  } catch (const TFileError& e) {
    // The text names the file as the pupil picked it, not the module's folder.
    std::string text = e.what();
    const std::string prefix = std::string(kTaskFolder) + "/";
    for (std::size_t at; (at = text.find(prefix)) != std::string::npos;)
      text.erase(at, prefix.size());
    ZubalThrowJs(text);
  }
}

val Room(const TRoomSnapshot& snapshot) {
  return ZubalRoomValue(snapshot, "/saved/task-room.zmm");
}

const char* StatusName(TCheckStatus status) {
  switch (status) {
    case TCheckStatus::Solved:
      return "solved";
    case TCheckStatus::NotSolved:
      return "notSolved";
    case TCheckStatus::CompileErrors:
      return "compileErrors";
    case TCheckStatus::NoLibrary:
      return "noLibrary";
    case TCheckStatus::Stopped:
      return "stopped";
  }
  return "notSolved";
}

const char* EndName(TRoomEnd end) {
  switch (end) {
    case TRoomEnd::Ended:
      return "ended";
    case TRoomEnd::StepLimit:
      return "stepLimit";
    case TRoomEnd::TimeLimit:
      return "timeLimit";
    case TRoomEnd::TooDeep:
      return "tooDeep";
    case TRoomEnd::Stopped:
      return "stopped";
    case TRoomEnd::NotRun:
      return "notRun";
  }
  return "notRun";
}

// {name, description, maxSteps, library, rooms: [{section, startName, goalName, start, goal}]}
val OpenTask(const val& files, const std::string& taskName) {
  const TUloha task = LoadTask(files, taskName);
  val out = val::object();
  out.set("name", Cp1250ToUtf8(task.Name));
  out.set("description", Cp1250ToUtf8(task.Description));
  out.set("maxSteps", static_cast<double>(task.MaxSteps));
  out.set("library", Cp1250ToUtf8(task.Library));
  val rooms = val::array();
  for (const TUlohaMiestnost& r : task.Rooms) {
    val room = val::object();
    room.set("section", r.Section);
    room.set("startName", r.StartFile.filename().string());
    room.set("goalName", r.GoalFile.filename().string());
    room.set("start", Room(r.Start));
    room.set("goal", Room(r.Goal));
    rooms.call<void>("push", room);
  }
  out.set("rooms", rooms);
  return out;
}

// Checks `text` as the workbench's F10 does, but every room, so that the rooms solved and the
// steps are those the teacher's `zubal-run --task` counts; the messages are the workbench's
// (about the first failing room). `timeLimitMs` is each room's wall time, as `zubal-run --task
// --time-limit` gives it (0: none). The program lies
// beside the task, so POUZI finds the task's libraries first; `libraries` ({NAME: text}, the
// page's shelf) fill in the names the task does not bring.
val CheckTask(const val& files, const std::string& taskName, const std::string& text,
              const val& libraries, double timeLimitMs) {
  const TUloha task = LoadTask(files, taskName);
  const fs::path program = task.FileName.parent_path() / "PROGRAM.ZPP";
  const val names = val::global("Object").call<val>("keys", libraries);
  const int n = names["length"].as<int>();
  for (int i = 0; i < n; ++i) {
    const std::string name = names[i].as<std::string>();
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
      continue;
    const std::string cp1250 = Utf8ToCp1250(name);
    if (!ZubalFindLibrary(program.string(), cp1250).empty()) continue;
    std::ofstream(program.parent_path() / (cp1250 + ".ZPP"), std::ios::binary)
        << Utf8ToCp1250(libraries[name].as<std::string>());
  }

  TCheckHost host;
  TTaskChecker checker(task, host);
  // As zubal-run's --time-limit: at most 2147483647 s, so the deadline cannot wrap (NaN: none).
  checker.TimeLimitMs =
      timeLimitMs > 0 ? static_cast<std::uint64_t>(std::min(timeLimitMs, 2147483647000.0)) : 0;
  const TCheckResult result = checker.Check(ZubalCrLfText(Utf8ToCp1250(text)), program.string());

  val out = val::object();
  out.set("status", StatusName(result.Status));
  std::vector<std::string> messages;
  for (const std::string& line : ZubalCheckMessages(result, task))
    messages.push_back(Cp1250ToUtf8(line));
  out.set("messages", ZubalStrings(messages));
  out.set("summary", Cp1250ToUtf8(ZubalCheckSummary(result, task)));
  out.set("roomsSolved", static_cast<double>(result.RoomsSolved));
  out.set("steps", static_cast<double>(result.Steps));
  val rooms = val::array();
  for (const TRoomOutcome& r : result.Rooms) {
    val room = val::object();
    room.set("end", EndName(r.End));
    room.set("solved", r.Solved);
    room.set("steps", static_cast<double>(r.Steps));
    rooms.call<void>("push", room);
  }
  out.set("rooms", rooms);
  const std::size_t failed = result.FirstFailed();
  const bool shown = result.Status == TCheckStatus::NotSolved && failed < result.Rooms.size();
  out.set("failedRoom", shown ? static_cast<int>(failed) : -1);
  val differences = val::array();
  if (shown) {
    for (const TGoalDifference& d : result.Rooms[failed].Differences) {
      val diff = val::object();
      diff.set("x", d.X);
      diff.set("y", d.Y);
      diff.set("text", Cp1250ToUtf8(d.Text));
      differences.call<void>("push", diff);
    }
  }
  out.set("differences", differences);
  out.set("final", shown ? Room(result.Rooms[failed].Final) : val::null());
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(zubal_tasks) {
  emscripten::function("openTaskRaw", &OpenTask);
  emscripten::function("checkTaskRaw", &CheckTask);
}
