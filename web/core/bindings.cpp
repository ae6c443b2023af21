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

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/cp1250.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "language/program_file_text.h"
#include "scene/image_limits.h"
#include "tasks/run_history.h"
#include "web/core/js_values.h"
#include "web/core/room_picture.h"
#include "world/direction_names.h"
#include "world/engine.h"
#include "world/file_error.h"
#include "world/robot_keys.h"
#include "world/room_compare.h"
#include "world/room_edit.h"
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

// The room's view in the page: records which squares the room asks to redraw (for
// takeChanged) and the regions of the image to compose again; a new or loaded room is laid
// out afresh at the next paint.
class ChangeView : public TRoomView {
 public:
  ChangeView(TRoomPicture& picture, double& zoom, bool& relayout)
      : picture_(picture), zoom_(zoom), relayout_(relayout) {}
  void Create(TMiestnost& room) override { Resize(room); }
  void Reload(TMiestnost& room) override { Resize(room); }
  void AddChanged(std::int32_t x, std::int32_t y, std::int32_t z) override {
    if (x >= 0 && y >= 0 && x < width_ && y < length_)
      Changed[static_cast<std::size_t>(x) * length_ + y] = 1;
    if (!relayout_) picture_.AddChanged(x, y, z);
  }
  void DrawChanged(TMiestnost&) override {}
  std::string Changed;

 private:
  void Resize(TMiestnost& room) {
    // A room too large to draw even at the smallest zoom is refused as the desktop refuses
    // it; else it is shown at the largest zoom up to the present one at which it fits.
    TSceneSize size = picture_.SizeAt(room, zoom_);
    while (!ZubalImageFits(size.Width, size.Height) && zoom_ > MinZoom) {
      zoom_ = std::max(MinZoom, zoom_ * 0.8);
      size = picture_.SizeAt(room, zoom_);
    }
    if (!ZubalImageFits(size.Width, size.Height)) {
      throw TFileError("Miestnosť je príliš veľká na zobrazenie (" + std::to_string(size.Width) +
                       " x " + std::to_string(size.Height) + " bodov)");
    }
    relayout_ = true;
    width_ = room.SizeX;
    length_ = room.SizeY;
    Changed.assign(static_cast<std::size_t>(width_) * length_, '\1');
  }
  TRoomPicture& picture_;
  double& zoom_;
  bool& relayout_;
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
    // The run changes the room outside the edits by hand, which would no longer fit it.
    edits_.Clear();
    dragging_ = false;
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
    point->Room.ApplyChangesTo(*room_);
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
    try {
      Guarded([&] { MakeRoom(width, length, height); });
    } catch (const TFileError& e) {
      ZubalThrowJs(e.what());
    }
    parser_->Room = room_.get();
    RoomReplaced();
  }
  void ClearRoom() {
    EndGoingBack();
    ByHand([&] { room_->ClearRoom(); });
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
    RoomReplaced();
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
    modified_ = false;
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
    ByHand([&] { ZubalDoRobotKey(*room_, *key); });
    room_->Redraw();
    EndGoingBack();
    return true;
  }

  // --- The room's image ------------------------------------------------------------------

  // A picture by number (brick, mark, robot facing 0 to 3) as RGBA bytes.
  void SetPicture(int index, int width, int height, const val& rgba) {
    Guarded([&] {
      const std::vector<std::uint8_t> bytes =
          emscripten::convertJSArrayToNumberVector<std::uint8_t>(rgba);
      picture_.SetPicture(index, width, height, bytes);
    });
    relayout_ = true;
  }

  // What has to be painted: null when nothing; else the region {x, y, width, height} of the
  // image whose pixels paintRows gives, and with relayout the image's new size first.
  // all: the whole image.
  val Paint(bool all) {
    return Guarded([&]() -> val {
      bool relayout = relayout_;
      if (relayout_) {
        // The room was checked to fit at this zoom; new pictures may make it a little larger.
        while (!picture_.Layout(*room_, zoom_) && zoom_ > MinZoom)
          zoom_ = std::max(MinZoom, zoom_ * 0.8);
        relayout_ = false;
        all = true;
      }
      TSceneRegion region;
      if (all) {
        picture_.ForgetChanged();
        // One pixel beyond the image on every side, so that objects on its border meet it.
        region = {-1, -1, picture_.Width + 1, picture_.Height + 1};
      } else if (!picture_.TakeChanged(region)) {
        return val::null();
      }
      TSceneRegion shown;
      if (!picture_.BeginCompose(*room_, region, shown)) {
        if (!relayout) return val::null();
        shown = {0, 0, 0, 0};
      }
      val out = ViewInfo();
      out.set("relayout", relayout);
      out.set("x", shown.X1);
      out.set("y", shown.Y1);
      out.set("width", shown.X2 - shown.X1);
      out.set("height", shown.Y2 - shown.Y1);
      return out;
    });
  }
  // RGBA bytes of rows [top, bottom) of the region Paint named (image rows), valid until
  // the next call into the core.
  val PaintRows(int top, int bottom) {
    Guarded([&] { picture_.ComposeRows(top, bottom); });
    const std::vector<std::uint32_t>& p = picture_.Pixels();
    return val(emscripten::typed_memory_view(p.size() * 4,
                                             reinterpret_cast<const std::uint8_t*>(p.data())));
  }

  val ViewInfo() const {
    val out = val::object();
    out.set("zoom", zoom_);
    out.set("imageWidth", picture_.Width);
    out.set("imageHeight", picture_.Height);
    out.set("originX", picture_.Scene.Projection.OriginX);
    out.set("originY", picture_.Scene.Projection.OriginY);
    return out;
  }
  // Draws at another zoom (clamped to the range) from the next paint; false when the room
  // would be too large to draw at it, and the zoom stays.
  bool SetZoom(double zoom) {
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    const TSceneSize size = picture_.SizeAt(*room_, zoom);
    if (!ZubalImageFits(size.Width, size.Height)) return false;
    zoom_ = zoom;
    relayout_ = true;
    return true;
  }
  val SizeAt(double zoom) const {
    const TSceneSize size = picture_.SizeAt(*room_, zoom);
    val out = val::object();
    out.set("width", static_cast<double>(size.Width));
    out.set("height", static_cast<double>(size.Height));
    return out;
  }

  // What the image shows at pixel (px, py): {kind: 'nothing' | 'robot' | 'square', x, y}.
  val HitAt(int px, int py) const {
    const TSceneHit hit = relayout_ ? TSceneHit{} : picture_.HitAt(*room_, px, py);
    val out = val::object();
    out.set("kind", hit.Kind == TSceneHitKind::Nothing ? "nothing"
                    : hit.Kind == TSceneHitKind::Vozad ? "robot"
                                                       : "square");
    out.set("x", hit.Square.X);
    out.set("y", hit.Square.Y);
    return out;
  }
  // The square's text for the status line at pixel (px, py); empty when none.
  std::string HoverText(int px, int py) const {
    if (relayout_) return {};
    const TSceneHit hit = picture_.HitAt(*room_, px, py);
    if (hit.Kind == TSceneHitKind::Nothing) return {};
    return ZubalSquareText(*room_, hit.Square.X, hit.Square.Y);
  }
  // The corners of square (x, y) at the top of its stack, in drawing order, as [x, y]
  // pairs: where the page outlines a square that differs from a task's goal. Null outside.
  val SquareOutline(int x, int y) const {
    if (!room_->Grid.Contains(x, y)) return val::null();
    const double z = room_->Grid[x][y].StackHeight;
    val out = val::array();
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
      const TScreenPoint p = picture_.Scene.Projection.ToScreen(x + dx, y + dy, z);
      val corner = val::array();
      corner.call<void>("push", p.X);
      corner.call<void>("push", p.Y);
      out.call<void>("push", corner);
    }
    return out;
  }

  // --- Building with the mouse --------------------------------------------------------------

  // A press at image pixel (px, py) with button 0 (left) or 2 (right): on the robot with
  // the left button (without Ctrl) it begins dragging or turning it; elsewhere it edits the
  // square under the press as the desktop does. True when the room changed.
  bool Press(int px, int py, int button, bool shift, bool control) {
    // Not before the image the pointer is on is laid out.
    if (!Editable() || relayout_) return false;
    const TSceneHit hit = picture_.HitAt(*room_, px, py);
    if (hit.Kind == TSceneHitKind::Nothing) return false;
    TZubal& robot = *room_->Vozad;
    if (hit.Kind == TSceneHitKind::Vozad && button == 0 && !control) {
      dragging_ = true;
      dragMoved_ = false;
      dragShift_ = shift;
      dragFrom_ = ZubalPoseOf(*room_);
      dragPressX_ = px;
      dragPressY_ = py;
      TSquare grip{robot.X, robot.Y};
      picture_.Scene.SquareAt(*room_, px, py, grip);
      dragGripX_ = grip.X - robot.X;
      dragGripY_ = grip.Y - robot.Y;
      return false;
    }
    const TSquare square = hit.Square;
    const TCell before = room_->Grid[square.X][square.Y];
    const TCell after =
        ZubalEditedCell(*room_, before, ZubalPressAction(button == 0, button == 2, shift, control));
    if (after == before) return false;
    const TRobotPose pose = ZubalPoseOf(*room_);
    Edit({{{square.X, square.Y, before, after}}, pose, pose, true});
    return true;
  }
  // The pointer moved to (px, py): a dragged robot follows it. True when the room changed.
  bool Move(int px, int py) {
    if (!dragging_ || !Editable() || relayout_) return false;
    // A hand's tremble during a click is no drag (the desktop's drag distance).
    if (!dragMoved_ && std::abs(px - dragPressX_) + std::abs(py - dragPressY_) < kDragDistance)
      return false;
    TSquare square;
    if (!picture_.Scene.SquareAt(*room_, px, py, square)) return false;
    TZubal& robot = *room_->Vozad;
    square.X = std::clamp(square.X - dragGripX_, 0, room_->SizeX - 1);
    square.Y = std::clamp(square.Y - dragGripY_, 0, room_->SizeY - 1);
    if (square.X == robot.X && square.Y == robot.Y) return false;
    dragMoved_ = true;
    room_->Grid[robot.X][robot.Y].Changed.fill(true);
    robot.X = square.X;
    robot.Y = square.Y;
    room_->Grid[robot.X][robot.Y].Changed.fill(true);
    room_->Redraw();
    return true;
  }
  // The press ends at (px, py): a drag becomes one undo step, a click on the robot turns it
  // left (with Shift right). True when the room changed.
  bool Release(int px, int py) {
    if (!dragging_) return false;
    Move(px, py);
    dragging_ = false;
    if (!Editable()) return false;
    const TRobotPose now = ZubalPoseOf(*room_);
    const TCell cell = room_->Grid[now.X][now.Y];
    const std::vector<TSquareChange> here{{now.X, now.Y, cell, cell}};
    if (dragMoved_) {
      edits_.Done({here, {dragFrom_.X, dragFrom_.Y, now.Direction}, now, true});
      modified_ = true;
      return true;
    }
    TRobotPose turned = now;
    turned.Direction = static_cast<std::int8_t>((now.Direction + (dragShift_ ? 1 : 3)) % 4);
    Edit({here, now, turned, true});
    return true;
  }

  bool Undo() {
    if (!Editable() || !edits_.Undo(*room_)) return false;
    AfterUndoStep();
    return true;
  }
  bool Redo() {
    if (!Editable() || !edits_.Redo(*room_)) return false;
    AfterUndoStep();
    return true;
  }
  // {canUndo, canRedo, modified}: modified when the mouse has built since the room was
  // made, loaded or saved.
  val Edits() const {
    val out = val::object();
    out.set("canUndo", Editable() && edits_.CanUndo());
    out.set("canRedo", Editable() && edits_.CanRedo());
    out.set("modified", modified_);
    return out;
  }

 private:
  // As the desktop's drag distance: a press moved less than this is a click.
  static constexpr int kDragDistance = 10;

  void MakeRoom(int width, int length, int height) {
    auto view = std::make_unique<ChangeView>(picture_, zoom_, relayout_);
    ChangeView* raw = view.get();
    auto room = std::make_unique<TMiestnost>(width, length, height, std::move(view));
    room->Redraw();
    view_ = raw;
    room_ = std::move(room);
  }
  bool Editable() const { return !interp_->IsActive(); }
  // The room was made or loaded: nothing to undo, nothing built.
  void RoomReplaced() {
    edits_.Clear();
    dragging_ = false;
    modified_ = false;
  }
  // Carries out an edit by the mouse as one undo step.
  void Edit(TRoomEdit edit) {
    ZubalApplyEdit(*room_, edit, true);
    room_->Redraw();
    edits_.Done(std::move(edit));
    modified_ = true;
  }
  void AfterUndoStep() {
    room_->Redraw();
    modified_ = true;
  }
  // A change by hand that is not the mouse's (the robot keys, clearing the room): one undo
  // step that does not make the room count as built; during a run, just the change.
  template <class F>
  void ByHand(F change) {
    if (!Editable()) {
      change();
      return;
    }
    const std::vector<TCell> before = room_->Grid.Cells();
    const TRobotPose poseBefore = ZubalPoseOf(*room_);
    change();
    TRoomEdit edit{ZubalSquareChanges(before, room_->Grid.Cells(), room_->Grid.Length()),
                   poseBefore, ZubalPoseOf(*room_), false};
    if (!edit.Changes.empty() || !(edit.PoseAfter == edit.PoseBefore)) edits_.Done(std::move(edit));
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
  // The image and its zoom outlive the rooms it shows; declared before room_, whose view
  // refers to them.
  TRoomPicture picture_;
  double zoom_ = 1;
  bool relayout_ = true;
  TRoomEditHistory edits_;
  bool modified_ = false;
  bool dragging_ = false, dragMoved_ = false, dragShift_ = false;
  TRobotPose dragFrom_;
  int dragPressX_ = 0, dragPressY_ = 0, dragGripX_ = 0, dragGripY_ = 0;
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
  val zoom = val::object();
  zoom.set("min", MinZoom);
  zoom.set("max", MaxZoom);
  val steps = val::array();
  for (const double step : ZoomSteps) steps.call<void>("push", step);
  zoom.set("steps", steps);
  out.set("zoom", zoom);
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
      .function("setPicture", &Session::SetPicture)
      .function("paint", &Session::Paint)
      .function("paintRows", &Session::PaintRows)
      .function("view", &Session::ViewInfo)
      .function("setZoom", &Session::SetZoom)
      .function("sizeAt", &Session::SizeAt)
      .function("hitAt", &Session::HitAt)
      .function("hoverText", &Session::HoverText)
      .function("squareOutline", &Session::SquareOutline)
      .function("press", &Session::Press)
      .function("move", &Session::Move)
      .function("release", &Session::Release)
      .function("undo", &Session::Undo)
      .function("redo", &Session::Redo)
      .function("edits", &Session::Edits)
      .function("timeline", &Session::Timeline)
      .function("goTo", &Session::GoTo)
      .function("stepBack", &Session::StepBack);
}
