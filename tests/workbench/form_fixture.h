#pragma once

// A main window whose dialogs are answered from a script, and whose run state and room
// loading tests can set and observe.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <vector>

#include "tests/workbench/qt_printers.h"
#include "tests/workbench/scripted_dialogs.h"
#include "workbench/main_form.h"
#include "workbench/room_pane.h"
#include "workbench/run_controller.h"

// A folder standing in for the executable's: the resources (pictures, beep, tips,
// licence, templates, manual) copied from beside the test binary, and a settings file
// of its own, so no test reads or writes the build's zubal.ini.
class TTestAppDir {
 public:
  TTestAppDir() {
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const char* folder : {"imgs", "help"}) {
      QDir(Dir.path()).mkpath(folder);
      const QDir from(bin.filePath(folder));
      for (const QString& name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), Dir.filePath(QString(folder) + "/" + name));
    }
    for (const char* name : {"pip.wav", "tips.txt", "licence.txt", "zubalpp.dci"})
      QFile::copy(bin.filePath(name), Dir.filePath(name));
  }
  QString Path() const { return Dir.path() + "/"; }
  QString File(const QString& name) const { return Dir.filePath(name); }

 private:
  QTemporaryDir Dir;
};

// Holds a form's own AppDir; a base of TTestForm so it is made before the window and
// removed after it (the window writes its settings file there on the way out).
struct TOwnAppDir {
  std::unique_ptr<TTestAppDir> OwnDir;
};

class TTestForm : private TOwnAppDir, public TForm1 {
 public:
  // A fresh AppDir of its own: no test sees the settings another one left.
  explicit TTestForm(TScriptedDialogs* dialogs)
      : TOwnAppDir{std::make_unique<TTestAppDir>()},
        TForm1(std::unique_ptr<TDialogs>(dialogs), OwnDir->Path()) {
    NoTipsAtFirstShow();
  }
  TTestForm(TScriptedDialogs* dialogs, const QString& appDir)
      : TForm1(std::unique_ptr<TDialogs>(dialogs), appDir) {
    NoTipsAtFirstShow();
  }

  bool Running = false;
  QStringList RoomsLoaded;

 protected:
  bool ProgramRunning() const override { return Running; }
  void LoadRoomOfProgram(const QString& roomPath) override { RoomsLoaded << roomPath; }

 private:
  // A test that shows the window wants it, not the tips over it; the tips at the first
  // show are tested on a plain TForm1.
  void NoTipsAtFirstShow() { SetShowTips("FALSE"); }
};

class FormTest : public ::testing::Test {
 protected:
  FormTest() : Dialogs(new TScriptedDialogs), Form(std::make_unique<TTestForm>(Dialogs)) {}
  ~FormTest() override {
    // Whatever a test left in the editor, the window must not ask on its way out.
    Form->Editor()->setModified(false);
  }

  TScriptedDialogs* Dialogs;  // owned by Form
  std::unique_ptr<TTestForm> Form;
};
