// What the class menu keeps on disk, under the user's data folder: each class task's files
// (as the task menu opens a task from a folder), the pupil's program for it, and the
// submissions that wait for the network. Never the session or its token.
//
//   ROOT/SERVER/CLASS-PUPIL/TASK/uloha/…       the task's files as the server sent them
//   ROOT/SERVER/CLASS-PUPIL/TASK/NAME.zpp      the pupil's program
//   ROOT/SERVER/CLASS-PUPIL/odovzdania/TASK-TIME.zpp   a submission not yet stored
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

#include "workbench/class_answers.h"

// The user's data folder for class work (~/.local/share/zubal/trieda/).
QString DefaultClassFolder();

struct TWaitingSubmission {
  QString Path;
  qint64 TaskId = 0;
  QByteArray Program;
};

class TClassFiles {
 public:
  // root: where every server's folder goes; server: the API's base; the pupil's ids.
  TClassFiles(const QString& root, const QUrl& server, qint64 classId, qint64 pupilId);

  // Writes a task's files into its folder, replacing what an earlier version left there;
  // the path of its main file, or nullopt when the disk refused (error says so).
  std::optional<QString> WriteTask(qint64 taskId, const TClassTaskFiles& task, QString* error);
  // Where the pupil's program for the task is kept (named after the task).
  QString ProgramPath(qint64 taskId, const QString& taskName) const;
  // Where a version of the program not taken on opening is put aside.
  QString OtherPath(qint64 taskId, const QString& taskName) const;
  // The server's time of the version the program's file last matched.
  std::optional<qint64> MatchedServer(qint64 taskId) const;
  void SetMatchedServer(qint64 taskId, qint64 time);

  // The outbox: a submission stays in a file until the server has stored it.
  std::optional<QString> Queue(qint64 taskId, const QByteArray& program);
  std::vector<TWaitingSubmission> Waiting() const;  // oldest first
  static void Drop(const TWaitingSubmission& submission);

 private:
  QDir TaskDir(qint64 taskId) const;
  QDir pupilDir_;
};
