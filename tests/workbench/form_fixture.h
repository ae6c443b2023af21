#pragma once

// A main window whose message boxes and file dialogs are answered from a script, and
// whose run state and room loading tests can set and observe.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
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

class TTestForm : public TForm1 {
 public:
  explicit TTestForm(TScriptedDialogs* dialogs) : TForm1(std::unique_ptr<TDialogs>(dialogs)) {}

  bool Running = false;
  QStringList RoomsLoaded;

 protected:
  bool ProgramRunning() const override { return Running; }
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
