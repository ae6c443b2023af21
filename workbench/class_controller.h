// The class menu of the main window ("Trieda"): join a class on a class server (its
// address, the class code, the pupil's name and secret word), the class's open tasks with
// the pupil's own state, opening one into the task menu as if from a folder, and handing
// the program in on F10 beside the local check, with the server's verdict shown when it
// comes.
//
// Nothing here waits for the network: every request is asynchronous, the verdict is
// polled with a timer that backs off. A submission goes to a file in the outbox first and
// leaves it only when the server has stored it, so a network that fails loses nothing; the
// outbox is sent again with a timer and after the next join. The session lives in the
// client's memory only; the last server, code and name are remembered for the form.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <optional>

#include "workbench/class_answers.h"
#include "workbench/class_files.h"
#include "workbench/class_work_choice.h"

class QLabel;
class QTimer;
class TClassClient;
class TClassTasksDlg;
class TForm1;
class TJoinClassDlg;

// What the join form offers next time; the only class data kept in the settings.
struct TClassLogin {
  QString Server;
  QString Code;
  QString Name;
};

class TClassController : public QObject {
  Q_OBJECT

 public:
  // Adds the class line under the task header to `form`, which outlives this.
  explicit TClassController(TForm1& form);
  ~TClassController() override;

  const TClassLogin& LastLogin() const { return last_; }
  void SetLastLogin(const TClassLogin& login) { last_ = login; }
  // Where class work is kept (DefaultClassFolder unless a test chooses).
  void SetFolder(const QString& root) { root_ = root; }
  // How long after the last keystroke the open class task's program goes to the server
  // as its draft.
  void SetDraftDelay(int ms);
  TClassClient* Client() const { return client_; }

  bool Joined() const { return me_.has_value(); }
  // A class task is the task open in the task menu.
  bool TaskActive() const;
  // Submissions not yet stored by the server.
  int Waiting() const { return static_cast<int>(outbox_.size()); }

  QLabel* Line() const { return line_; }
  TJoinClassDlg* JoinDialog() const { return joinDlg_; }
  TClassTasksDlg* TasksDialog() const { return tasksDlg_; }

 public slots:
  void JoinClick();
  void TasksClick();
  void LeaveClick();
  void OpenTask(qint64 taskId);
  // After F10's local check: hands the program in when a class task is open.
  void HandIn();
  // The task menu opened or closed a task.
  void TaskChanged();

 signals:
  // Joined, left, or the class task opened or closed: the commands' greying follows.
  void StateChanged();

 private:
  struct TOpenTask {
    qint64 Id = 0;
    QString Name;
    QString TaskPath;
    QString ProgramPath;
  };

  void AskNames(const QString& server, const QString& code);
  void Join(const QString& server, const QString& code, const QString& name, const QString& word);
  void JoinedAs(const TClassMe& me);
  void LoginLost();
  void ShowTasks(const std::vector<TClassTask>& tasks);
  void TaskFilesCame(qint64 taskId, const TClassTaskFiles& task);
  // Brings the program of the class task into the editor from its file; with bytes, they
  // are its text (written over the file when replace, else only when there is none).
  void LoadProgram(const QString& path, const QByteArray* bytes, bool replace = false);
  void ProgramFromServer(qint64 taskId, const QString& path);
  // Opens the task with the newer of the computer's file and the server's program (known:
  // the server said what it has).
  void ChooseProgram(qint64 taskId, const QString& path, const std::optional<TServerWork>& server,
                     bool known);
  void TextChanged();
  void SaveDraft();
  void Flush();
  void RetryLater();
  void Watch(qint64 taskId, qint64 submissionId);
  void Poll();
  void SetLine(const QString& text, const QString& kind = {});
  void ShowLine();

  TForm1& form_;
  TClassClient* client_;
  QString root_;
  TClassLogin last_;
  std::optional<TClassMe> me_;
  std::unique_ptr<TClassFiles> files_;
  std::optional<TOpenTask> task_;
  std::deque<TWaitingSubmission> outbox_;
  bool sending_ = false;
  bool offlineSaid_ = false;
  QTimer* retry_;
  int retryMs_ = 0;
  QTimer* draft_;
  int draftDelayMs_;
  QByteArray lastDraft_;  // what the server (or the file just loaded) holds
  QTimer* poll_;
  int pollMs_ = 0;
  qint64 watchedTask_ = 0;
  qint64 watched_ = 0;
  QLabel* line_;
  TJoinClassDlg* joinDlg_ = nullptr;
  TClassTasksDlg* tasksDlg_ = nullptr;
};
