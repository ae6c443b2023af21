// The execution tests' main: `--sliced` drives every run in slices instead of inside
// CompileAndRun (ctest runs the whole suite both ways).
#include <gtest/gtest.h>

#include <cstring>

#include "tests/execution/fake_host.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--sliced") == 0) gSlicedDriver = true;
  return RUN_ALL_TESTS();
}
