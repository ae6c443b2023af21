// Library inclusion (Part 1.3).
#include "language/parser.h"

void TZubal_Parser::ExpandLibraries() {}
void TZubal_Parser::IncludeLibrary(const std::string&, std::string&) {}
std::string ZubalFindLibrary(const std::string&, const std::string&) {
  return {};
}
