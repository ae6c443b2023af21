// One step back after a run of 10^4, 10^6 and 10^7 statements: the replay runs the program
// again from the start room to the statement before (the whole cost of the step back).
#include <benchmark/benchmark.h>

#include <string>

#include "tasks/run_replay.h"
#include "world/engine.h"

namespace {

void BM_StepBack(benchmark::State& state) {
  const std::string text = "OPAKUJ 2147483647 KRAT\r\n  VLAVO\r\n  KROK\r\n*\r\n";
  const TMiestnost room(5, 10, 6);
  const TRoomSnapshot start = TRoomSnapshot::Of(room);
  const auto reached = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    const TReplayPoint p = ZubalReplayTo(text, "bench.zpp", start, ZubalStepBackTarget(reached));
    if (!p.Reached) state.SkipWithError("the replay ended early");
    benchmark::DoNotOptimize(p.Room.X);
  }
  state.counters["statements"] = static_cast<double>(reached);
}

// What a checkpoint would cost to take (every so many statements, to bound the replay): a
// copy of the room. The frame stack (a few dozen bytes a level) and the user conditions'
// answers would come on top; the message list is bounded by what the run reported.
void BM_CheckpointRoomCopy(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  const TMiestnost room(side, side * 2, 6);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const TRoomSnapshot copy = TRoomSnapshot::Of(room);
    bytes = copy.Grid.Cells().size() * sizeof(TCell);
    benchmark::DoNotOptimize(copy.Grid.Cells().data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_StepBack)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckpointRoomCopy)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);
