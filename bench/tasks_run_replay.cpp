// Going back one statement after a run of 10^6, 10^7 and 10^8 statements: from the start
// (the replay runs the program again from the first statement) and from the checkpoints the
// run took on the way (the replay covers at most their spacing). The checkpoints' count,
// memory and spacing are counters; the large room is 100 x 100 x 25, every square of it
// changed by the program, the worst case for their memory.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/parser.h"
#include "tasks/run_checkpoints.h"
#include "tasks/run_replay.h"
#include "world/engine.h"

namespace {

const std::string kSmallRoomProgram = "OPAKUJ 2147483647 KRAT\r\n  VLAVO\r\n  KROK\r\n*\r\n";
// Rows of bricks and marks to and fro, then again on top, until the run is cut off.
const std::string kLargeRoomProgram =
    "PRIKAZ RIADOK KYM NIE JE STENA ROB POLOZ OZNAC KROK * POLOZ OZNAC *\r\n"
    "OPAKUJ 2147483647 KRAT\r\n  RIADOK VLAVO KROK VLAVO RIADOK VPRAVO KROK VPRAVO\r\n*\r\n";

void BM_StepBack(benchmark::State& state) {
  const TMiestnost room(5, 10, 6);
  const TRoomSnapshot start = TRoomSnapshot::Of(room);
  const auto reached = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    const TReplayPoint p =
        ZubalReplayTo(kSmallRoomProgram, "bench.zpp", start, ZubalStepBackTarget(reached));
    if (!p.Reached) state.SkipWithError("the replay ended early");
    benchmark::DoNotOptimize(p.Room.X);
  }
  state.counters["statements"] = static_cast<double>(reached);
}

// The pupil's run, followed by checkpoints, run fast to statement `reached`.
struct FollowedRun {
  FollowedRun(const std::string& text, std::int32_t x, std::int32_t y, std::int32_t z,
              std::uint64_t reached)
      : Room(x, y, z),
        Parser(&Room, nullptr, nullptr),
        Interpreter(Parser, Host),
        Checkpoints(TRoomSnapshot::Of(Room)) {
    Checkpoints.Follow(Interpreter);
    Interpreter.StartSliced(text, "bench.zpp", TZubal_RunMode::Fast);
    Interpreter.RunSlice(reached);
    Checkpoints.Unfollow();
  }
  TMiestnost Room;
  TZubal_Headless_Host Host;
  TZubal_Parser Parser;
  TZubal_Interpreter Interpreter;
  TRunCheckpoints Checkpoints;
};

void StepBackFromCheckpoints(benchmark::State& state, const std::string& text, std::int32_t side,
                             std::int32_t height) {
  const auto reached = static_cast<std::uint64_t>(state.range(0));
  const FollowedRun run(text, side, side, height, reached);
  const std::uint64_t pause = run.Interpreter.Statements();
  std::uint64_t replayed = 0;
  for (auto _ : state) {
    const TReplayedRun replay(text, "bench.zpp", run.Checkpoints, ZubalStepBackTarget(pause));
    if (!replay.Point().Reached) state.SkipWithError("the replay ended early");
    replayed = replay.Point().Statements - replay.From();
    benchmark::DoNotOptimize(replay.Point().Room.X);
  }
  state.counters["statements"] = static_cast<double>(reached);
  state.counters["replayed"] = static_cast<double>(replayed);
  state.counters["checkpoints"] = static_cast<double>(run.Checkpoints.Count());
  state.counters["MB"] = static_cast<double>(run.Checkpoints.Bytes()) / (1 << 20);
  state.counters["spacing"] = static_cast<double>(run.Checkpoints.Spacing());
}

void BM_StepBackFromCheckpoints(benchmark::State& state) {
  StepBackFromCheckpoints(state, kSmallRoomProgram, 5, 6);
}

void BM_StepBackFromCheckpointsLargeRoom(benchmark::State& state) {
  StepBackFromCheckpoints(state, kLargeRoomProgram, 100, 25);
}

// What following a run costs it: a fast run of 10^7 statements with and without checkpoints.
void FastRun(benchmark::State& state, const std::string& text, std::int32_t side,
             std::int32_t height, bool followed) {
  TMiestnost room(side, side, height);
  TZubal_Headless_Host host;
  TZubal_Parser parser(&room, nullptr, nullptr);
  TZubal_Interpreter interpreter(parser, host);
  std::uint64_t statements = 0;
  for (auto _ : state) {
    TRunCheckpoints checkpoints(TRoomSnapshot::Of(room));
    if (followed) checkpoints.Follow(interpreter);
    interpreter.StartSliced(text, "bench.zpp", TZubal_RunMode::Fast);
    interpreter.RunSlice(static_cast<std::uint64_t>(state.range(0)));
    statements += interpreter.StatementsBegun;
    interpreter.Stop();
    interpreter.RunSlice(1);
    checkpoints.Unfollow();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(statements));
}

void BM_FastRun(benchmark::State& state) {
  FastRun(state, kSmallRoomProgram, 5, 6, false);
}
void BM_FastRunFollowed(benchmark::State& state) {
  FastRun(state, kSmallRoomProgram, 5, 6, true);
}
void BM_FastRunLargeRoom(benchmark::State& state) {
  FastRun(state, kLargeRoomProgram, 100, 25, false);
}
void BM_FastRunLargeRoomFollowed(benchmark::State& state) {
  FastRun(state, kLargeRoomProgram, 100, 25, true);
}

}  // namespace

BENCHMARK(BM_StepBack)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBackFromCheckpoints)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBackFromCheckpointsLargeRoom)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastRun)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastRunFollowed)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastRunLargeRoom)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastRunLargeRoomFollowed)->Arg(10000000)->Unit(benchmark::kMillisecond);
