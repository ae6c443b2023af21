// A class check as a teacher runs it: 30 programs against a task of 5 rooms, on one thread
// and on every core. Programs per second is the figure that matters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tasks/class_check.h"
#include "tasks/task_file.h"

namespace {

namespace fs = std::filesystem;

// Text of a w by l room: the two sides, a fixed 4, the robot's square rx ry, then the same five
// words for each of the w*l squares; Room(6, 8, 0, 0) writes "6 8 4 0 0 " and 48 square entries.
std::string Room(int w, int l, int rx, int ry) {
  std::string t = std::to_string(w) + " " + std::to_string(l) + " 4 " + std::to_string(rx) + " " +
                  std::to_string(ry) + " ";
  for (int i = 0; i < w * l; ++i) t += "nic nic nic nic false ";
  return t;
}

// The border of the room marked, the robot back on its square: the goal of "Obvod".
std::string Goal(int w, int l) {
  // Same layout as Room with the robot at 0 0; squares go column by column (x outer, y inner), the
  // last word true only on the border, so 6 by 8 gives 24 true and 24 false.
  std::string t = std::to_string(w) + " " + std::to_string(l) + " 4 0 0 ";
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < l; ++y) {
      const bool border = x == 0 || y == 0 || x == w - 1 || y == l - 1;
      t += border ? "nic nic nic nic true " : "nic nic nic nic false ";
    }
  }
  return t;
}

const char* const kGood =
    "OPAKUJ 4 KRAT\r\n  KYM JE VOLNO ROB\r\n    OZNAC\r\n    KROK\r\n  *KYM\r\n  VLAVO\r\n"
    "*OPAKUJ\r\n";
const char* const kRecursive =
    "PRIKAZ STRANA\r\n  AK JE VOLNO TAK OZNAC KROK STRANA *AK\r\n*PRIKAZ\r\n"
    "OPAKUJ 4 KRAT STRANA VLAVO *OPAKUJ\r\n";
const char* const kThreeSides =
    "OPAKUJ 3 KRAT\r\n  KYM JE VOLNO ROB OZNAC KROK *KYM\r\n  VLAVO\r\n*OPAKUJ\r\n";
const char* const kEndless = "KYM JE VOLNO ROB KROK VLAVO VLAVO *KYM\r\n";
const char* const kCompileError = "OPAKUJ 4 KRAT\r\n  KROK\r\n";

struct TClass {
  TUloha Task;
  std::vector<std::string> Programs;
};

// Built once on first use; the folder is emptied first so files of an earlier run cannot mix in,
// and it is left in place because Programs holds paths into it.
const TClass& Class() {
  static const TClass c = [] {
    const fs::path dir = fs::temp_directory_path() / "zubal_bench_class";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string task = "[Uloha]\nNazov=Obvod\nMaxKrokov=100000\n";
    const int sizes[5][2] = {{6, 8}, {10, 10}, {12, 7}, {5, 15}, {20, 20}};
    for (int r = 0; r < 5; ++r) {
      const std::string n = std::to_string(r + 1);
      std::ofstream(dir / ("m" + n + ".zmm")) << Room(sizes[r][0], sizes[r][1], 0, 0);
      std::ofstream(dir / ("m" + n + ".ciel.zmm")) << Goal(sizes[r][0], sizes[r][1]);
      // Each room section names its start and goal files by name only, next to the task file.
      task += "[Miestnost" + n + "]\nStart=m" + n + ".zmm\nCiel=m" + n + ".ciel.zmm\n";
    }
    std::ofstream(dir / "obvod.zul") << task;
    // Loaded only after every room and goal file above is written.
    TClass c{ZubalLoadTask(dir / "obvod.zul"), {}};
    // 30 pupils: most solve it, some miss a side, one loops forever, one does not compile.
    for (int i = 0; i < 30; ++i) {
      // Of the 30: pupil 8 endless, pupil 14 uncompilable, six with i % 5 == 1 three-sided (1, 6,
      // 11, 16, 21, 26), eight recursive (0, 3, 9, 12, 15, 18, 24, 27), fourteen good.
      const char* text = i == 7       ? kEndless
                         : i == 13    ? kCompileError
                         : i % 5 == 1 ? kThreeSides
                         : i % 3 == 0 ? kRecursive
                                      : kGood;
      const fs::path file = dir / ("ziak" + std::to_string(i + 1) + ".zpp");
      std::ofstream(file) << "{ ziak " << i + 1 << " }\r\n" << text;
      c.Programs.push_back(file.string());
    }
    return c;
  }();
  return c;
}

void BM_ClassCheck(benchmark::State& state) {
  const TClass& c = Class();
  const unsigned threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZubalCheckPrograms(c.Task, c.Programs, threads));
  }
  // The iteration-invariant rate multiplies 30 by the iterations and divides by the time, giving
  // programs per second.
  state.counters["programs/s"] = benchmark::Counter(static_cast<double>(c.Programs.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
// hardware_concurrency may return 0, hence the max with 1; real time because the checking threads'
// work would not show in this thread's processor time.
BENCHMARK(BM_ClassCheck)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
