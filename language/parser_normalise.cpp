// Normalisation and words (Part 1.2).
#include "language/parser.h"

void TZubal_Parser::Normalise(std::string&) {}
void TZubal_Parser::SkipToWord(std::size_t&) const {}
void TZubal_Parser::ReadWord(std::size_t&, std::string&, std::string&) const {}
std::string TZubal_Parser::ReadRawWord(std::size_t&) const {
  return {};
}
