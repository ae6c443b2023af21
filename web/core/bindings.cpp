// The core's JavaScript face (embind): one session is a room with its robot, a run parser and
// an interpreter driven in slices. web/core/API.md describes it; zubal-core.mjs wraps it.
//
// Texts cross as UTF-8 (embind's std::string); program texts and messages are converted to
// and from code page 1250 here, file names and file errors are UTF-8 in the core too. Files
// (libraries, rooms) live in the module's in-memory file system only for the moment the core reads
// or writes them, so the core's own file code, errors and all, runs unchanged.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/cp1250.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "language/program_file_text.h"
#include "tasks/run_history.h"
#include "web/core/js_values.h"
#include "world/direction_names.h"
#include "world/engine.h"
#include "world/file_error.h"
#include "world/robot_keys.h"
#include "world/room_compare.h"
#include "world/room_limits.h"

using emscripten::val;
namespace fs = std::filesystem;

namespace {

// The folder the program and its libraries seem to lie in.
const char* const kProgramFolder = "/program";
const char* const kProgramFile = "/program/PROGRAM.ZPP";

// Program text from the page: any line ends, made CR LF as the editor hands text over.
std::string EditorText(const std::string& utf8) {
  return ZubalCrLfText(Utf8ToCp1250(utf8));
}

// Running out of the module's memory reaches the page as an Error it can show: a bare C++
// exception arrives there as an object whose message is "undefined".
const char* const kOutOfMemory =
    "Prehliadaču nestačí pamäť: program alebo miestnosť je príliš veľká.";

template <class F>
decltype(auto) Guarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    ZubalThrowJs(kOutOfMemory);
  } catch (const std::length_error&) {
    ZubalThrowJs(kOutOfMemory);  // a size beyond what the 32-bit module can address
  }
}

// The host of a page: nothing blocks (the sliced run returns instead of waiting), PIP is
// counted for the page to play, the line mark is kept for the page to show, and with trace
// on every line report goes to the log.
class WebHost : public TZubal_Run_Host {
 public:
  void ProcessMessages() override {}
  void Wait(std::uint64_t) override {}
  std::uint64_t NowMs() override { return static_cast<std::uint64_t>(emscripten_get_now()); }
  void PlaySound() override { ++Pips; }
  void MarkLine(std::int32_t line) override {
    Line = line;
    if (Trace && line > 0) Log->push_back("#" + std::to_string(line));
  }
  void ShowPosition(TZubal_Parser&, std::int32_t, std::int32_t) override {}

  std::int32_t Line = -1;
  int Pips = 0;
  bool Trace = false;
  std::vector<std::string>* Log = nullptr;
};

// Messages as the message list shows them, in UTF-8, kept for messages() and the log.
class WebSink : public TZubal_Message_Sink {
 public:
  void ClearMessages() override {
    All.clear();
    taken_ = 0;
  }
  void AddMessage(const std::string& line) override {
    All.push_back(Cp1250ToUtf8(line));
    Log->push_back(All.back());
  }
  std::vector<std::string> Take() {
    std::vector<std::string> fresh(All.begin() + static_cast<std::ptrdiff_t>(taken_), All.end());
    taken_ = All.size();
    return fresh;
  }

  std::vector<std::string> All;
  std::vector<std::string>* Log = nullptr;

 private:
  std::size_t taken_ = 0;
};

// Records which squares the room asks to redraw, for the page to paint.
class ChangeView : public TRoomView {
 public:
  void Create(TMiestnost& room) override { Resize(room); }
  void Reload(TMiestnost& room) override { Resize(room); }
  void AddChanged(std::int32_t x, std::int32_t y, std::int32_t) override {
    if (x >= 0 && y >= 0 && x < width_ && y < length_)
      Changed[static_cast<std::size_t>(x) * length_ + y] = 1;
  }
  void DrawChanged(TMiestnost&) override {}
  std::string Changed;

 private:
  void Resize(TMiestnost& room) {
    width_ = room.SizeX;
    length_ = room.SizeY;
    Changed.assign(static_cast<std::size_t>(width_) * length_, '\1');
  }
  std::int32_t width_ = 0, length_ = 0;
};

// A file the core reads, present only during the call.
class TransientFile {
 public:
  TransientFile(const std::string& name, const std::string& bytes) : path_(name) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TransientFile() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  TransientFile(const TransientFile&) = delete;
  TransientFile& operator=(const TransientFile&) = delete;

 private:
  fs::path path_;
};

const char* ModeName(TZubal_RunMode mode) {
  switch (mode) {
    case TZubal_RunMode::Idle:
      return "idle";
    case TZubal_RunMode::Running:
      return "running";
    case TZubal_RunMode::Fast:
      return "fast";
    case TZubal_RunMode::Paused:
      return "paused";
  }
  return "idle";
}

const char* SliceName(TZubal_Slice_End end) {
  switch (end) {
    case TZubal_Slice_End::Budget:
      return "budget";
    case TZubal_Slice_End::Wait:
      return "wait";
    case TZubal_Slice_End::Paused:
      return "paused";
    case TZubal_Slice_End::Ended:
      return "ended";
  }
  return "ended";
}

}  // namespace

class Session {
 public:
  Session() : collector_(&sink_) {
    sink_.Log = &log_;
    host_.Log = &log_;
    MakeRoom(5, 10, 6);
    parser_ = std::make_unique<TZubal_Parser>(room_.get(), nullptr, collector_.Handler());
    interp_ = std::make_unique<TZubal_Interpreter>(*parser_, host_);
    interp_->RedrawOncePerSlice = true;  // the page paints between slices only
    std::error_code ec;
    fs::create_directories(kProgramFolder, ec);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // --- Program and messages ------------------------------------------------------------

  void SetLibraries(const val& libraries) {
    Guarded([&] { WriteLibraries(libraries); });
  }

  void WriteLibraries(const val& libraries) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kProgramFolder, ec)) fs::remove(entry, ec);
    const val names = val::global("Object").call<val>("keys", libraries);
    const int n = names["length"].as<int>();
    for (int i = 0; i < n; ++i) {
      const std::string name = names[i].as<std::string>();
      const std::string text = libraries[name].as<std::string>();
      // A name that cannot be a file name in the folder can never be found by POUZI.
      if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        continue;
      std::ofstream(fs::path(kProgramFolder) / (Utf8ToCp1250(name) + ".ZPP"), std::ios::binary)
          << Utf8ToCp1250(text);
    }
  }

  // The library names the text's POUZI blocks give, in order; no file is read.
  val LibraryNames(const std::string& text) {
    std::vector<std::string> names = ZubalLibraryNames(EditorText(text));
    for (std::string& name : names) name = Cp1250ToUtf8(name);
    return ZubalStrings(names);
  }

  val Compile(const std::string& text) {
    return Guarded([&] {
      WebSink sink;  // bounded as the run's list is
      std::vector<std::string> log;
      sink.Log = &log;
      TZubal_Parser_Error collector(&sink);
      TZubal_Parser checker(nullptr, nullptr, collector.Handler());
      checker.CompileAndRun(EditorText(text), kProgramFile, TZubal_RunMode::Running);
      val out = val::object();
      out.set("ok", checker.LastMessage.empty());
      out.set("messages", ZubalStrings(sink.All));
      return out;
    });
  }

  val Start(const std::string& text, const std::string& mode) {
    TZubal_RunMode m = TZubal_RunMode::Running;
    if (mode == "fast") {
      m = TZubal_RunMode::Fast;
    } else if (mode == "step") {
      m = TZubal_RunMode::Paused;
    } else if (mode != "run") {
      ZubalThrowJs("start: mode must be 'run', 'fast' or 'step', not '" + mode + "'");
    }
    val out = val::object();
    if (interp_->IsActive()) {
      out.set("started", false);
      out.set("messages", val::array());
      return out;
    }
    host_.Line = -1;
    const bool started = Guarded([&] {
      const std::string program = EditorText(text);
      // Going back replays the run from here, or from a checkpoint taken on the way.
      history_ = std::make_unique<TRunHistory>(program, kProgramFile, *room_);
      history_->Follow(*interp_);
      return interp_->StartSliced(program, kProgramFile, m);
    });
    if (!started) history_.reset();
    out.set("started", started);
    out.set("messages", ZubalStrings(sink_.All));
    return out;
  }

  val Messages() const { return ZubalStrings(sink_.All); }
  val TakeMessages() { return ZubalStrings(sink_.Take()); }
  val TakeLog() {
    val out = ZubalStrings(log_);
    log_.clear();
    return out;
  }

  // --- Driving a run -------------------------------------------------------------------

  val Slice(double budget, double maxMs) {
    host_.Pips = 0;
    TZubal_Slice slice;
    try {
      slice = interp_->RunSlice(budget < 1 ? 1 : static_cast<std::uint64_t>(budget),
                                maxMs > 0 ? static_cast<std::uint64_t>(maxMs) : 0);
    } catch (const std::bad_alloc&) {
      ZubalThrowJs(kOutOfMemory);
    } catch (const std::exception& e) {
      ZubalThrowJs(std::string("Beh programu zlyhal: ") + e.what());
    }
    if (slice.End == TZubal_Slice_End::Paused && history_) history_->Paused(*interp_);
    if (slice.End == TZubal_Slice_End::Ended) history_.reset();
    val out = val::object();
    out.set("state", SliceName(slice.End));
    double waitMs = 0;
    if (slice.End == TZubal_Slice_End::Wait) {
      const std::uint64_t now = host_.NowMs();
      waitMs = slice.WakeAt > now ? static_cast<double>(slice.WakeAt - now) : 0;
    }
    out.set("waitMs", waitMs);
    out.set("line", host_.Line);
    out.set("pips", host_.Pips);
    return out;
  }

  bool Run() { return interp_->Run(); }
  bool FastRun() { return interp_->FastRun(); }
  bool Step() { return interp_->Step(); }
  void Pause() { interp_->Pause(); }
  bool Stop() { return interp_->Stop(); }

  val State() const {
    val out = val::object();
    out.set("active", interp_->IsActive());
    out.set("mode", ModeName(interp_->Mode()));
    out.set("line", host_.Line);
    out.set("stepsBegun", static_cast<double>(interp_->StatementsBegun));
    out.set("limitReached", interp_->LimitReached);
    out.set("timeLimitReached", interp_->TimeLimitReached);
    out.set("nestingLimitReached", interp_->NestingLimitReached);
    out.set("executed", interp_->Executed);
    return out;
  }

  // --- Going back ------------------------------------------------------------------------

  // Where the run stands for the timeline: the statement about to run (from 1), the
  // furthest one reached, whether the pupil may go to another now, and the checkpoints.
  val Timeline() const {
    val out = val::object();
    const bool can = history_ && interp_->IsActive() && history_->CanGo(*interp_);
    out.set("active", history_ != nullptr && interp_->IsActive());
    out.set("current", static_cast<double>(interp_->Statements()));
    out.set("reached", static_cast<double>(history_ ? history_->Reached() : 0));
    out.set("enabled", can);
    out.set("canStepBack", can && interp_->Statements() > 1);
    out.set("checkpoints", static_cast<double>(history_ ? history_->Checkpoints().Count() : 0));
    out.set("checkpointBytes", static_cast<double>(history_ ? history_->Checkpoints().Bytes() : 0));
    return out;
  }

  // The run, held in its pause, goes to statement `statement` (one already reached): the
  // room, the mark and the messages become those shown there the first time. Null when it
  // cannot; else {line, messages}.
  val GoTo(double statement) {
    if (!history_ || statement < 1) return val::null();
    const std::optional<TReplayPoint> point =
        history_->GoTo(*interp_, static_cast<std::uint64_t>(statement));
    if (!point) return val::null();
    point->Room.ApplyTo(*room_);
    room_->Fast = point->Fast;
    sink_.ClearMessages();
    for (const std::string& line : point->Messages) sink_.All.push_back(Cp1250ToUtf8(line));
    sink_.Take();
    host_.Line = point->Line;
    val out = val::object();
    out.set("line", point->Line);
    out.set("messages", ZubalStrings(sink_.All));
    return out;
  }
  val StepBack() {
    const std::uint64_t target = ZubalStepBackTarget(interp_->Statements());
    return target == 0 ? val::null() : GoTo(static_cast<double>(target));
  }

  void SetDelay(int ms) { interp_->SetDelay(ms < 0 ? 0 : ms); }
  void SetMaxSteps(const val& n) {
    interp_->StatementLimit = n.isNull() || n.isUndefined()
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : static_cast<std::uint64_t>(n.as<double>());
  }
  void SetCakajWaits(bool waits) { interp_->CakajWaits = waits; }
  // The next run ends as at the step limit once `ms` have passed from now (0: no limit).
  void SetTimeLimit(double ms) {
    interp_->Deadline =
        ms > 0 ? host_.NowMs() + static_cast<std::uint64_t>(ms) : TZubal_Run_Host::kNoDeadline;
  }
  void SetTrace(bool on) { host_.Trace = on; }

  // --- Room ----------------------------------------------------------------------------

  val Room() const {
    val out = val::object();
    out.set("sizeX", room_->SizeX);
    out.set("sizeY", room_->SizeY);
    out.set("sizeZ", room_->SizeZ);
    out.set("fast", room_->Fast);
    return out;
  }

  val Robot() const {
    const TZubal& r = *room_->Vozad;
    val out = val::object();
    out.set("x", r.X);
    out.set("y", r.Y);
    const bool inside = room_->Grid.Contains(r.X, r.Y);
    out.set("z", inside ? static_cast<int>(room_->Grid[r.X][r.Y].StackHeight) : 0);
    out.set("direction", static_cast<int>(r.Direction));
    return out;
  }

  val Levels() const {
    std::string out;
    out.reserve(static_cast<std::size_t>(room_->SizeX) * room_->SizeY * LevelCount);
    ForEachCell([&](const TCell& c) {
      out.append(reinterpret_cast<const char*>(c.Layer.data()), LevelCount);
    });
    return ZubalBytes(out);
  }
  val Heights() const {
    std::string out;
    ForEachCell([&](const TCell& c) { out += static_cast<char>(c.StackHeight); });
    return ZubalBytes(out);
  }
  val Marks() const {
    std::string out;
    ForEachCell([&](const TCell& c) { out += c.Marked ? '\1' : '\0'; });
    return ZubalBytes(out);
  }
  val TakeChanged() {
    // Squares flagged but not yet asked to redraw (fast drawing holds them back) stay flagged.
    val out = ZubalBytes(view_->Changed);
    std::fill(view_->Changed.begin(), view_->Changed.end(), '\0');
    return out;
  }
  std::string PoseLine() const { return ZubalPoseLine(*room_); }

  void NewRoom(int width, int length, int height) {
    if (interp_->IsActive()) ZubalThrowJs("Počas behu programu nemožno vytvoriť novú miestnosť.");
    Guarded([&] { MakeRoom(width, length, height); });
    parser_->Room = room_.get();
  }
  void ClearRoom() {
    EndGoingBack();
    room_->ClearRoom();
  }

  // `direction` 0 to 3 turns the robot (room files do not keep it); -1 leaves it facing JUH.
  void LoadRoom(const val& bytes, const std::string& name, int direction) {
    // File names are UTF-8 here as in the core's file messages.
    const std::string& file = name;
    try {
      Guarded([&] {
        if (bytes.isNull() || bytes.isUndefined()) {
          room_->LoadFromFile(file);  // not there: the core's own "cannot open" error
        } else {
          TransientFile transient(file, ZubalReadBytes(bytes));
          room_->LoadFromFile(file);
        }
      });
    } catch (const TFileError& e) {
      ZubalThrowJs(e.what());
    }
    if (direction >= 0 && direction < 4) {
      room_->Vozad->Direction = static_cast<std::int8_t>(direction);
      room_->Redraw();
    }
  }

  val SaveRoom(const std::string& name) {
    const fs::path file = fs::path("/saved") / fs::path(name).filename();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    try {
      Guarded([&] { room_->SaveToFile(file); });
    } catch (const TFileError& e) {
      ZubalThrowJs(e.what());
    }
    return ZubalBytes(ZubalReadAndRemove(file));
  }

  val CompareRoom(const val& bytes, const std::string& name, int limit) {
    TMiestnost goal(1, 1, 1);
    const std::string& file = name;
    try {
      Guarded([&] {
        if (bytes.isNull() || bytes.isUndefined()) {
          goal.LoadFromFile(file);
        } else {
          TransientFile transient(file, ZubalReadBytes(bytes));
          goal.LoadFromFile(file);
        }
      });
    } catch (const TFileError& e) {
      ZubalThrowJs(e.what());
    }
    return ZubalStrings(
        ZubalCompareRooms(*room_, goal, limit < 1 ? 10 : static_cast<std::size_t>(limit)));
  }

  // The room view's keys, from the table both editions share.
  bool Key(const std::string& name) {
    const std::optional<TRobotKey> key = ZubalRobotKeyNamed(name);
    if (!key) return false;
    ZubalDoRobotKey(*room_, *key);
    room_->Redraw();
    EndGoingBack();
    return true;
  }

 private:
  void MakeRoom(int width, int length, int height) {
    auto view = std::make_unique<ChangeView>();
    ChangeView* raw = view.get();
    auto room = std::make_unique<TMiestnost>(width, length, height, std::move(view));
    room->Redraw();
    view_ = raw;
    room_ = std::move(room);
  }
  // The room was changed by hand during the run: a replay would no longer show it.
  void EndGoingBack() {
    if (history_ && interp_->IsActive()) history_->Invalidate();
  }
  template <class F>
  void ForEachCell(F f) const {
    for (std::int32_t x = 0; x < room_->SizeX; ++x)
      for (std::int32_t y = 0; y < room_->SizeY; ++y) f(room_->Grid[x][y]);
  }

  std::vector<std::string> log_;
  WebSink sink_;
  TZubal_Parser_Error collector_;
  WebHost host_;
  std::unique_ptr<TMiestnost> room_;
  ChangeView* view_ = nullptr;  // owned by room_
  std::unique_ptr<TZubal_Parser> parser_;
  std::unique_ptr<TZubal_Interpreter> interp_;
  std::unique_ptr<TRunHistory> history_;  // while a run lasts; follows interp_
};

// The limits and names the page shows as the desktop does.
val Constants() {
  auto range = [](int min, int max) {
    val r = val::object();
    r.set("min", min);
    r.set("max", max);
    return r;
  };
  val room = val::object();
  room.set("width", range(0, NewRoomMaxSide));
  room.set("length", range(0, NewRoomMaxSide));
  room.set("height", range(0, NewRoomMaxHeight));
  val out = val::object();
  out.set("room", room);
  val keys = val::array();
  for (const TRobotKeyRow& row : ZubalRobotKeys()) keys.call<void>("push", std::string(row.Name));
  out.set("robotKeys", keys);
  out.set("directions", ZubalStrings(std::vector<std::string>(kZubalDirectionNames.begin(),
                                                              kZubalDirectionNames.end())));
  return out;
}

EMSCRIPTEN_BINDINGS(zubal_core) {
  emscripten::function("constants", &Constants);
  emscripten::class_<Session>("Session")
      .constructor<>()
      .function("setLibraries", &Session::SetLibraries)
      .function("libraryNames", &Session::LibraryNames)
      .function("compile", &Session::Compile)
      .function("start", &Session::Start)
      .function("messages", &Session::Messages)
      .function("takeMessages", &Session::TakeMessages)
      .function("takeLog", &Session::TakeLog)
      .function("sliceRaw", &Session::Slice)
      .function("run", &Session::Run)
      .function("fastRun", &Session::FastRun)
      .function("step", &Session::Step)
      .function("pause", &Session::Pause)
      .function("stop", &Session::Stop)
      .function("state", &Session::State)
      .function("setDelay", &Session::SetDelay)
      .function("setMaxSteps", &Session::SetMaxSteps)
      .function("setCakajWaits", &Session::SetCakajWaits)
      .function("setTimeLimit", &Session::SetTimeLimit)
      .function("setTrace", &Session::SetTrace)
      .function("room", &Session::Room)
      .function("robot", &Session::Robot)
      .function("levels", &Session::Levels)
      .function("heights", &Session::Heights)
      .function("marks", &Session::Marks)
      .function("takeChanged", &Session::TakeChanged)
      .function("poseLine", &Session::PoseLine)
      .function("newRoom", &Session::NewRoom)
      .function("clearRoom", &Session::ClearRoom)
      .function("loadRoom", &Session::LoadRoom)
      .function("saveRoom", &Session::SaveRoom)
      .function("compareRoomRaw", &Session::CompareRoom)
      .function("key", &Session::Key)
      .function("timeline", &Session::Timeline)
      .function("goTo", &Session::GoTo)
      .function("stepBack", &Session::StepBack);
}
