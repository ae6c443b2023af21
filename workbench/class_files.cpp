#include "workbench/class_files.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "workbench/file_replace.h"

namespace {

// A name made of what every file system takes: the server's host and port, a task's name.
QString SafeName(const QString& text, const QString& fallback) {
  QString name = text;
  name.replace(QRegularExpression(QStringLiteral("[^\\w .-]+"),
                                  QRegularExpression::UseUnicodePropertiesOption),
               QStringLiteral("_"));
  name = name.trimmed().left(60);
  while (name.startsWith('.')) name.remove(0, 1);
  return name.isEmpty() ? fallback : name;
}

}  // namespace

QString DefaultClassFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/zubal/trieda");
}

TClassFiles::TClassFiles(const QString& root, const QUrl& server, qint64 classId, qint64 pupilId) {
  const QString host = SafeName(
      server.host() + '_' + QString::number(server.port(server.scheme() == "https" ? 443 : 80)),
      QStringLiteral("server"));
  pupilDir_ =
      QDir(root + '/' + host + '/' + QString::number(classId) + '-' + QString::number(pupilId));
}

QDir TClassFiles::TaskDir(qint64 taskId) const {
  return QDir(pupilDir_.filePath(QString::number(taskId)));
}

std::optional<QString> TClassFiles::WriteTask(qint64 taskId, const TClassTaskFiles& task,
                                              QString* error) {
  QDir folder(TaskDir(taskId).filePath(QStringLiteral("uloha")));
  // Files of an earlier version would be read as part of this one.
  const bool cleared = !folder.exists() || folder.removeRecursively();
  if (!cleared || !folder.mkpath(".")) {
    *error = QStringLiteral("Nedá sa zapisovať do priečinka %1")
                 .arg(QDir::toNativeSeparators(TaskDir(taskId).path()));
    return std::nullopt;
  }
  for (const TClassFile& file : task.Files) {
    // The names were checked when the answer was read; checked again where they are used.
    if (!IsPlainFileName(file.Name) ||
        !ReplaceFileContents(folder.filePath(file.Name), file.Data)) {
      *error = QStringLiteral("Nedá sa zapisovať do súboru %1")
                   .arg(QDir::toNativeSeparators(folder.filePath(file.Name)));
      return std::nullopt;
    }
  }
  return folder.filePath(task.MainFile);
}

QString TClassFiles::ProgramPath(qint64 taskId, const QString& taskName) const {
  return TaskDir(taskId).filePath(SafeName(taskName, QStringLiteral("program")) + ".zpp");
}

QString TClassFiles::OtherPath(qint64 taskId, const QString& taskName) const {
  return TaskDir(taskId).filePath(SafeName(taskName, QStringLiteral("program")) +
                                  QStringLiteral(" - iná verzia.zpp"));
}

std::optional<qint64> TClassFiles::MatchedServer(qint64 taskId) const {
  QFile file(TaskDir(taskId).filePath(QStringLiteral("server-cas")));
  if (file.size() > 32 || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  bool ok = false;
  const qint64 time = file.readAll().trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(time) : std::nullopt;
}

void TClassFiles::SetMatchedServer(qint64 taskId, qint64 time) {
  // Lost, it only makes the next opening compare the clocks.
  ReplaceFileContents(TaskDir(taskId).filePath(QStringLiteral("server-cas")),
                      QByteArray::number(time));
}

std::optional<QString> TClassFiles::Queue(qint64 taskId, const QByteArray& program) {
  QDir outbox(pupilDir_.filePath(QStringLiteral("odovzdania")));
  if (!outbox.mkpath(".")) return std::nullopt;
  // The time in the name keeps the order; a second one in the same millisecond waits its turn.
  qint64 now = QDateTime::currentMSecsSinceEpoch();
  QString path;
  do {
    path = outbox.filePath(QStringLiteral("%1-%2.zpp").arg(taskId).arg(now++, 15, 10, QChar('0')));
  } while (QFile::exists(path));
  if (!ReplaceFileContents(path, program)) return std::nullopt;
  return path;
}

std::vector<TWaitingSubmission> TClassFiles::Waiting() const {
  const QDir outbox(pupilDir_.filePath(QStringLiteral("odovzdania")));
  std::vector<std::pair<QString, TWaitingSubmission>> found;
  static const QRegularExpression kName(QStringLiteral("^(\\d{1,15})-(\\d{15})\\.zpp$"));
  for (const QString& name : outbox.entryList(QDir::Files)) {
    const auto match = kName.match(name);
    if (!match.hasMatch()) continue;
    QFile file(outbox.filePath(name));
    // Far beyond any program: not one of ours (the server refuses what it finds too long).
    if (file.size() > (1 << 20) || !file.open(QIODevice::ReadOnly)) continue;
    found.push_back(
        {match.captured(2), {file.fileName(), match.captured(1).toLongLong(), file.readAll()}});
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TWaitingSubmission> list;
  for (auto& [time, submission] : found) list.push_back(std::move(submission));
  return list;
}

void TClassFiles::Drop(const TWaitingSubmission& submission) {
  QFile::remove(submission.Path);
}
