// Scanning speed of the highlighter: a 1 MB program, line by line, as the editor and the
// printout pull tokens from it (kind and attribute of every token).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "workbench/zubal_highlighter.h"

namespace {

// A program of the usual mix: commands, reserved words, numbers, strings, line comments
// and brace comments over several lines, with Slovak letters in code page 1250.
std::vector<std::string> MakeProgram(std::size_t bytes) {
  static const char* const kBlock[] = {
      "{ Zubal postav\xED m\xFAr okolo izby",
      "  a ozna\xE8\xED rohy }",
      "PRIKAZ POSTAV_MUR",
      "  OPAKUJ 4 KRAT",
      "    KYM NIE JE STENA ROB",
      "      POLOZ KROK   // jedna tehla na ka\x9E"
      "dom kroku",
      "    *KYM",
      "    VLAVO OZNAC",
      "  *OPAKUJ",
      "*PRIKAZ",
      "PODMIENKA VOLNO",
      "  AK JE STENA TAK NEPRAVDA INAK PRAVDA *AK",
      "*PODMIENKA",
      "",
      "RYCHLO POSTAV_MUR POMALY",
      "AK VOLNO TAK KROK ZOBER INAK VPRAVO VPRAVO *AK",
      "CAKAJ 250 PIP \"hotovo \"\"dobre\"\"\" \t// koniec",
      "OPAKUJ 10 KRAT KROK POLOZ *OPAKUJ { kr\xE1tky } KROK",
  };
  std::vector<std::string> lines;
  std::size_t total = 0;
  while (total < bytes) {
    for (const char* line : kBlock) {
      lines.emplace_back(line);
      lines.back() += "\r\n";
      total += lines.back().size();
    }
  }
  return lines;
}

void BM_ScanProgram(benchmark::State& state) {
  const std::vector<std::string> lines = MakeProgram(1 << 20);
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();

  TZubalHighlighter highlighter;
  std::size_t tokens = 0;
  for (auto _ : state) {
    highlighter.ResetRange();
    int lineNumber = 0;
    for (const std::string& line : lines) {
      highlighter.SetLine(line, ++lineNumber);
      while (!highlighter.GetEol()) {
        benchmark::DoNotOptimize(highlighter.GetTokenKind());
        benchmark::DoNotOptimize(highlighter.GetTokenAttribute());
        ++tokens;
        highlighter.Next();
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["tokens_per_run"] =
      static_cast<double>(tokens) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScanProgram)->Unit(benchmark::kMillisecond);

}  // namespace
