#pragma once

// The editor aids on their own: their dialogs are answered by a function of the test,
// beeps and error boxes are counted, nothing is launched.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <ostream>

#include "tests/workbench/scripted_dialogs.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

class AidsFixture : public ::testing::Test {
 protected:
  // The folder of the test executable, where the build copies the resources.
  static QString AppDir() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

  // Answers the aids' dialogs and records their error boxes, beeps and web pages.
  TScriptedDialogs Dialogs;
};
