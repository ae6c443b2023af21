// Statements per second of a fast run, headless, against the same robot operations called
// directly in a loop.
#include <benchmark/benchmark.h>

#include <string>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/parser.h"
#include "world/engine.h"

namespace {

// KROK and VLAVO directly, the work the interpreted loop below does per repetition.
void BM_DirectRobotOperations(benchmark::State& state) {
  TMiestnost room(5, 10, 6);
  TZubal& robot = *room.Vozad;
  for (auto _ : state) {
    robot.Krok(1);
    robot.Vlavo();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2);  // items: robot operations
}
BENCHMARK(BM_DirectRobotOperations);

// One run of `program` per iteration in `mode`; items are statements begun.
void RunProgram(benchmark::State& state, const std::string& program, TZubal_RunMode mode) {
  TMiestnost room(5, 10, 6);
  TZubal_Headless_Host host;
  TZubal_Parser parser(&room, nullptr, nullptr);
  TZubal_Interpreter interp(parser, host);
  std::uint64_t statements = 0;
  for (auto _ : state) {
    parser.CompileAndRun(program, "", mode);
    statements += interp.StatementsBegun;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(statements));
}

void BM_FastRun(benchmark::State& state) {
  RunProgram(state, "RYCHLO\r\nOPAKUJ " + std::to_string(state.range(0)) + " KRAT KROK VLAVO *\r\n",
             TZubal_RunMode::Fast);
}
BENCHMARK(BM_FastRun)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The program of web/tests/core_bench.mjs (10,000,001 statements, fast), which runs it in the
// web core under node and in a browser beside this figure.
void BM_FastRunAsOnTheWeb(benchmark::State& state) {
  RunProgram(state, "RYCHLO\r\nOPAKUJ 3333333 KRAT KROK VLAVO VPRAVO *\r\n", TZubal_RunMode::Fast);
}
BENCHMARK(BM_FastRunAsOnTheWeb)->Unit(benchmark::kMillisecond);

// As the runner runs: mode 1 with the line report, no RYCHLO, a room without a view.
void BM_NormalRunHeadless(benchmark::State& state) {
  RunProgram(state, "OPAKUJ " + std::to_string(state.range(0)) + " KRAT KROK VLAVO *\r\n",
             TZubal_RunMode::Running);
}
BENCHMARK(BM_NormalRunHeadless)->Arg(10000000)->Unit(benchmark::kMillisecond);

// Calls and conditions: a command that steps while there is room, turning at the walls.
void BM_CallsAndConditions(benchmark::State& state) {
  RunProgram(state,
             "RYCHLO\r\nPRIKAZ CHOD AK JE VOLNO TAK KROK INAK VLAVO VLAVO * *\r\n"
             "PODMIENKA DALEJ PRAVDA *\r\nOPAKUJ " +
                 std::to_string(state.range(0)) + " KRAT AK JE DALEJ TAK CHOD * *\r\n",
             TZubal_RunMode::Fast);
}
BENCHMARK(BM_CallsAndConditions)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Many definitions, each called once: the look-up of a name must not grow with the number
// of definitions in scope. Items are calls.
void BM_ManyDefinitionsCalled(benchmark::State& state) {
  const auto count = state.range(0);
  std::string program = "RYCHLO\r\n";
  for (std::int64_t i = 0; i < count; ++i) program += "PRIKAZ P" + std::to_string(i) + " *\r\n";
  for (std::int64_t i = count - 1; i >= 0; --i) program += "P" + std::to_string(i) + "\r\n";
  RunProgram(state, program, TZubal_RunMode::Fast);
}
BENCHMARK(BM_ManyDefinitionsCalled)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
