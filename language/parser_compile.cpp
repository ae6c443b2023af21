// Statement compiler (Part 1.4).
#include "language/parser.h"

void TZubal_Parser::CompileAndRun(const std::string&, const std::string&, std::uint8_t) {}
std::unique_ptr<TZubal_Program_Top> TZubal_Parser::CompileForBrowser(const std::string&) {
  return MakeRoot();
}
std::unique_ptr<TZubal_Program> TZubal_Parser::CompileBlock(std::size_t&, std::string_view,
                                                            TZubal_Program_Top*, bool&, int) {
  return nullptr;
}
