// The class menu's handing in: the draft while the program is typed, the submission on F10
// through the outbox, and the server's verdict polled until it comes.
#include <Qsci/qsciscintilla.h>

#include <QTimer>
#include <algorithm>

#include "workbench/class_client.h"
#include "workbench/class_controller.h"
#include "workbench/main_form.h"
#include "workbench/program_text.h"

namespace {

// The draft, without a network, is tried again later.
constexpr int kDraftAgainMs = 30000;
// Sending again after a failed network: soon at first, then less often.
constexpr int kFirstRetryMs = 2000;
constexpr int kLongestRetryMs = 60000;
// Asking for the verdict: the checker usually answers within a moment.
constexpr int kFirstPollMs = 250;
constexpr int kLongestPollMs = 3000;
constexpr int kLongestOfflinePollMs = 15000;

QString WaitingText() {
  return QStringLiteral("⇡ Bez siete: odovzdanie čaká v počítači a odošle sa samo.");
}

QString LoginLostText() {
  return QStringLiteral(
      "Prihlásenie do triedy vypršalo: prihláste sa znova (Trieda → Prihlásiť sa do triedy…). "
      "Odovzdanie počká.");
}

}  // namespace

// ---- The draft: the open class task's program on the server while it is typed ---------------

void TClassController::TextChanged() {
  if (TaskActive() && form_.ProgramFileName() == task_->ProgramPath) draft_->start(draftDelayMs_);
}

void TClassController::SaveDraft() {
  if (!TaskActive() || form_.ProgramFileName() != task_->ProgramPath || form_.ProgramRunning())
    return;
  const QByteArray bytes = EncodeProgramFile(EditorLines(form_.Editor()->text()));
  // The class task's program is kept in its file as it is typed, as the web page keeps it.
  if (form_.Editor()->isModified()) form_.SaveProgram();
  if (bytes == lastDraft_) return;
  const qint64 taskId = task_->Id;
  client_->PutBytes(QStringLiteral("my/tasks/%1/draft").arg(taskId), bytes,
                    [this, bytes, taskId](const TClassReply& reply) {
                      if (reply.Ok()) {
                        lastDraft_ = bytes;
                        // The file matched this draft when it went (it is saved first).
                        const auto saved = ReadDraftSaved(reply.Json);
                        if (saved && files_) files_->SetMatchedServer(taskId, *saved);
                      } else if (reply.Offline() || reply.Status >= 500 || reply.Status == 429) {
                        // The file holds it; the server gets it when it answers again.
                        if (!draft_->isActive()) draft_->start(kDraftAgainMs);
                      }
                    });
}

// ---- Handing in ------------------------------------------------------------------------------

void TClassController::HandIn() {
  if (!TaskActive() || !files_) return;
  // The bytes a save writes; the class program's file is saved too.
  const QByteArray bytes = EncodeProgramFile(EditorLines(form_.Editor()->text()));
  if (form_.ProgramFileName() == task_->ProgramPath && form_.Editor()->isModified())
    form_.SaveProgram();
  TWaitingSubmission submission{files_->Queue(task_->Id, bytes).value_or(QString()), task_->Id,
                                bytes};
  outbox_.push_back(std::move(submission));
  watched_ = 0;
  poll_->stop();
  SetLine(QStringLiteral("Odovzdáva sa…"), "checking");
  Flush();
}

void TClassController::Flush() {
  if (sending_ || !me_ || outbox_.empty()) return;
  retry_->stop();
  sending_ = true;
  const TWaitingSubmission item = outbox_.front();
  client_->PostBytes(
      QStringLiteral("my/tasks/%1/submissions").arg(item.TaskId), item.Program,
      [this, item](const TClassReply& reply) {
        sending_ = false;
        const bool current = TaskActive() && task_->Id == item.TaskId;
        if (reply.Offline() || reply.Status >= 500 || reply.Status == 429) {
          if (current) SetLine(WaitingText(), "waiting");
          if (!offlineSaid_) {
            form_.AddMessage(reply.Message +
                             QStringLiteral(" Odovzdanie čaká v počítači a odošle sa samo."));
          }
          offlineSaid_ = true;
          RetryLater();
          return;
        }
        if (reply.Status == 401) {
          if (current) SetLine(LoginLostText(), "waiting");
          form_.AddMessage(LoginLostText());
          LoginLost();
          return;
        }
        // Stored, or refused for good (a closed task, past the deadline, too long): either
        // way this submission leaves the outbox; the text stays in the editor and its file.
        if (!outbox_.empty() && outbox_.front().Path == item.Path &&
            outbox_.front().Program == item.Program)
          outbox_.pop_front();
        if (!item.Path.isEmpty()) TClassFiles::Drop(item);
        offlineSaid_ = false;
        retryMs_ = 0;
        if (reply.Ok()) {
          const auto stored = ReadSubmission(reply.Json);
          if (current && stored) Watch(item.TaskId, stored->Id);
        } else {
          if (current) SetLine(reply.Message, "failed");
          form_.AddMessage(reply.Message);
        }
        Flush();
      });
}

void TClassController::RetryLater() {
  retryMs_ = retryMs_ == 0 ? kFirstRetryMs : std::min(retryMs_ * 2, kLongestRetryMs);
  retry_->start(retryMs_);
}

void TClassController::Watch(qint64 taskId, qint64 submissionId) {
  SetLine(QStringLiteral("Odovzdané; server kontroluje…"), "checking");
  watchedTask_ = taskId;
  watched_ = submissionId;
  pollMs_ = kFirstPollMs;
  poll_->start(pollMs_);
}

void TClassController::Poll() {
  if (!me_ || watched_ == 0) return;
  const qint64 id = watched_;
  client_->Get(QStringLiteral("my/tasks/%1/submissions").arg(watchedTask_),
               [this, id](const TClassReply& reply) {
                 if (watched_ != id) return;  // a newer submission is watched now
                 const auto list = reply.Ok() ? ReadSubmissions(reply.Json) : std::nullopt;
                 if (list) {
                   for (const TClassSubmission& s : *list) {
                     if (s.Id != id || !s.Verdict) continue;
                     watched_ = 0;
                     if (TaskActive() && task_->Id == s.TaskId) {
                       SetLine(VerdictLine(s.Verdict),
                               s.Verdict->Status == "solved" ? "solved" : "failed");
                       form_.AddMessage(VerdictLine(s.Verdict));
                     }
                     return;
                   }
                 }
                 if (reply.Status == 401 || reply.Status == 404) {
                   watched_ = 0;
                   return;
                 }
                 const int longest = reply.Offline() ? kLongestOfflinePollMs : kLongestPollMs;
                 pollMs_ = std::min(pollMs_ * 3 / 2, longest);
                 poll_->start(pollMs_);
               });
}
