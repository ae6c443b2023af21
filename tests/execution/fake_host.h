// A host whose clock moves only when the interpreter waits, with actions scheduled at given
// times (what the pupil does meanwhile), and a record of what the interpreter asked of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "world/engine.h"

class FakeHost : public TZubal_Run_Host {
 public:
  std::uint64_t now = 0;
  std::multimap<std::uint64_t, std::function<void()>> actions;
  std::vector<std::string> log;  // "L<line>@<time>", "P<x>,<y>", "pip", "draw", "msgs"
  bool logMessages = false;      // also record every ProcessMessages
  std::uint64_t processed = 0;   // ProcessMessages calls
  std::function<void(std::uint64_t)> onProcess;  // called with the count of calls so far
  std::function<void(std::int32_t)> onLine;      // called after each MarkLine
  int wakes = 0;

  void At(std::uint64_t time, std::function<void()> action) {
    actions.emplace(time, std::move(action));
  }

  void ProcessMessages() override {
    ++processed;
    if (logMessages) log.push_back("msgs");
    RunDue(now);
    if (onProcess) onProcess(processed);
  }
  void Wait(std::uint64_t deadline) override {
    if (!actions.empty() && actions.begin()->first <= deadline) {
      now = std::max(now, actions.begin()->first);
      RunDue(now);
      return;
    }
    if (deadline == kNoDeadline) throw std::runtime_error("paused with nothing left to wake it");
    now = deadline;
  }
  void Wake() override { ++wakes; }
  std::uint64_t NowMs() override { return now; }
  void PlaySound() override { log.push_back("pip"); }
  void MarkLine(std::int32_t line) override {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "L" + std::to_string.
    std::string entry = "L";
    entry += std::to_string(line);
    entry += '@';
    entry += std::to_string(now);
    log.push_back(entry);
    if (onLine) onLine(line);
  }
  void ShowPosition(TZubal_Parser&, std::int32_t x, std::int32_t y) override {
    std::string entry = "P";
    entry += std::to_string(x);
    entry += ',';
    entry += std::to_string(y);
    log.push_back(entry);
  }

  // The line reports only ("L..." entries), in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& e : log)
      if (e[0] == 'L') out.push_back(e);
    return out;
  }

 private:
  void RunDue(std::uint64_t time) {
    while (!actions.empty() && actions.begin()->first <= time) {
      auto action = std::move(actions.begin()->second);
      actions.erase(actions.begin());
      action();
    }
  }
};

// Records what the room asks its view to draw.
class LogView : public TRoomView {
 public:
  explicit LogView(std::vector<std::string>& log) : log_(log) {}
  void Create(TMiestnost&) override {}
  void Reload(TMiestnost&) override {}
  void AddChanged(std::int32_t, std::int32_t, std::int32_t) override { ++cells_; }
  void DrawChanged(TMiestnost&) override {
    if (cells_ > 0) log_.push_back("draw");
    cells_ = 0;
  }

 private:
  std::vector<std::string>& log_;
  int cells_ = 0;
};

// How the tests drive a run: inside CompileAndRun, the desktop's way, or in slices as a page
// does (execution_tests --sliced runs every test so, through the same tables).
inline bool gSlicedDriver = false;

// Runs `text` as the chosen driver does. The sliced driver gives each slice a small budget
// that changes from slice to slice, so slices end at every kind of place a run can stop at,
// and does in between what the desktop's blocking host calls do: wait for the deadline or
// for the pupil's next action.
inline void DriveRun(TZubal_Parser& parser, TZubal_Interpreter& interp, FakeHost& host,
                     const std::string& text, TZubal_RunMode mode) {
  if (!gSlicedDriver) {
    parser.CompileAndRun(text, "", mode);
    return;
  }
  if (!interp.StartSliced(text, "", mode)) return;
  for (std::uint64_t slices = 0;; ++slices) {
    const TZubal_Slice slice = interp.RunSlice(1 + slices % 7);
    switch (slice.End) {
      case TZubal_Slice_End::Ended:
        return;
      case TZubal_Slice_End::Budget:
        break;
      case TZubal_Slice_End::Wait:
        host.Wait(slice.WakeAt);
        break;
      case TZubal_Slice_End::Paused:
        host.Wait(TZubal_Run_Host::kNoDeadline);
        break;
    }
  }
}

// A room, a parser bound to it and an interpreter on a fake host; messages are collected
// as the message list shows them.
struct Machine {
  explicit Machine(int width = 5, int length = 10, int height = 6)
      : room(width, length, height),
        parser(&room, nullptr,
               [this](int code, int line, const std::string& text) {
                 if (code == -1 && line == -1) {
                   messages.clear();
                 } else {
                   messages.push_back(ZubalFormatMessage(code, line, text));
                 }
               }),
        interp(parser, host) {}

  // Lines joined with CR LF, each ended by one, as the editor hands them over.
  void Run(const std::vector<std::string>& lines, TZubal_RunMode mode = TZubal_RunMode::Running) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    DriveRun(parser, interp, host, text, mode);
  }
  void Run(const std::string& oneLine, TZubal_RunMode mode = TZubal_RunMode::Running) {
    Run(std::vector<std::string>{oneLine}, mode);
  }
  void AttachLogView() { room.AttachView(std::make_unique<LogView>(host.log)); }

  TZubal& robot() { return *room.Vozad; }

  FakeHost host;
  std::vector<std::string> messages;
  TMiestnost room;
  TZubal_Parser parser;
  TZubal_Interpreter interp;
};

inline std::string Msg(int code, int line) {
  return ZubalFormatMessage(code, line, ZubalMessageText(code));
}
