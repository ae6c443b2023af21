// The task menu of the main window ("Úloha"): opens a task file, shows its name and
// description above the room and its first start room in the room view, checks the program
// in the editor against every room (F10), and shows the outcome.
//
// The check runs on the window's thread like a program run: the checker's host lets the
// window process its events every few milliseconds, so the window stays responsive and Stop
// (Ctrl+F2) reaches Stop() nested inside Check. The rooms of a check are copies; the room
// view is changed only afterwards, to show the first room that fails.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

#include "tasks/room_snapshot.h"

class QAction;
class QLabel;
class QMenu;
class TForm1;
class TTaskChecker;
struct TCheckResult;
struct TUloha;

class TTaskController : public QObject {
  Q_OBJECT

 public:
  // Adds the menu (before "Nastavenia") and the task header (above the room) to `form`,
  // which outlives this.
  explicit TTaskController(TForm1& form);
  ~TTaskController() override;

  QMenu* Menu() const { return menu_; }                  // "Úloha"
  QAction* OpenAction() const { return openAction_; }    // "Otvoriť úlohu…"
  QAction* CheckAction() const { return checkAction_; }  // "Skontrolovať", F10
  QAction* CloseAction() const { return closeAction_; }  // "Zavrieť úlohu"
  // "Vytvoriť balík úlohy…": a task file and its files in one.
  QAction* PackAction() const { return packAction_; }
  // The task's name and description; hidden without a task.
  QLabel* Header() const { return header_; }

  const TUloha* Task() const { return task_.get(); }
  bool Checking() const;

  // Loads the task file at path (all or nothing: a bad file shows its error and leaves the
  // open task as it was) and shows its first start room. True when loaded.
  bool OpenTask(const QString& path);

  // Before a run: while the room still shows how a program left a room of the last check,
  // that room's start is put back, so the run starts where the check started.
  void BeforeRun();

 signals:
  // A task was opened or closed.
  void TaskChanged();
  // A check (F10) ran to its end and its outcome is shown.
  void Checked();

 public slots:
  void OpenTaskClick();  // asks for the file
  void CheckClick();     // compiles once, runs every room, shows the outcome
  void CloseTaskClick();
  void PackClick();  // asks for the package's name (and the task, when none is open)
  // Ends a check in progress at once (the window's Stop command calls it).
  void Stop();

 private:
  void UpdateActions();
  void ShowResult(const TCheckResult& result);
  // Puts the start of the task's room `index` into the window's room.
  void ShowStartRoom(std::size_t index);
  // Whether the window's room is still the outcome the last check showed (unchanged since).
  bool OutcomeShown() const;

  TForm1& form_;
  QMenu* menu_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* checkAction_ = nullptr;
  QAction* closeAction_ = nullptr;
  QAction* packAction_ = nullptr;
  QLabel* header_ = nullptr;
  std::unique_ptr<TUloha> task_;
  TTaskChecker* checker_ = nullptr;  // during CheckClick
  // The failed room the last check left in the window's room, and which room it was.
  std::optional<TRoomSnapshot> outcome_;
  std::size_t outcomeRoom_ = 0;
};
