#include "tasks/run_replay.h"

#include <memory>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "world/engine.h"

namespace {

class ListSink : public TZubal_Message_Sink {
 public:
  explicit ListSink(std::vector<std::string>& lines) : lines_(lines) {}
  void ClearMessages() override { lines_.clear(); }
  void AddMessage(const std::string& line) override { lines_.push_back(line); }

 private:
  std::vector<std::string>& lines_;
};

// Passes every pause at once until the wanted one, takes the picture there and stops the
// run. No clock, no sound, no position reports: only the final state is of interest.
class ReplayHost : public TZubal_Run_Host {
 public:
  ReplayHost(TZubal_Parser& parser, TReplayPoint& point, std::uint64_t target)
      : parser_(parser), point_(point), target_(target) {}

  std::vector<std::string> Messages;  // the message list so far

  TZubal_Interpreter* Interpreter = nullptr;

  void ProcessMessages() override {}
  std::uint64_t NowMs() override { return 0; }
  void MarkLine(std::int32_t line) override { mark_ = line; }
  void ShowPosition(TZubal_Parser&, std::int32_t, std::int32_t) override {}

  // Called only by the pause before a statement: there is no delay and CAKAJ does not wait.
  void Wait(std::uint64_t) override {
    if (parser_.RunMode != TZubal_RunMode::Paused || parser_.Stopped) return;
    ++point_.Pause;
    if (point_.Pause < target_) {
      parser_.RequestStep();
      return;
    }
    point_.Reached = true;
    point_.Line = mark_;
    point_.Statements = Interpreter->StatementsBegun;
    point_.Room = TRoomSnapshot::Of(*parser_.Room);
    point_.Fast = parser_.Room->Fast;
    // Stopped in its pause, the statement may still report before the run unwinds.
    point_.Messages = Messages;
    Interpreter->Stop();
  }

 private:
  TZubal_Parser& parser_;
  TReplayPoint& point_;
  const std::uint64_t target_;
  std::int32_t mark_ = 0;
};

}  // namespace

TReplayPoint ZubalReplayTo(const std::string& text, const std::string& programFileName,
                           const TRoomSnapshot& start, std::uint64_t pause) {
  TReplayPoint point;
  std::unique_ptr<TMiestnost> room = start.MakeRoom();
  TZubal_Parser parser(room.get(), nullptr, nullptr);
  ReplayHost host(parser, point, pause);
  ListSink sink(host.Messages);
  TZubal_Parser_Error collector(&sink);
  parser.OnError = collector.Handler();
  TZubal_Interpreter interpreter(parser, host);
  host.Interpreter = &interpreter;
  interpreter.CakajWaits = false;
  parser.CompileAndRun(text, programFileName, TZubal_RunMode::Paused);
  if (!point.Reached) {
    // Stopping at the wanted pause keeps the picture taken there; a run that ended sooner
    // is described by its end.
    point.Line = -1;
    point.Statements = interpreter.StatementsBegun;
    point.Room = TRoomSnapshot::Of(*room);
    point.Fast = room->Fast;
    point.Messages = std::move(host.Messages);
  }
  return point;
}
