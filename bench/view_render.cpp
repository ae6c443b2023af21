// Speed of the room view: one robot step's redraw in the start-up room and in the
// largest room, and a full render of the largest room filled with bricks; the step's
// redraw also zoomed two and three times (a projector's view). Zoomed three times a
// step copies nine times the pixels; its redraw should still cost at most twice what
// one step cost at the pictures' own size before the view could zoom (about 4 us in the
// start-up room).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "view/room_renderer.h"
#include "world/engine.h"

namespace {

std::string AppDir() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
}

struct TBenchRoom {
  TBenchRoom(int32_t width, int32_t length, int32_t height, double zoom = 1) {
    auto renderer = std::make_unique<TRoomRenderer>(AppDir(), zoom);
    View = renderer.get();
    Room = std::make_unique<TMiestnost>(width, length, height, std::move(renderer));
  }
  void Stack(int32_t x, int32_t y, int bricks) {
    TCell& cell = Room->Grid[x][y];
    for (int z = 0; z < bricks; ++z) cell.Layer[z] = LayerTehla;
    cell.StackHeight = static_cast<uint8_t>(bricks);
  }
  std::unique_ptr<TMiestnost> Room;
  TRoomRenderer* View = nullptr;
};

// The robot steps east and west between two squares; each step is one Redraw.
void StepBackAndForth(benchmark::State& state, TBenchRoom& room) {
  TZubal& robot = *room.Room->Vozad;
  room.Room->Redraw();
  bool east = true;
  for (auto _ : state) {
    robot.Direction = east ? DirVychod : DirZapad;
    east = !east;
    robot.Krok(1);
    room.Room->Redraw();
  }
  benchmark::DoNotOptimize(room.View->Image().constBits());
}

void BM_RedrawOneStep_StartUpRoom(benchmark::State& state) {
  TBenchRoom room(5, 10, 6);
  room.Room->Vozad->X = 2;
  room.Room->Vozad->Y = 4;
  StepBackAndForth(state, room);
}
BENCHMARK(BM_RedrawOneStep_StartUpRoom)->Unit(benchmark::kMicrosecond);

void StepInStartUpRoom(benchmark::State& state, double zoom) {
  TBenchRoom room(5, 10, 6, zoom);
  room.Room->Vozad->X = 2;
  room.Room->Vozad->Y = 4;
  StepBackAndForth(state, room);
}
void BM_RedrawOneStep_StartUpRoomZoom2(benchmark::State& state) {
  StepInStartUpRoom(state, 2);
}
BENCHMARK(BM_RedrawOneStep_StartUpRoomZoom2)->Unit(benchmark::kMicrosecond);
void BM_RedrawOneStep_StartUpRoomZoom3(benchmark::State& state) {
  StepInStartUpRoom(state, 3);
}
BENCHMARK(BM_RedrawOneStep_StartUpRoomZoom3)->Unit(benchmark::kMicrosecond);
// Between the whole multiples the pictures are smoothly filtered, with half-covering
// edge pixels to blend.
void BM_RedrawOneStep_StartUpRoomZoom2_5(benchmark::State& state) {
  StepInStartUpRoom(state, 2.5);
}
BENCHMARK(BM_RedrawOneStep_StartUpRoomZoom2_5)->Unit(benchmark::kMicrosecond);

// The largest room that can still be drawn three times zoomed.
void StepIn40x40x10(benchmark::State& state, double zoom) {
  TBenchRoom room(40, 40, 10, zoom);
  std::mt19937 random(7);
  for (int32_t x = 0; x < 40; ++x) {
    for (int32_t y = 0; y < 40; ++y) room.Stack(x, y, static_cast<int>(random() % 6));
  }
  room.Room->Vozad->X = 20;
  room.Room->Vozad->Y = 20;
  StepBackAndForth(state, room);
}
void BM_RedrawOneStep_Room40x40x10(benchmark::State& state) {
  StepIn40x40x10(state, 1);
}
BENCHMARK(BM_RedrawOneStep_Room40x40x10)->Unit(benchmark::kMicrosecond);
void BM_RedrawOneStep_Room40x40x10Zoom2(benchmark::State& state) {
  StepIn40x40x10(state, 2);
}
BENCHMARK(BM_RedrawOneStep_Room40x40x10Zoom2)->Unit(benchmark::kMicrosecond);
void BM_RedrawOneStep_Room40x40x10Zoom3(benchmark::State& state) {
  StepIn40x40x10(state, 3);
}
BENCHMARK(BM_RedrawOneStep_Room40x40x10Zoom3)->Unit(benchmark::kMicrosecond);

void BM_RedrawOneStep_Room100x100x25(benchmark::State& state) {
  TBenchRoom room(100, 100, 25);
  std::mt19937 random(7);
  for (int32_t x = 0; x < 100; ++x) {
    for (int32_t y = 0; y < 100; ++y) room.Stack(x, y, static_cast<int>(random() % 8));
  }
  room.Room->Vozad->X = 50;
  room.Room->Vozad->Y = 50;
  StepBackAndForth(state, room);
}
BENCHMARK(BM_RedrawOneStep_Room100x100x25)->Unit(benchmark::kMicrosecond);

// For comparison: Redraw with nothing flagged still walks every flag of the room.
void BM_RedrawNothingChanged_Room100x100x25(benchmark::State& state) {
  TBenchRoom room(100, 100, 25);
  room.Room->Redraw();
  for (auto _ : state) room.Room->Redraw();
}
BENCHMARK(BM_RedrawNothingChanged_Room100x100x25)->Unit(benchmark::kMicrosecond);

void BM_RenderRegion_Full100x100x25OfBricks(benchmark::State& state) {
  TBenchRoom room(100, 100, 25);
  for (int32_t x = 0; x < 100; ++x) {
    for (int32_t y = 0; y < 100; ++y) room.Stack(x, y, 25);
  }
  const QImage& image = room.View->Image();
  for (auto _ : state) {
    room.View->RenderRegion(0, 0, image.width() - 1, image.height() - 1);
  }
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_RenderRegion_Full100x100x25OfBricks)->Unit(benchmark::kMillisecond);

}  // namespace
