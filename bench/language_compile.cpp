// Normalisation of generated programs of 100 KB, 1 MB and 10 MB, and whole compiles of
// 100 KB and of the largest program a compile takes (just under kZubalMaxProgramText).
// Targets: normalisation at least 100 MB/s; a whole compile of 1 MB under 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "language/parser.h"

namespace {

// A program as a pupil writes it (CR LF lines, mixed case, comments, accented letters in
// code page 1250), repeated with varying names and counts until it reaches `size` bytes.
std::string GenerateProgram(std::size_t size) {
  std::string text;
  text.reserve(size + 512);
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  // The last piece may go past `size` by a few hundred bytes.
  for (int n = 0; text.size() < size; ++n) {
    const std::string id = std::to_string(n);
    const std::string count = std::to_string(1 + next() % 9);
    text += "PRIKAZ Otoc_" + id + "   // oto\xE8ka o 180 stup\xF2ov\r\n";
    text += "  vlavo; vlavo\r\n";
    text += "*PRIKAZ\r\n";
    text += "\r\n";
    text += "opakuj " + count + " krat\r\n";
    text += "  ak je stena tak Otoc_" + id + " inak krok(" + count + ") *ak\r\n";
    text += "  { pozn\xE1mka\r\n    na dvoch riadkoch }\r\n";
    text += "  AK NIE JE TEHLA(2) TAK POLOZ INAK ZOBER; OZNAC *\r\n";
    text += "*opakuj\r\n";
    text += "\tkym nie je stena rob KROK *kym\r\n";
    text += "PODMIENKA Volno_" + id + "\r\n  AK JE STENA TAK NEPRAVDA INAK PRAVDA *\r\n*\r\n";
    text += "cakaj(" + count + "0) pip; Volno_" + id + "\r\n";
  }
  return text;
}

const std::string& Program(std::size_t size) {
  static std::string small = GenerateProgram(100 * 1024);
  // Within the bound on a program's text, so that it compiles.
  static std::string medium = GenerateProgram(kZubalMaxProgramText - 1024);
  static std::string large = GenerateProgram(10 * 1024 * 1024);
  return size <= 100 * 1024 ? small : size <= 1024 * 1024 ? medium : large;
}

void BM_Normalise(benchmark::State& state) {
  const std::string& program = Program(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string text = program;
    TZubal_Parser::Normalise(text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(program.size()));
}

// The whole compile of a run, with no runtime: normalisation, library expansion, the tree,
// and its destruction.
void BM_CompileAndRun(benchmark::State& state) {
  const std::string& program = Program(static_cast<std::size_t>(state.range(0)));
  TZubal_Parser parser;
  for (auto _ : state) {
    parser.CompileAndRun(program, "", TZubal_RunMode::Running);
    if (!parser.LastMessage.empty()) state.SkipWithError("the generated program has errors");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(program.size()));
}

// The browser's compile, with the tree destroyed by the caller.
void BM_CompileForBrowser(benchmark::State& state) {
  const std::string& program = Program(static_cast<std::size_t>(state.range(0)));
  TZubal_Parser parser;
  for (auto _ : state) {
    auto root = parser.CompileForBrowser(program);
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(program.size()));
}

// A POUZI block without its terminator takes every following word as a library name; in a
// folder of many files the case-insensitive look-up must not read the folder once per word.
// range(0) files in the folder, as many words; the folder is removed at the end.
void BM_PouziWithoutTerminatorInFullFolder(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const auto folder =
      std::filesystem::temp_directory_path() / ("zubal_bench_folder_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (int i = 0; i < count; ++i) std::ofstream(folder / ("f" + std::to_string(i) + ".txt"));
  std::string program = "POUZI\r\n";
  for (int i = 0; i < count; ++i) program += "N" + std::to_string(i) + "\r\n";
  TZubal_Parser parser;
  parser.OnError = [](int, int, const std::string&) {};
  for (auto _ : state)
    parser.CompileAndRun(program, (folder / "P.zpp").string(), TZubal_RunMode::Running);
  std::filesystem::remove_all(folder);
  state.SetItemsProcessed(state.iterations() * count);  // items: names looked up
}

}  // namespace

BENCHMARK(BM_PouziWithoutTerminatorInFullFolder)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normalise)
    ->Arg(100 * 1024)
    ->Arg(1024 * 1024)
    ->Arg(10 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileAndRun)->Arg(100 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileForBrowser)->Arg(100 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);
