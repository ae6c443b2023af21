#include <gtest/gtest.h>

#include <QApplication>

#include "workbench/qt_translations.h"

// The workbench tests drive real widgets, so they need one application object for the
// whole run. Without a display they run offscreen; ctest's test discovery starts this
// program without the tests' environment, so the default is set here too.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The toolkit speaks Slovak, as in the workbench.
  InstallSlovakTranslations(app, QApplication::applicationDirPath());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
