// Saving and loading the largest room the new-room dialog allows, full of bricks and
// marks: both must stay well under 50 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "world/engine.h"

namespace {

constexpr int32_t Width = 100, Length = 100, Height = 25;

// Every cell gets all Height layers as bricks plus a mark, so the saved file is as large as this
// room can make it.
std::unique_ptr<TMiestnost> FullRoom() {
  auto room = std::make_unique<TMiestnost>(Width, Length, Height);
  for (TCell& cell : room->Grid.Cells()) {
    for (int32_t z = 0; z < Height; ++z) cell.Layer[z] = LayerTehla;
    cell.StackHeight = Height;
    cell.Marked = true;
  }
  return room;
}

// A random number in the name means two runs at the same time do not write the same temporary
// file.
std::filesystem::path BenchFile() {
  std::random_device seed;
  return std::filesystem::temp_directory_path() /
         ("zubal_bench_room_" + std::to_string(seed()) + ".zmm");
}

void BM_SaveFullRoom(benchmark::State& state) {
  const auto room = FullRoom();
  const auto path = BenchFile();
  for (auto _ : state) room->SaveToFile(path);
  // Read after the loop, when the file holds the last save; then the file is removed.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveFullRoom)->Unit(benchmark::kMillisecond);

void BM_LoadFullRoom(benchmark::State& state) {
  const auto path = BenchFile();
  FullRoom()->SaveToFile(path);
  TMiestnost room(5, 10, 6);
  for (auto _ : state) {
    room.LoadFromFile(path);
    // Uses the loaded cells so the compiler cannot drop the load.
    benchmark::DoNotOptimize(room.Grid.Cells().data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFullRoom)->Unit(benchmark::kMillisecond);

}  // namespace
