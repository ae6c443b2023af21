#pragma once

// A main window whose message boxes and file dialogs are answered from a script, and
// whose run state and room loading tests can set and observe.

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
#include "workbench/dialogs.h"
#include "workbench/main_form.h"

struct TDialogCall {
  QString Kind;  // "Confirm", "Warning", "Error", "Open", "Save"
  QString Text;  // the box's text, or the file dialog's title
  QString Filter;
  friend bool operator==(const TDialogCall&, const TDialogCall&) = default;
};

class TScriptedDialogs : public TDialogs {
 public:
  std::deque<TAnswer> Answers;
  std::deque<QString> FileNames;  // an empty name answers as a cancelled dialog
  std::vector<TDialogCall> Calls;

  TAnswer Confirm(QWidget*, const QString& text) override {
    Calls.push_back({"Confirm", text, {}});
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return TAnswer::Cancel;
    }
    const TAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  void Warning(QWidget*, const QString& text) override { Calls.push_back({"Warning", text, {}}); }
  void Error(QWidget*, const QString& text) override { Calls.push_back({"Error", text, {}}); }
  QString OpenFileName(QWidget*, const TFileDialogSetup& setup) override {
    return Name("Open", setup);
  }
  QString SaveFileName(QWidget*, const TFileDialogSetup& setup) override {
    return Name("Save", setup);
  }

  QStringList Kinds() const {
    QStringList kinds;
    for (const auto& call : Calls) kinds << call.Kind;
    return kinds;
  }

 private:
  QString Name(const char* kind, const TFileDialogSetup& setup) {
    Calls.push_back({kind, setup.Title, setup.Filter});
    if (FileNames.empty()) {
      ADD_FAILURE() << "unexpected file dialog " << kind;
      return {};
    }
    const QString name = FileNames.front();
    FileNames.pop_front();
    return name;
  }
};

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
        TForm1(std::unique_ptr<TDialogs>(dialogs), OwnDir->Path()) {}
  TTestForm(TScriptedDialogs* dialogs, const QString& appDir)
      : TForm1(std::unique_ptr<TDialogs>(dialogs), appDir) {}

  bool Running = false;
  QStringList RoomsLoaded;
  int TipsAtStart = 0;  // how often the first show asked for the tips

 protected:
  bool ProgramRunning() const override { return Running; }
  // Counted instead of shown: a modal dialog would wait for a person.
  void ShowTipsAtStart() override { ++TipsAtStart; }
  void LoadRoomOfProgram(const QString& roomPath) override { RoomsLoaded << roomPath; }
};

class FormTest : public ::testing::Test {
 protected:
  FormTest() : Dialogs(new TScriptedDialogs), Form(std::make_unique<TTestForm>(Dialogs)) {}
  ~FormTest() override {
    // Whatever a test left in the editor, the window must not ask on its way out.
    Form->Editor->setModified(false);
  }

  TScriptedDialogs* Dialogs;  // owned by Form
  std::unique_ptr<TTestForm> Form;
};
