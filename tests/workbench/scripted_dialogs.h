#pragma once

// The one seam through which tests answer the workbench: every message box, file
// dialog and modal dialog, the beep and the web browser go to a TScriptedDialogs, which
// records them and answers from what the test queued.

#include <gtest/gtest.h>

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <vector>

#include "workbench/dialogs.h"

struct TDialogCall {
  QString Kind;  // "Confirm", "Warning", "Error", "Open", "Save"
  QString Text;  // the box's text, or the file dialog's title
  QString Filter;
  friend bool operator==(const TDialogCall&, const TDialogCall&) = default;
};

class TScriptedDialogs : public TDialogs {
 public:
  // Message boxes and file dialogs, in order.
  std::deque<TAnswer> Answers;
  std::deque<QString> FileNames;  // an empty name answers as a cancelled dialog
  std::vector<TDialogCall> Calls;
  // The workbench's own dialogs: Answer fills in the dialog it is given (as a person
  // would, clicking its buttons or setting its fields) and returns the result the
  // dialog closes with. Shown lists the titles of the dialogs shown.
  std::function<int(QDialog&)> Answer;
  QStringList Shown;
  int Beeps = 0;
  QList<QUrl> Opened;
  bool OpenUrlSucceeds = true;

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
  int Exec(QDialog& dialog) override {
    Shown << dialog.windowTitle();
    if (!Answer) {
      ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
      return QDialog::Rejected;
    }
    return Answer(dialog);
  }
  void Beep() override { ++Beeps; }
  bool OpenUrl(const QUrl& url) override {
    Opened << url;
    return OpenUrlSucceeds;
  }

  QStringList Kinds() const {
    QStringList kinds;
    for (const auto& call : Calls) kinds << call.Kind;
    return kinds;
  }
  // The texts of the error boxes shown.
  QStringList Errors() const {
    QStringList texts;
    for (const auto& call : Calls)
      if (call.Kind == "Error") texts << call.Text;
    return texts;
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
