// Pictures of the settings dialog, the new-room dialog and the program browser for the
// documentation. They are taken only when ZUBAL_SCREENSHOT_DIR names a folder, under a
// real display server (Xvfb), with the platform plugin xcb and the filter 'Screenshot*':
//   ZUBAL_SCREENSHOT_DIR=docs xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb
//   build/bin/workbench_tests --gtest_filter='Screenshot*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "language/parser.h"
#include "workbench/dialogs.h"
#include "workbench/dlgNewRoom.h"
#include "workbench/dlgSettings.h"
#include "workbench/program_browser.h"

namespace {

QString ScreenshotDir() {
  return qEnvironmentVariable("ZUBAL_SCREENSHOT_DIR");
}

void Save(QWidget& widget, const QString& name) {
  widget.show();
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  const QString path = QDir(ScreenshotDir()).filePath(name);
  ASSERT_TRUE(widget.grab().save(path)) << path.toStdString();
}

TQtDialogs Desktop;

#define SKIP_WITHOUT_SCREENSHOT_DIR() \
  if (ScreenshotDir().isEmpty()) GTEST_SKIP() << "ZUBAL_SCREENSHOT_DIR is not set"

TEST(Screenshot, SettingsDialog) {
  SKIP_WITHOUT_SCREENSHOT_DIR();
  TSettingsDlg dlg(Desktop);
  dlg.Fill(1200);
  Save(dlg, "settings-dialog.png");
}

TEST(Screenshot, NewRoomDialog) {
  SKIP_WITHOUT_SCREENSHOT_DIR();
  TNewRoomDlg dlg(Desktop);
  dlg.Fill(5, 10, 6);
  Save(dlg, "new-room-dialog.png");
}

TEST(Screenshot, Browser) {
  SKIP_WITHOUT_SCREENSHOT_DIR();
  const std::string program =
      "PRIKAZ STVOREC\r\n"
      "  PRIKAZ STRANA\r\n"
      "    OPAKUJ 3 KRAT KROK *OPAKUJ\r\n"
      "  *PRIKAZ\r\n"
      "  OPAKUJ 4 KRAT STRANA VPRAVO *OPAKUJ\r\n"
      "*PRIKAZ\r\n"
      "PODMIENKA VOLNO\r\n"
      "  AK JE STENA TAK NEPRAVDA INAK PRAVDA *AK\r\n"
      "*PODMIENKA\r\n"
      "KYM JE VOLNO ROB\r\n"
      "  POLOZ\r\n"
      "  KROK\r\n"
      "*KYM\r\n"
      "STVOREC\r\n"
      "OZNAC\r\n";
  QTreeWidget tree;
  TProgramBrowser browser(tree);
  TZubal_Parser parser(nullptr, nullptr, [](int, int, const std::string&) {});
  ASSERT_TRUE(browser.Refresh(parser, program, false));
  tree.expandAll();
  tree.topLevelItem(0)->setExpanded(false);
  tree.resize(260, 470);
  Save(tree, "browser.png");
}

}  // namespace
