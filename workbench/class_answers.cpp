/*
 * Turns the class server's JSON answers into the plain structs of the header. An answer yields
 * nullopt as soon as any field has the wrong type, a number is not a whole value in range, or a
 * list, text or file exceeds its bound. Small helpers (Whole, Id, Text, Submission) do the
 * per-field checks and each Read function is built from them, so all limits sit in the constants
 * at the top. The task reader also decodes base64 and checks every file name with IsPlainFileName.
 * The last three functions turn verdicts and submission lists into the Slovak lines the pupil
 * sees.
 */
#include "workbench/class_answers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

namespace {

// Bounds well above what a lesson holds, so only a broken or hostile server reaches them.
constexpr qsizetype kMostNames = 1000;
constexpr qsizetype kMostTasks = 1000;
constexpr qsizetype kMostSubmissions = 10000;
constexpr qsizetype kMostFiles = 64;
constexpr qsizetype kLongestName = 200;
constexpr qsizetype kLongestText = 2000;
constexpr qsizetype kLongestFileName = 100;  // bytes, as the server's own rule
// 4 << 20 is 4,194,304 bytes, the bound on the decoded data of all files of one task taken
// together.
constexpr qsizetype kMostFileBytes = 4 << 20;
// A double holds every integer up to 2^53 exactly. Larger values could already be rounded, so they
// are refused rather than cast to a wrong qint64.
constexpr double kLargestId = 9007199254740992.0;  // 2^53: beyond it JSON numbers are not exact

std::optional<qint64> Whole(const QJsonValue& value, double least) {
  if (!value.isDouble()) return std::nullopt;
  const double d = value.toDouble();
  if (!std::isfinite(d) || d != std::floor(d) || d < least || d > kLargestId) return std::nullopt;
  return static_cast<qint64>(d);
}

// Ids must be at least 1, so 0 and negatives are refused. Times go through Whole with least 0, so
// they may be 0.
std::optional<qint64> Id(const QJsonObject& object, const char* key) {
  return Whole(object.value(key), 1);
}

// The length is counted in QString's UTF-16 units, not in bytes. A missing key gives an undefined
// value, which fails isString.
std::optional<QString> Text(const QJsonValue& value, qsizetype longest) {
  if (!value.isString() || value.toString().size() > longest) return std::nullopt;
  return value.toString();
}

// id, taskId and created are required for every submission.
std::optional<TClassSubmission> Submission(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  TClassSubmission s;
  const auto id = Id(object, "id");
  const auto task = Id(object, "taskId");
  const auto created = Whole(object.value("created"), 0);
  if (!id || !task || !created) return std::nullopt;
  s.Id = *id;
  s.TaskId = *task;
  s.Created = *created;
  const QJsonValue verdict = object.value("verdict");
  // A null or absent verdict means the check is still waiting, and the submission is returned
  // without Verdict. A verdict of any other non-object type refuses the whole submission.
  if (verdict.isNull() || verdict.isUndefined()) return s;
  if (!verdict.isObject()) return std::nullopt;
  const QJsonObject v = verdict.toObject();
  const auto status = Text(v.value("status"), 40);
  const auto solved = Whole(v.value("roomsSolved"), 0);
  const auto total = Whole(v.value("roomsTotal"), 0);
  if (!status || !solved || !total) return std::nullopt;
  // FirstMessage starts empty and stays empty when the key is absent or null.
  TClassVerdict read{*status, *solved, *total, {}};
  const QJsonValue first = v.value("firstMessage");
  if (!first.isNull() && !first.isUndefined()) {
    if (!first.isString()) return std::nullopt;
    // Unlike the other texts, an overlong message is cut to kLongestText rather than refused, so a
    // long first message still yields a verdict.
    read.FirstMessage = first.toString().left(kLongestText);
  }
  s.Verdict = read;
  return s;
}

}  // namespace

// Refuses an empty name, "." and "..", and a name over 100 UTF-8 bytes; fifty two-byte letters
// already reach 100. Also refuses slash, backslash, colon, control characters and DEL, and,
// through the trimmed comparison, leading or trailing whitespace.
bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == "." || name == ".." || name.toUtf8().size() > kLongestFileName)
    return false;
  for (const QChar c : name) {
    if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
      return false;
  }
  return name.trimmed() == name;
}

std::optional<QStringList> ReadJoinNames(const QJsonDocument& answer) {
  const QJsonValue pupils = answer.object().value("pupils");
  // The count is checked before the loop, so an oversized array is refused without building the
  // list.
  if (!pupils.isArray() || pupils.toArray().size() > kMostNames) return std::nullopt;
  QStringList names;
  for (const QJsonValue& value : pupils.toArray()) {
    const auto name = Text(value, kLongestName);
    if (!name) return std::nullopt;
    names << *name;
  }
  return names;
}

std::optional<QString> ReadCsrf(const QJsonDocument& answer) {
  return Text(answer.object().value("csrf"), kLongestName);
}

std::optional<TClassMe> ReadPupil(const QJsonDocument& answer) {
  const QJsonObject object = answer.object();
  // The role must be exactly the JSON string "pupil"; any other role, or a missing role, is
  // refused.
  if (object.value("role") != QJsonValue("pupil")) return std::nullopt;
  const auto id = Id(object, "id");
  const auto classId = Id(object, "classId");
  const auto name = Text(object.value("name"), kLongestName);
  const auto csrf = Text(object.value("csrf"), kLongestName);
  if (!id || !classId || !name || !csrf) return std::nullopt;
  return TClassMe{*id, *classId, *name, *csrf};
}

std::optional<std::vector<TClassTask>> ReadClassTasks(const QJsonDocument& answer) {
  // The answer must be a top-level JSON array, not an object holding a list.
  if (!answer.isArray() || answer.array().size() > kMostTasks) return std::nullopt;
  std::vector<TClassTask> tasks;
  for (const QJsonValue& value : answer.array()) {
    const QJsonObject object = value.toObject();
    const auto id = Id(object, "id");
    const auto name = Text(object.value("name"), kLongestName);
    // toObject on a non-object gives an empty object, so Id and Text already fail for it; isObject
    // states the refusal directly.
    if (!value.isObject() || !id || !name) return std::nullopt;
    TClassTask task{*id, *name, std::nullopt};
    // A missing assignment or deadline reads as undefined through the empty objects and leaves
    // Deadline empty. A deadline that is present but not a whole non-negative number refuses the
    // whole list.
    const QJsonValue deadline = object.value("assignment").toObject().value("deadline");
    if (!deadline.isNull() && !deadline.isUndefined()) {
      task.Deadline = Whole(deadline, 0);
      if (!task.Deadline) return std::nullopt;
    }
    tasks.push_back(task);
  }
  return tasks;
}

std::optional<TClassTaskFiles> ReadTaskFiles(const QJsonDocument& answer) {
  const QJsonObject object = answer.object();
  const auto name = Text(object.value("name"), kLongestName);
  // The main file's name is bounded here; it is checked as a plain name only through having to
  // equal one of the files below.
  const auto main = Text(object.value("mainFile"), kLongestFileName);
  const QJsonValue files = object.value("files");
  if (!name || !main || !files.isArray() || files.toArray().size() > kMostFiles)
    return std::nullopt;
  TClassTaskFiles task{*name, *main, {}};
  qsizetype bytes = 0;
  bool mainThere = false;
  for (const QJsonValue& value : files.toArray()) {
    const QJsonObject file = value.toObject();
    const auto fileName = Text(file.value("name"), kLongestFileName);
    // Base64 grows data by 4/3, and 4 more covers padding. The text bound is therefore about 5.6
    // million characters; the decoded total is bounded separately below.
    const auto data = Text(file.value("data"), kMostFileBytes * 4 / 3 + 4);
    if (!value.isObject() || !fileName || !data || !IsPlainFileName(*fileName)) return std::nullopt;
    for (const TClassFile& other : task.Files) {
      // Duplicate names are refused even when they differ only in letter case, for example "A.zul"
      // and "a.zul".
      if (other.Name.compare(*fileName, Qt::CaseInsensitive) == 0) return std::nullopt;
    }
    // toLatin1 turns any character outside Latin-1 into '?', which is not a base64 character, so
    // the aborting decode then fails.
    const auto decoded =
        QByteArray::fromBase64Encoding(data->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    // bytes sums the decoded sizes of all files so far. The check after each file stops reading as
    // soon as the total passes 4 MiB.
    bytes += decoded.decoded.size();
    if (bytes > kMostFileBytes) return std::nullopt;
    // The main file must equal a file's name exactly, case included, although duplicates are
    // detected without regard to case.
    mainThere = mainThere || *fileName == *main;
    task.Files.push_back({*fileName, decoded.decoded});
  }
  // A main file is accepted only when it ends in .zul or .zulp, in any letter case.
  const bool taskFile =
      main->endsWith(".zul", Qt::CaseInsensitive) || main->endsWith(".zulp", Qt::CaseInsensitive);
  if (!mainThere || !taskFile) return std::nullopt;
  return task;
}

std::optional<std::vector<TClassSubmission>> ReadSubmissions(const QJsonDocument& answer) {
  // As with tasks, the answer must be a top-level array. One unreadable submission refuses the
  // whole list.
  if (!answer.isArray() || answer.array().size() > kMostSubmissions) return std::nullopt;
  std::vector<TClassSubmission> list;
  for (const QJsonValue& value : answer.array()) {
    auto s = Submission(value);
    if (!s) return std::nullopt;
    list.push_back(*s);
  }
  return list;
}

std::optional<TClassSubmission> ReadSubmission(const QJsonDocument& answer) {
  return Submission(answer.object());
}

std::optional<QByteArray> ReadProgramBytes(const QJsonDocument& answer) {
  // A program is at most 64 KB on the server.
  const auto data = Text(answer.object().value("programBase64"), 96 * 1024);
  if (!data) return std::nullopt;
  const auto decoded =
      QByteArray::fromBase64Encoding(data->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return decoded.decoded;
}

std::optional<TClassDraft> ReadDraft(const QJsonDocument& answer) {
  const auto program = ReadProgramBytes(answer);
  // A draft needs both a decodable program and a whole, non-negative saved time; either missing
  // refuses it.
  const auto saved = Whole(answer.object().value("saved"), 0);
  if (!program || !saved) return std::nullopt;
  return TClassDraft{*program, *saved};
}

std::optional<qint64> ReadDraftSaved(const QJsonDocument& answer) {
  return Whole(answer.object().value("saved"), 0);
}

// A status code not in the table comes back unchanged, so an unknown status is still shown.
QString VerdictText(const QString& status) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"solved", "splnená"},
      {"not_solved", "nesplnená"},
      {"compile_errors", "chyby v programe"},
      {"no_library", "chýba knižnica"},
      {"time_limit", "kontrola trvala príliš dlho"},
      {"check_failed", "kontrola zlyhala"},
  };
  for (const auto& [code, text] : kTexts) {
    if (status == QLatin1String(code)) return QString::fromUtf8(text);
  }
  return status;
}

QString VerdictLine(const std::optional<TClassVerdict>& verdict) {
  // No verdict means the server's check has not finished.
  if (!verdict) return QStringLiteral("Server: kontroluje sa…");
  QString line = QStringLiteral("Server: ") + VerdictText(verdict->Status);
  // The rooms part appears only when the server counted rooms. A verdict with 0 rooms in total
  // shows no "0 z 0".
  if (verdict->RoomsTotal > 0)
    line +=
        QStringLiteral(" · miestnosti %1 z %2").arg(verdict->RoomsSolved).arg(verdict->RoomsTotal);
  // The first message is left out for a solved verdict and when it is empty.
  if (verdict->Status != "solved" && !verdict->FirstMessage.isEmpty())
    line += QStringLiteral(" · ") + verdict->FirstMessage;
  return line;
}

// tries counts every submission. Any solved one wins, even an older one. Example: three
// submissions, the front one still without a verdict and an older one solved, gives "splnená
// (pokusov: 3)".
QString OwnTaskState(const std::vector<TClassSubmission>& submissions) {
  if (submissions.empty()) return QStringLiteral("neodovzdaná");
  const auto tries = static_cast<qsizetype>(submissions.size());
  for (const TClassSubmission& s : submissions) {
    if (s.Verdict && s.Verdict->Status == "solved")
      return QStringLiteral("splnená (pokusov: %1)").arg(tries);
  }
  // With no solved submission, only the front element decides between waiting and not solved; the
  // header calls the front element the newest.
  if (!submissions.front().Verdict) return QStringLiteral("kontroluje sa");
  return QStringLiteral("nesplnená (pokusov: %1)").arg(tries);
}
