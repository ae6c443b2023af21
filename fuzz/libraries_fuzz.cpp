// Library expansion with library files made from the input: the bytes up to the first zero
// byte are the program, each further zero-separated piece is a library file L0 ... L7 (odd
// ones named in lower case, as the save dialog writes them).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_files.h"
#include "language/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = rest.find('\0');
  const std::string program(rest.substr(0, cut));
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

  const auto& folder = zubal_fuzz::ScratchFolder();
  for (int i = 0; i < 8; ++i) {
    const std::string name = (i % 2 ? "l" : "L") + std::to_string(i) + (i % 2 ? ".zpp" : ".ZPP");
    std::error_code ec;
    std::filesystem::remove(folder / name, ec);
    if (rest.data() == nullptr) continue;
    const std::size_t end = rest.find('\0');
    zubal_fuzz::WriteBytes(folder / name, rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }

  TZubal_Parser parser;
  parser.OnError = [](int, int, const std::string&) {};
  parser.ProgramFileName = (folder / "P.zpp").string();
  parser.Source = program;
  TZubal_Parser::Normalise(parser.Source);
  parser.ExpandLibraries();
  // What the run then compiles.
  parser.CompileAndRun(program, parser.ProgramFileName, TZubal_RunMode::Running);
  return 0;
}
