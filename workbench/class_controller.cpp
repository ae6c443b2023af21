/*
 * Connects the workbench window to the class server: joining a class, listing and opening its
 * tasks, and fetching the pupil's newest program for the open task. It owns a TClassClient, the
 * pupil's TClassFiles, a queue of waiting submissions and three single-shot timers for retry,
 * polling and drafts. Control passes through nested asynchronous callbacks: AskNames and Join lead
 * to JoinedAs, which rebuilds the queue and opens the task list; OpenTask leads on to
 * TaskFilesCame, ProgramFromServer, ChooseProgram and LoadProgram. Callbacks check me_ or task_
 * again, since the pupil may have logged out or opened another task while a request was under way.
 */
#include "workbench/class_controller.h"

#include <Qsci/qsciscintilla.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include "tasks/task_file.h"
#include "workbench/class_client.h"
#include "workbench/class_dialogs.h"
#include "workbench/class_work_choice.h"
#include "workbench/file_replace.h"
#include "workbench/main_form.h"
#include "workbench/program_text.h"
#include "workbench/room_pane.h"
#include "workbench/task_controller.h"

namespace {

// The draft goes a few seconds after typing stops.
constexpr int kDraftDelayMs = 3000;

// A class code as the server keeps it: case, spaces and dashes do not matter. Made bare
// here, as a path's segment reaches the server without being decoded.
QString BareCode(const QString& typed) {
  // Example: "ab-12 c" becomes "AB12C".
  QString code = typed.toUpper();
  code.remove(' ').remove('-');
  return code;
}

bool PlausibleCode(const QString& code) {
  // After BareCode, at most 12 characters from A–Z and 0–9 are accepted, so the code goes into the
  // path "join/…" with nothing needing escaping.
  if (code.isEmpty() || code.size() > 12) return false;
  for (const QChar c : code) {
    if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

QString DeadlineText(const std::optional<qint64>& ms) {
  if (!ms) return {};
  // The server's milliseconds are shown in local time as day, month, year, hour and minute without
  // leading zeros.
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
  return QLocale(QLocale::Slovak).toString(time, QStringLiteral("d. M. yyyy H:mm"));
}

}  // namespace

TClassController::TClassController(TForm1& form)
    : QObject(&form),
      form_(form),
      client_(new TClassClient(this)),
      root_(DefaultClassFolder()),
      retry_(new QTimer(this)),
      draft_(new QTimer(this)),
      draftDelayMs_(kDraftDelayMs),
      poll_(new QTimer(this)) {
  // Single-shot timers fire once per start, and starting one again moves its timeout.
  retry_->setSingleShot(true);
  poll_->setSingleShot(true);
  draft_->setSingleShot(true);
  connect(draft_, &QTimer::timeout, this, &TClassController::SaveDraft);
  // Each change of the editor's text reaches TextChanged.
  connect(form.Editor(), &QsciScintilla::textChanged, this, &TClassController::TextChanged);
  connect(retry_, &QTimer::timeout, this, &TClassController::Flush);
  connect(poll_, &QTimer::timeout, this, &TClassController::Poll);

  // The label is inserted at index 1 only when the room pane's layout is a QVBoxLayout; otherwise
  // it stays a child of the pane but is not laid out.
  line_ = new QLabel(form.RoomPane());
  line_->setObjectName("ClassLine");
  line_->setWordWrap(true);
  line_->setMargin(3);
  line_->hide();
  // Under the task header, which the task menu puts first.
  if (auto* layout = qobject_cast<QVBoxLayout*>(form.RoomPane()->layout()))
    layout->insertWidget(1, line_);
}

TClassController::~TClassController() = default;

void TClassController::SetDraftDelay(int ms) {
  draftDelayMs_ = ms;
}

bool TClassController::TaskActive() const {
  const TUloha* open = form_.TaskController() ? form_.TaskController()->Task() : nullptr;
  // True only with a pupil logged in, a class task remembered, and the task menu's open task being
  // that same file. task_'s path is encoded with the file-system encoding before the paths are
  // compared.
  return me_ && task_ && open &&
         open->FileName == std::filesystem::path(QFile::encodeName(task_->TaskPath).toStdString());
}

void TClassController::TaskChanged() {
  // The class line follows TaskActive, which depends on the task menu's open task.
  ShowLine();
  emit StateChanged();
}

// ---- The class line under the task header ------------------------------------------------

void TClassController::SetLine(const QString& text, const QString& kind) {
  // The empty kind is the plain blue line. An unknown kind matches no entry and leaves the style
  // empty.
  static const std::pair<const char*, const char*> kColours[] = {
      {"", "background: #eef4fb; border: 1px solid #a8c0dc;"},
      {"checking", "background: #f4f4f4; border: 1px solid #c0c0c0;"},
      {"waiting", "background: #fff1d6; border: 1px solid #d8a850;"},
      {"solved", "background: #e4f6e4; border: 1px solid #70b070;"},
      {"failed", "background: #fbe6e6; border: 1px solid #d08080;"},
  };
  QString style;
  for (const auto& [name, colours] : kColours) {
    if (kind == QLatin1String(name)) style = QStringLiteral("QLabel { %1 }").arg(colours);
  }
  line_->setText(text);
  // The kind is also kept on the label as the property "kind".
  line_->setProperty("kind", kind);
  line_->setStyleSheet(style);
  ShowLine();
}

void TClassController::ShowLine() {
  line_->setVisible(TaskActive());
}

// ---- Joining -------------------------------------------------------------------------------

void TClassController::JoinClick() {
  // The dialog is created once and reused. Its signals are connected only at creation, so repeated
  // clicks add no connections.
  if (!joinDlg_) {
    joinDlg_ = new TJoinClassDlg(&form_);
    connect(joinDlg_, &TJoinClassDlg::NamesWanted, this, &TClassController::AskNames);
    connect(joinDlg_, &TJoinClassDlg::JoinWanted, this, &TClassController::Join);
  }
  // last_ fills the dialog with the server, code and name of the last successful join.
  joinDlg_->Start(last_.Server, last_.Code, last_.Name);
  joinDlg_->open();
}

void TClassController::AskNames(const QString& server, const QString& code) {
  const QUrl base = ClassApiBase(server);
  // An empty URL from ClassApiBase means the text was not an http or https address with a host.
  if (base.isEmpty()) {
    joinDlg_->ShowStatus(QStringLiteral(
        "Napíšte adresu servera, ktorú vám dal učiteľ, napríklad http://server:8080/"));
    joinDlg_->Server()->setFocus();
    return;
  }
  if (!PlausibleCode(BareCode(code))) {
    joinDlg_->ShowStatus(QStringLiteral("Napíšte kód triedy, ktorý vám dal učiteľ."));
    joinDlg_->Code()->setFocus();
    return;
  }
  // Another server: the session of the last one goes.
  if (me_ && base != client_->Base()) LoginLost();
  // For another base, LoginLost clears me_ before SetBase forgets the cookies and the token.
  client_->SetBase(base);
  joinDlg_->SetBusy(true);
  joinDlg_->ShowStatus({});
  client_->Get("join/" + BareCode(code), [this](const TClassReply& reply) {
    joinDlg_->SetBusy(false);
    // A failed request shows the server's message; a successful answer that is unreadable shows
    // the bad-answer text.
    const auto names = reply.Ok() ? ReadJoinNames(reply.Json) : std::nullopt;
    if (names)
      joinDlg_->ShowNames(*names);
    else
      joinDlg_->ShowStatus(reply.Ok() ? ClassBadAnswerText() : reply.Message);
  });
}

void TClassController::Join(const QString& server, const QString& code, const QString& name,
                            const QString& word) {
  joinDlg_->SetBusy(true);
  // The code is sent bare, as in AskNames. The word goes only in the JSON body.
  const QJsonObject body{{"code", BareCode(code)}, {"name", name}, {"word", word}};
  client_->PostJson("join", QJsonDocument(body),
                    [this, server, code, name](const TClassReply& reply) {
                      const auto csrf = reply.Ok() ? ReadCsrf(reply.Json) : std::nullopt;
                      if (!csrf) {
                        joinDlg_->SetBusy(false);
                        joinDlg_->ShowStatus(reply.Ok() ? ClassBadAnswerText() : reply.Message);
                        joinDlg_->Word()->selectAll();
                        joinDlg_->Word()->setFocus();
                        return;
                      }
                      // The join's token is set before "me" is asked for, and JoinedAs later
                      // replaces it with the token from "me".
                      client_->SetCsrf(*csrf);
                      // The join's answer has no id; the session's own answer has.
                      client_->Get("me", [this, server, code, name](const TClassReply& me) {
                        joinDlg_->SetBusy(false);
                        const auto pupil = me.Ok() ? ReadPupil(me.Json) : std::nullopt;
                        if (!pupil) {
                          joinDlg_->ShowStatus(me.Ok() ? ClassBadAnswerText() : me.Message);
                          return;
                        }
                        // last_ changes only after both requests succeed, so a failed join leaves
                        // the dialog's prefilled values as they were.
                        last_ = {server, BareCode(code), name};
                        joinDlg_->accept();
                        JoinedAs(*pupil);
                      });
                    });
}

void TClassController::JoinedAs(const TClassMe& me) {
  // The same pupil means the same id in the same class as the pupil already logged in.
  const bool samePupil = me_ && me_->Id == me.Id && me_->ClassId == me.ClassId;
  me_ = me;
  client_->SetCsrf(me.Csrf);
  auto files = std::make_unique<TClassFiles>(root_, client_->Base(), me.ClassId, me.Id);
  // What waits on disk for this pupil (also from an earlier session); what waited only in
  // memory for him stays.
  std::deque<TWaitingSubmission> outbox;
  // Waiting submissions read from disk come first. For the same pupil, entries that waited only in
  // memory (empty Path) are appended; old entries with a Path are not carried over.
  for (TWaitingSubmission& w : files->Waiting()) outbox.push_back(std::move(w));
  if (samePupil) {
    for (TWaitingSubmission& w : outbox_) {
      if (w.Path.isEmpty()) outbox.push_back(std::move(w));
    }
  }
  outbox_ = std::move(outbox);
  files_ = std::move(files);
  // Another pupil does not keep the previous pupil's class task.
  if (!samePupil) task_.reset();
  offlineSaid_ = false;
  ShowLine();
  emit StateChanged();
  // The queue is sent and the task list opens right after joining.
  Flush();
  TasksClick();
}

void TClassController::LoginLost() {
  me_.reset();
  // The timers are stopped so no retry or poll runs without a session.
  poll_->stop();
  retry_->stop();
  ShowLine();
  emit StateChanged();
}

void TClassController::LeaveClick() {
  if (!me_) return;
  // The question comes only while something waits; with an empty queue, logout is immediate.
  if (!outbox_.empty() &&
      form_.Dialogs().Confirm(&form_, QStringLiteral("Niektoré odovzdania ešte čakajú na sieť. Po "
                                                     "odhlásení sa odošlú až po ďalšom "
                                                     "prihlásení. Odhlásiť sa?")) != TAnswer::Yes)
    return;
  // The request carries the session as it is now; the client forgets it at once.
  client_->PostJson("logout", QJsonDocument(QJsonObject()), [](const TClassReply&) {});
  // The logout request is created with the current cookies before Forget replaces the jar; its
  // answer is ignored.
  client_->Forget();
  // Only a chosen logout clears task_. A lost session through LoginLost alone keeps it.
  task_.reset();
  LoginLost();
}

// ---- Tasks -----------------------------------------------------------------------------------

void TClassController::TasksClick() {
  if (!me_) {
    JoinClick();
    return;
  }
  client_->Get("my/tasks", [this](const TClassReply& reply) {
    // A 401 means the session is gone: the controller drops the pupil locally and opens the join
    // dialog.
    if (reply.Status == 401) {
      LoginLost();
      JoinClick();
      return;
    }
    const auto tasks = reply.Ok() ? ReadClassTasks(reply.Json) : std::nullopt;
    if (!tasks) {
      form_.Dialogs().Error(&form_, reply.Ok() ? ClassBadAnswerText() : reply.Message);
      return;
    }
    ShowTasks(*tasks);
  });
}

void TClassController::ShowTasks(const std::vector<TClassTask>& tasks) {
  // The pupil's own state in each task from his submissions, asked for all at once.
  struct TGathering {
    std::vector<TClassTaskRow> Rows;
    std::size_t Left = 0;
  };
  // gathering is shared by all callbacks. Left counts answers still missing, and the dialog opens
  // when it reaches zero; with three tasks, that is after the third answer, whatever the order.
  auto gathering = std::make_shared<TGathering>();
  gathering->Left = tasks.size();
  const auto show = [this, gathering] {
    // me_ is checked again, since the pupil may have logged out while answers came.
    if (!me_) return;
    if (!tasksDlg_) {
      tasksDlg_ = new TClassTasksDlg(&form_);
      connect(tasksDlg_, &TClassTasksDlg::OpenWanted, this, &TClassController::OpenTask);
    }
    tasksDlg_->ShowTasks(me_->Name, gathering->Rows);
    tasksDlg_->open();
  };
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    gathering->Rows.push_back({tasks[i].Id, tasks[i].Name, {}, DeadlineText(tasks[i].Deadline)});
    client_->Get(QStringLiteral("my/tasks/%1/submissions").arg(tasks[i].Id),
                 [gathering, i, show](const TClassReply& reply) {
                   const auto list = reply.Ok() ? ReadSubmissions(reply.Json) : std::nullopt;
                   // Index i, not arrival order, places each state in its row. A failed or
                   // unreadable answer shows "?" and still counts down.
                   gathering->Rows[i].State = list ? OwnTaskState(*list) : QStringLiteral("?");
                   if (--gathering->Left == 0) show();
                 });
  }
  // With no tasks no request is made, so show is called directly.
  if (tasks.empty()) show();
}

void TClassController::OpenTask(qint64 taskId) {
  // No task opens while a program runs.
  if (!me_ || form_.ProgramRunning()) return;
  // The class task's own program is kept in its file without a question; other work not
  // saved is asked about, as before opening another program.
  if (task_ && form_.ProgramFileName() == task_->ProgramPath) {
    // The class task's own program is saved without a question. If saving does not succeed, the
    // open task stays as it is.
    if (form_.Editor()->isModified() && form_.SaveProgram() != TSaveResult::Saved) return;
  } else if (!form_.AskToSaveChanges(QStringLiteral("Program nebol uložený. Ak otvoríte úlohu "
                                                    "triedy, zmeny budú stratené. Chcete program "
                                                    "uložiť?"))) {
    return;
  }
  // Task answers use the larger size limit, since their files come base64 inside JSON.
  client_->Get(
      QStringLiteral("my/tasks/%1").arg(taskId),
      [this, taskId](const TClassReply& reply) {
        if (reply.Status == 401) {
          LoginLost();
          JoinClick();
          return;
        }
        const auto task = reply.Ok() ? ReadTaskFiles(reply.Json) : std::nullopt;
        if (!task) {
          form_.Dialogs().Error(&form_, reply.Ok() ? ClassBadAnswerText() : reply.Message);
          return;
        }
        TaskFilesCame(taskId, *task);
      },
      TClassClient::kTaskAnswerLimit);
}

void TClassController::TaskFilesCame(qint64 taskId, const TClassTaskFiles& task) {
  if (!me_ || !files_) return;
  QString error;
  // WriteTask gives the task file's path, or fills error when it cannot write the files.
  const auto path = files_->WriteTask(taskId, task, &error);
  if (!path) {
    form_.Dialogs().Error(&form_, error);
    return;
  }
  // The task menu reads it as a task from a folder; what it refuses it shows itself.
  if (!form_.TaskController()->OpenTask(*path)) return;
  // task_ is set only after the task menu accepted the file, so TaskActive never turns true for a
  // task that did not open.
  task_ = TOpenTask{taskId, task.Name, *path, files_->ProgramPath(taskId, task.Name)};
  SetLine(QStringLiteral("Úloha triedy: F10 ju skontroluje a odovzdá."));
  emit StateChanged();
  ProgramFromServer(taskId, task_->ProgramPath);
}

void TClassController::ProgramFromServer(qint64 taskId, const QString& programPath) {
  // The server's newest program of the task: the draft, or the last submission when that
  // came later.
  client_->Get(QStringLiteral("my/tasks/%1/draft").arg(taskId), [this, taskId, programPath](
                                                                    const TClassReply& reply) {
    // A 404 means there is no draft, and the submissions are asked for next. Any other failure
    // loads the computer's file as it is.
    if (!reply.Ok() && reply.Status != 404) {
      ChooseProgram(taskId, programPath, std::nullopt, false);
      return;
    }
    const auto draft = reply.Ok() ? ReadDraft(reply.Json) : std::nullopt;
    client_->Get(
        QStringLiteral("my/tasks/%1/submissions").arg(taskId),
        [this, taskId, programPath, draft](const TClassReply& reply) {
          const auto list = reply.Ok() ? ReadSubmissions(reply.Json) : std::nullopt;
          if (!list) {
            ChooseProgram(taskId, programPath, std::nullopt, false);
            return;
          }
          // The draft wins when there are no submissions or the newest submission is not later
          // than it. Example: a draft saved at 2000 ms against a submission created at 1500 ms
          // gives the draft. With neither, the server's side is known to be empty.
          if (list->empty() || (draft && list->front().Created <= draft->Saved)) {
            ChooseProgram(
                taskId, programPath,
                draft ? std::optional<TServerWork>({draft->Program, draft->Saved}) : std::nullopt,
                true);
            return;
          }
          // The creation time comes from the list, since only the bytes are read from the
          // submission's own answer.
          const qint64 created = list->front().Created;
          client_->Get(QStringLiteral("submissions/%1").arg(list->front().Id),
                       [this, taskId, programPath, created](const TClassReply& last) {
                         const auto bytes = last.Ok() ? ReadProgramBytes(last.Json) : std::nullopt;
                         // When the submission's bytes do not come, known is false, and the
                         // computer's file is loaded as if the server had not answered.
                         ChooseProgram(
                             taskId, programPath,
                             bytes ? std::optional<TServerWork>({*bytes, created}) : std::nullopt,
                             bytes.has_value());
                       });
        });
  });
}

void TClassController::ChooseProgram(qint64 taskId, const QString& programPath,
                                     const std::optional<TServerWork>& server, bool known) {
  // An answer is dropped unless it still belongs to the open class task.
  if (!task_ || task_->ProgramPath != programPath || !files_) return;
  // The server did not say: the computer's file as it is.
  if (!known) {
    LoadProgram(programPath, nullptr);
    return;
  }
  std::optional<TLocalWork> local;
  QFile file(programPath);
  if (QFileInfo(programPath).isFile() && file.open(QIODevice::ReadOnly)) {
    // The local version's time is the file's last modification. MatchedServer supplies the server
    // time this file was last recorded as matching.
    local = TLocalWork{file.readAll(), QFileInfo(file).lastModified().toMSecsSinceEpoch(),
                       files_->MatchedServer(taskId)};
  }
  file.close();
  const TWorkChoice choice = ChooseTaskWork(local, server);
  if (choice.Other) {
    // Never dropped: the version not taken stays beside the program.
    const QString other = files_->OtherPath(taskId, task_->Name);
    // The message about the other version appears only when writing it succeeded.
    if (ReplaceFileContents(other, *choice.Other))
      form_.AddMessage(QStringLiteral("Iná verzia programu je odložená v súbore %1").arg(other));
  }
  // The file is overwritten only when the server's version was chosen.
  LoadProgram(programPath, &choice.Program, choice.From == TWorkChoice::TFrom::Server);
  if (server && choice.From != TWorkChoice::TFrom::None) {
    // Both programs are compared after DecodeProgramFile. When they match, the server's time is
    // recorded for this task.
    if (DecodeProgramFile(choice.Program) == DecodeProgramFile(server->Program)) {
      files_->SetMatchedServer(taskId, server->Time);
    } else {
      // The server lacks what was taken: it goes as the draft.
      lastDraft_.clear();
      // LoadProgram has just stopped the draft timer and set lastDraft_ to the loaded text. Here
      // lastDraft_ is emptied and a draft upload is scheduled after draftDelayMs_.
      draft_->start(draftDelayMs_);
    }
  }
}

void TClassController::LoadProgram(const QString& path, const QByteArray* bytes, bool replace) {
  // Only while that task is still the one open, and never under a run.
  if (!task_ || task_->ProgramPath != path || form_.ProgramRunning()) return;
  // The file is written when replacing or when none exists yet. With bytes null, an empty file is
  // created, for example when the server did not answer and no local file exists.
  const bool write = replace || !QFileInfo(path).isFile();
  if (write && !ReplaceFileContents(path, bytes ? *bytes : QByteArray())) {
    form_.Dialogs().Error(&form_, QStringLiteral("Nedá sa zapisovať do súboru %1").arg(path));
    return;
  }
  // If the window does not load the file, the draft state is left untouched.
  if (!form_.LoadProgram(path)) return;
  // What was just loaded needs no draft of its own.
  draft_->stop();
  // Loading changes the editor's text, which reaches TextChanged. The draft timer is therefore
  // stopped, and lastDraft_ is set to the loaded text encoded as a file.
  lastDraft_ = EncodeProgramFile(EditorLines(form_.Editor()->text()));
}
