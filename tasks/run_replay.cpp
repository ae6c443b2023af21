#include "tasks/run_replay.h"

#include <limits>
#include <memory>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "execution/run_state.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "tasks/run_checkpoints.h"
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

// No window, no sound, no real time: only the final state is of interest. The clock only
// jumps, so a wait never takes time.
class ReplayHost : public TZubal_Run_Host {
 public:
  std::int32_t Line = -1;       // the line mark as last reported (none yet)
  std::int32_t X = -1, Y = -1;  // the position as last reported
  int Beeps = 0;
  std::uint64_t Now = 0;

  void ProcessMessages() override {}
  void Wait(std::uint64_t deadline) override {
    if (deadline != kNoDeadline && deadline > Now) Now = deadline;
  }
  std::uint64_t NowMs() override { return Now; }
  void PlaySound() override { ++Beeps; }
  void MarkLine(std::int32_t line) override { Line = line; }
  void ShowPosition(TZubal_Parser&, std::int32_t x, std::int32_t y) override {
    X = x;
    Y = y;
  }
};

}  // namespace

struct TReplayedRun::Impl {
  explicit Impl(const TRoomSnapshot& start)
      : Room(start.MakeRoom()),
        Sink(Messages),
        Collector(&Sink),
        Parser(Room.get(), nullptr, Collector.Handler()),
        Interpreter(Parser, Host) {
    Interpreter.CakajWaits = false;
  }
  std::unique_ptr<TMiestnost> Room;
  std::vector<std::string> Messages;
  ListSink Sink;
  TZubal_Parser_Error Collector;
  ReplayHost Host;
  TZubal_Parser Parser;
  TZubal_Interpreter Interpreter;
};

TReplayedRun::TReplayedRun(const std::string& text, const std::string& programFileName,
                           const TRoomSnapshot& start, std::uint64_t pause)
    : impl_(std::make_unique<Impl>(start)) {
  if (pause > 0 && impl_->Interpreter.StartSliced(text, programFileName, TZubal_RunMode::Paused))
    RunTo(pause);
  TakePoint();
}

TReplayedRun::TReplayedRun(const std::string& text, const std::string& programFileName,
                           const TRunCheckpoints& checkpoints, std::uint64_t pause)
    : impl_(std::make_unique<Impl>(checkpoints.Start())) {
  TZubal_Interpreter& run = impl_->Interpreter;
  if (pause > 0 && run.StartSliced(text, programFileName, TZubal_RunMode::Paused)) {
    if (const TRunCheckpoints::Checkpoint* c = checkpoints.Before(pause)) {
      const TZubal_Tree_Numbers numbers(impl_->Parser.Root.get());
      if (run.RestoreState(numbers, c->Run)) {
        c->Room.ApplyTo(*impl_->Room);
        impl_->Messages = checkpoints.Messages(c->Messages);
        from_ = c->Pause;
      }
    }
    RunTo(pause);
  }
  TakePoint();
}

void TReplayedRun::RunTo(std::uint64_t pause) {
  TZubal_Interpreter& run = impl_->Interpreter;
  const std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();
  // Up to the statement before the pause the run goes on without pausing: a pause at every
  // statement (a slice returned and a step asked each time) would cost more than most
  // statements. A budget never passes a statement (empty repetitions count only towards
  // it), and the run reports its lines and waits its delays as when stepping, so the pause
  // is reached in the same state.
  run.Run();
  while (run.Statements() + 1 < pause) {
    const TZubal_Slice slice = run.RunSlice(pause - 1 - run.Statements());
    if (slice.End == TZubal_Slice_End::Ended) return;
    if (slice.End == TZubal_Slice_End::Paused) break;  // held by the program itself
    if (slice.End == TZubal_Slice_End::Wait) impl_->Host.Wait(slice.WakeAt);
  }
  run.Pause();
  for (;;) {
    const TZubal_Slice slice = run.RunSlice(kAll);
    if (slice.End == TZubal_Slice_End::Ended) break;
    if (slice.End == TZubal_Slice_End::Wait) {
      impl_->Host.Wait(slice.WakeAt);
      continue;
    }
    if (slice.End != TZubal_Slice_End::Paused) continue;
    if (run.Statements() >= pause) {
      point_.Reached = true;
      break;
    }
    run.Step();
  }
}

void TReplayedRun::TakePoint() {
  const TZubal_Interpreter& run = impl_->Interpreter;
  TMiestnost& room = *impl_->Room;
  point_.Pause = run.Statements();
  point_.Statements = run.StatementsBegun;
  point_.Line = point_.Reached ? impl_->Host.Line : -1;
  point_.ShownX = impl_->Host.X;
  point_.ShownY = impl_->Host.Y;
  point_.Room = TRoomSnapshot::Of(room);
  point_.Fast = room.Fast;
  point_.Messages = impl_->Messages;
}

TReplayedRun::~TReplayedRun() = default;

bool TReplayedRun::HandTo(TZubal_Interpreter& live) {
  return point_.Reached && live.AdoptPausedRun(impl_->Interpreter);
}

int TReplayedRun::SilencedBeeps() const {
  return impl_->Host.Beeps;
}

std::uint64_t TReplayedRun::SkippedWaitMs() const {
  return impl_->Host.Now;
}

TReplayPoint ZubalReplayTo(const std::string& text, const std::string& programFileName,
                           const TRoomSnapshot& start, std::uint64_t pause) {
  return TReplayedRun(text, programFileName, start, pause).Point();
}
