// The class menu's two dialogs. They only show and ask: the class controller does the
// network and fills them in. Both are opened window-modal without a nested loop (open()),
// so the answers of the network reach them while they are shown.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QWidget;

// "Prihlásiť sa do triedy": the server's address and the class code; then (Ďalej) the
// pupil picks his name from the class's list and types his secret word.
class TJoinClassDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TJoinClassDlg(QWidget* parent);

  // Fills the form from the last login and shows the first step.
  void Start(const QString& server, const QString& code, const QString& name);
  // The second step: the class's names, the remembered one chosen.
  void ShowNames(const QStringList& names);
  void ShowStatus(const QString& text);
  // While a request is out, the buttons wait.
  void SetBusy(bool busy);

  QLineEdit* Server() const { return server_; }
  QLineEdit* Code() const { return code_; }
  QListWidget* Names() const { return names_; }
  QLineEdit* Word() const { return word_; }
  QLabel* Status() const { return status_; }
  QPushButton* JoinButton() const { return join_; }
  QPushButton* NextButton() const { return next_; }
  bool NamesShown() const;

 signals:
  void NamesWanted(const QString& server, const QString& code);
  void JoinWanted(const QString& server, const QString& code, const QString& name,
                  const QString& word);

 private:
  void JoinClicked();
  void HideNames();

  QLineEdit* server_;
  QLineEdit* code_;
  QWidget* step2_;
  QListWidget* names_;
  QLineEdit* word_;
  QLabel* status_;
  QPushButton* join_;
  QPushButton* next_;
  QString wantedName_;
};

// "Úlohy triedy": the class's open tasks, each with the pupil's own state and deadline.
struct TClassTaskRow {
  qint64 Id = 0;
  QString Name;
  QString State;
  QString Deadline;  // empty without one
};

class TClassTasksDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TClassTasksDlg(QWidget* parent);

  void ShowTasks(const QString& pupil, const std::vector<TClassTaskRow>& rows);
  QTreeWidget* List() const { return list_; }
  QPushButton* OpenButton() const { return open_; }

 signals:
  void OpenWanted(qint64 taskId);

 private:
  void OpenChosen();

  QTreeWidget* list_;
  QLabel* empty_;
  QPushButton* open_;
};
