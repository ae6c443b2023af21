// The interpreter asks for a redraw after every statement; without a view the room
// still walks its flags. This is what that walk costs in the largest dialog room.

#include <benchmark/benchmark.h>

#include "world/engine.h"

namespace {

void BM_HeadlessRedrawAfterOneStep(benchmark::State& state) {
  TMiestnost room(100, 100, 25);
  room.Redraw();
  for (auto _ : state) {
    room.Vozad->Vlavo();
    room.Redraw();
  }
}
BENCHMARK(BM_HeadlessRedrawAfterOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace
