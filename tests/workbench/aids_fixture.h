#pragma once

// The editor aids' desktop seams taken over for a test: dialogs are answered by a
// function of the test, beeps and error boxes are counted, nothing is launched.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <ostream>

#include "workbench/editor_aids_platform.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

class AidsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EditorAidsPlatform::SetExecDialog([this](QDialog& dialog) {
      ++DialogsShown;
      if (!Answer) {
        ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
        return static_cast<int>(QDialog::Rejected);
      }
      return Answer(dialog);
    });
    EditorAidsPlatform::SetBeep([this] { ++Beeps; });
    EditorAidsPlatform::SetShowError([this](QWidget*, const QString& text) { Errors << text; });
    EditorAidsPlatform::SetOpenUrl([this](const QUrl& url) {
      Opened << url;
      return true;
    });
  }
  void TearDown() override {
    EditorAidsPlatform::SetExecDialog({});
    EditorAidsPlatform::SetBeep({});
    EditorAidsPlatform::SetShowError({});
    EditorAidsPlatform::SetOpenUrl({});
  }

  // The folder of the test executable, where the build copies the resources.
  static QString AppDir() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

  // Answers the next dialogs: fills them in and returns the result they close with.
  std::function<int(QDialog&)> Answer;
  int DialogsShown = 0;
  int Beeps = 0;
  QStringList Errors;
  QList<QUrl> Opened;
};
