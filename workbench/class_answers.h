// The class server's answers read into plain values. Every answer is treated as hostile:
// a field of the wrong JSON type, an id that is no positive whole number, a list or a text
// beyond its bound, or a file name that is not a plain name makes the whole answer
// unreadable (nullopt), never a crash or a file written outside its folder.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Who is logged in (GET /api/me).
struct TClassMe {
  qint64 Id = 0;
  qint64 ClassId = 0;
  QString Name;
  QString Csrf;
};

struct TClassVerdict {
  QString Status;  // solved, not_solved, compile_errors, …
  qint64 RoomsSolved = 0;
  qint64 RoomsTotal = 0;
  QString FirstMessage;
};

struct TClassSubmission {
  qint64 Id = 0;
  qint64 TaskId = 0;
  qint64 Created = 0;                    // milliseconds since 1970, by the server's clock
  std::optional<TClassVerdict> Verdict;  // none while the check waits
};

// One open task of the pupil's class.
struct TClassTask {
  qint64 Id = 0;
  QString Name;
  std::optional<qint64> Deadline;  // milliseconds since 1970, UTC
};

struct TClassFile {
  QString Name;  // a plain name: no folder, no "..", no control character
  QByteArray Data;
};

// A task with its files (GET /api/my/tasks/{id}). MainFile is one of Files: the .zul, or a
// task package .zulp alone.
struct TClassTaskFiles {
  QString Name;
  QString MainFile;
  std::vector<TClassFile> Files;
};

std::optional<QStringList> ReadJoinNames(const QJsonDocument& answer);
// The token of a join's answer.
std::optional<QString> ReadCsrf(const QJsonDocument& answer);
std::optional<TClassMe> ReadPupil(const QJsonDocument& answer);
std::optional<std::vector<TClassTask>> ReadClassTasks(const QJsonDocument& answer);
std::optional<TClassTaskFiles> ReadTaskFiles(const QJsonDocument& answer);
std::optional<std::vector<TClassSubmission>> ReadSubmissions(const QJsonDocument& answer);
std::optional<TClassSubmission> ReadSubmission(const QJsonDocument& answer);
// The program's bytes as stored (GET /api/submissions/{id}).
std::optional<QByteArray> ReadProgramBytes(const QJsonDocument& answer);

// The pupil's draft of a task (GET /api/my/tasks/{id}/draft): what he was typing, and when
// the server kept it (milliseconds since 1970, UTC).
struct TClassDraft {
  QByteArray Program;
  qint64 Saved = 0;
};
std::optional<TClassDraft> ReadDraft(const QJsonDocument& answer);
// When the server kept a draft (the answer of PUT /api/my/tasks/{id}/draft).
std::optional<qint64> ReadDraftSaved(const QJsonDocument& answer);

// A name a file may be written under inside a folder of ours.
bool IsPlainFileName(const QString& name);

// "splnená", "nesplnená", … for a verdict's status.
QString VerdictText(const QString& status);
// The server's verdict as one line: "Server: nesplnená · miestnosti 1 z 2 · …".
QString VerdictLine(const std::optional<TClassVerdict>& verdict);
// The pupil's own state in a task from his submissions, newest first:
// "neodovzdaná", "kontroluje sa", "splnená (pokusov: 2)", "nesplnená (pokusov: 1)".
QString OwnTaskState(const std::vector<TClassSubmission>& submissions);
