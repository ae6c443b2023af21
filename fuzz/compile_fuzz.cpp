// The normaliser against its three-pass reference, then the compiler on the result (the
// browser's compile, and the run's compile with libraries and no runtime).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "language/parser.h"
#include "tests/language/normalise_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string normalised = text;
  TZubal_Parser::Normalise(normalised);
  if (normalised != zubal_reference::Normalise(text)) std::abort();

  TZubal_Parser parser;
  parser.OnError = [](int, int, const std::string&) {};
  auto root = parser.CompileForBrowser(text);
  if (root == nullptr) std::abort();
  // Libraries are looked for in a folder that does not exist: every name is missing.
  parser.CompileAndRun(text, "/nonexistent-zubal-folder/P.zpp", TZubal_RunMode::Running);
  if (parser.RunMode != TZubal_RunMode::Idle || parser.RunActive) std::abort();
  return 0;
}
