// Compiling and running a program in the start-up room, headless, with a step cap and no
// waits: no statement may crash the interpreter, and a run always ends.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/parser.h"
#include "world/engine.h"

namespace {

// Never waits: with no step delay and CAKAJ not waiting, a wait would be a fault.
class NoWaitHost : public TZubal_Run_Host {
 public:
  void ProcessMessages() override {}
  void Wait(std::uint64_t) override { std::abort(); }
  std::uint64_t NowMs() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TMiestnost room(5, 10, 6);
  NoWaitHost host;
  TZubal_Parser parser(&room, nullptr, [](int, int, const std::string&) {});
  TZubal_Interpreter interp(parser, host);
  interp.StatementLimit = 3000;  // endless loops are common inputs: keep each short
  interp.CakajWaits = false;
  parser.CompileAndRun(text, "/nonexistent-zubal-folder/P.zpp", TZubal_RunMode::Running);
  if (parser.RunMode != TZubal_RunMode::Idle || parser.RunActive) std::abort();
  if (interp.StatementsBegun > interp.StatementLimit) std::abort();
  const TZubal& z = *room.Vozad;
  if (!room.Grid.Contains(z.X, z.Y)) std::abort();
  return 0;
}
