// Making a task in the page from a model solution: the goal of each start room is the room
// the model solution leaves, and the task's files are written as the desktop's task reader
// takes them (tasks/task_maker.h). Like the task checks, nothing is kept between calls, so
// both run in the task worker too.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "language/cp1250.h"
#include "language/program_file_text.h"
#include "tasks/task_maker.h"
#include "web/core/js_values.h"
#include "web/core/room_value.h"
#include "world/engine.h"

using emscripten::val;
namespace fs = std::filesystem;

namespace {

// The task is written here; rooms crossing the boundary pass through kRoomFolder.
const char* const kMakerFolder = "/newtask";
const char* const kRoomFolder = "/newtask-rooms";

// The texts name files as the teacher knows them: without the module's folder.
std::string Shown(std::string text) {
  const std::string prefix = std::string(kMakerFolder) + "/";
  for (std::size_t at; (at = text.find(prefix)) != std::string::npos;)
    text.erase(at, prefix.size());
  return text;
}

// A room from {bytes, direction}; a bad room file throws its error as a JS Error.
TRoomSnapshot Snapshot(const val& room, const std::string& name) {
  const fs::path file = fs::path(kRoomFolder) / name;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream(file, std::ios::binary) << ZubalReadBytes(room["bytes"]);
  try {
    TRoomSnapshot snapshot = TRoomSnapshot::Load(file);
    const val direction = room["direction"];
    if (direction.isNumber())
      snapshot.Direction = static_cast<std::int8_t>(direction.as<int>() & 3);
    fs::remove(file, ec);
    return snapshot;
  } catch (const TFileError& e) {
    fs::remove(file, ec);
    ZubalThrowJs(Shown(e.what()));
  }
}

val Room(const TRoomSnapshot& snapshot) {
  return ZubalRoomValue(snapshot, fs::path(kRoomFolder) / "out.zmm");
}

// {NAME: text} → the upper-cased code page 1250 names and texts the checker looks in first.
std::map<std::string, std::string> Libraries(const val& libraries) {
  std::map<std::string, std::string> out;
  if (libraries.isUndefined() || libraries.isNull()) return out;
  const val names = val::global("Object").call<val>("keys", libraries);
  const int n = names["length"].as<int>();
  for (int i = 0; i < n; ++i) {
    const std::string name = names[i].as<std::string>();
    // A library is a plain name, as POUZI gives it; it becomes a file of the package.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
      continue;
    std::string upper = Utf8ToCp1250(name);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    out[upper] = Utf8ToCp1250(libraries[name].as<std::string>());
  }
  return out;
}

// {ok, messages, steps, goal: {bytes, direction}}: the model solution run once from a start
// room ({bytes, direction}).
val RunModelSolution(const val& start, const std::string& text, double maxSteps,
                     const val& libraries) {
  const TRoomSnapshot room = Snapshot(start, "start.zmm");
  const std::uint64_t limit =
      maxSteps >= 1 ? static_cast<std::uint64_t>(std::min(maxSteps, 1e18)) : 1;
  const TModelRun run = ZubalRunModelSolution(room, ZubalCrLfText(Utf8ToCp1250(text)),
                                              std::string(kMakerFolder) + "/PROGRAM.ZPP", limit,
                                              Libraries(libraries));
  val out = val::object();
  out.set("ok", run.Ok);
  std::vector<std::string> messages;
  for (const std::string& m : run.Messages) messages.push_back(Cp1250ToUtf8(m));
  out.set("messages", ZubalStrings(messages));
  out.set("steps", static_cast<double>(run.Steps));
  // Nothing ran when it did not compile: no room to give.
  out.set("goal", run.Goal.SizeX > 0 ? Room(run.Goal) : val::null());
  return out;
}

// {files: {name: Uint8Array}, taskName, warnings} of a task made of
// {name, description, maxSteps, checkDirection, rooms: [{start, goal}], libraries: {NAME: text}}:
// the task file, its rooms and the libraries, read back by the task reader (what it refuses
// throws its message).
val MakeTask(const val& spec) {
  TUloha task;
  task.Name = Utf8ToCp1250(spec["name"].as<std::string>());
  task.Description = Utf8ToCp1250(spec["description"].as<std::string>());
  const double maxSteps = spec["maxSteps"].as<double>();
  // Out of range is written as it is, for the reader's own message.
  task.MaxSteps = maxSteps >= 1 ? static_cast<std::uint64_t>(std::min(maxSteps, 1e18)) : 0;
  const bool checkDirection = spec["checkDirection"].as<bool>();
  const val rooms = spec["rooms"];
  const int n = rooms["length"].as<int>();
  for (int i = 0; i < n; ++i) {
    TUlohaMiestnost room;
    room.Start = Snapshot(rooms[i]["start"], "start.zmm");
    room.Goal = Snapshot(rooms[i]["goal"], "goal.zmm");
    room.CheckDirection = checkDirection;
    task.Rooms.push_back(std::move(room));
  }

  std::error_code ec;
  fs::remove_all(kMakerFolder, ec);
  const fs::path folder = kMakerFolder;
  fs::create_directories(folder, ec);
  const std::string stem = ZubalTaskFileStem(task.Name);
  TUloha saved;
  try {
    saved = ZubalSaveTask(std::move(task), folder / (stem + ".zul"));
  } catch (const TFileError& e) {
    ZubalThrowJs(Shown(e.what()));
  }

  val files = val::object();
  const auto add = [&files](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    files.set(file.filename().string(),
              ZubalBytes(std::string(std::istreambuf_iterator<char>(in), {})));
  };
  add(saved.FileName);
  for (const TUlohaMiestnost& room : saved.Rooms) {
    add(room.StartFile);
    add(room.GoalFile);
  }
  for (const auto& [name, text] : Libraries(spec["libraries"])) {
    files.set(Cp1250ToUtf8(name) + ".zpp", ZubalBytes(text));
  }
  fs::remove_all(kMakerFolder, ec);

  val out = val::object();
  out.set("files", files);
  out.set("taskName", saved.FileName.filename().string());
  std::vector<std::string> warnings;
  for (const std::string& w : saved.Warnings) warnings.push_back(Shown(w));
  out.set("warnings", ZubalStrings(warnings));
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(zubal_task_maker) {
  emscripten::function("runModelSolutionRaw", &RunModelSolution);
  emscripten::function("makeTaskRaw", &MakeTask);
}
