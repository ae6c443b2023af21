/*
 * Confirms the language headers build and a new parser has RunMode 0.
 */
#include <gtest/gtest.h>

#include "language/cp1250.h"
#include "language/parser.h"
#include "language/parser_error.h"

TEST(LanguageHeaders, Compile) {
  TZubal_Parser parser;
  EXPECT_EQ(parser.RunMode, 0);
}
