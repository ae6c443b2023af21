#include <gtest/gtest.h>

#include <QApplication>

// The workbench tests drive real widgets, so they need one application object
// for the whole run; QT_QPA_PLATFORM=offscreen is set by ctest.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
