// Checks one program against a task: compiles it once and runs it, without drawing, on a
// fresh copy of each start room, then compares each final room with its goal.
//
// One checker runs one check at a time on the thread that calls Check. The host decides
// what the thread does meanwhile: a headless host for the runner's worker threads, the
// window's host in the workbench (which keeps the window responsive, so Stop can reach the
// checker nested inside Check). Checkers on different threads share nothing but the task,
// which they only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "execution/run_host.h"
#include "tasks/goal_compare.h"
#include "tasks/room_snapshot.h"

class TZubal_Interpreter;
struct TUloha;

enum class TRoomEnd : std::uint8_t {
  Ended,      // the program ran to its end (or SKONCI)
  StepLimit,  // cut at the task's MaxKrokov
  TimeLimit,  // cut at the checker's TimeLimitMs
  TooDeep,    // endless recursion: the interpreter's nesting bound
  Stopped,    // Stop during the check
  NotRun,     // not reached (the check stopped at an earlier failure or by Stop)
};

struct TRoomOutcome {
  TRoomEnd End = TRoomEnd::NotRun;
  bool Solved = false;
  std::uint64_t Steps = 0;
  // The run's messages as the list shows them, cp1250: the first kZubalMaxListedMessages;
  // MessagesCut counts the rest.
  std::vector<std::string> Messages;
  std::uint64_t MessagesCut = 0;
  // The program's line where the room went wrong, for a report that marks it: the first
  // message's line, else (at the step limit) the line the run was stopped before; 0: none.
  std::int32_t Line = 0;
  std::vector<TGoalDifference> Differences;
  TRoomSnapshot Final;
};

enum class TCheckStatus : std::uint8_t {
  Solved,         // every room reaches its goal
  NotSolved,      // some room does not
  CompileErrors,  // nothing ran
  NoLibrary,      // the program does not use the library the task asks for; nothing ran
  Stopped,        // Stop came before the last room was checked
};

struct TCheckResult {
  TCheckStatus Status = TCheckStatus::NotSolved;
  std::vector<std::string> CompileMessages;  // cp1250, also the NoLibrary message; bounded
  std::uint64_t CompileMessagesCut = 0;      // as a room's Messages
  std::int32_t CompileLine = 0;              // the first compile message's line; 0: none
  std::vector<TRoomOutcome> Rooms;           // one per task room
  std::size_t RoomsSolved = 0;
  std::uint64_t Steps = 0;        // of all rooms run
  std::uint64_t TimeLimitMs = 0;  // the checker's, for the texts of TRoomEnd::TimeLimit

  // Index of the first room that does not reach its goal, or Rooms.size().
  std::size_t FirstFailed() const;
  // The first message of the check (compile, library, then the rooms in order); empty if
  // there is none. cp1250.
  std::string FirstMessage() const;
};

class TTaskChecker {
 public:
  // Both must outlive the checker.
  TTaskChecker(const TUloha& task, TZubal_Run_Host& host);
  ~TTaskChecker();
  TTaskChecker(const TTaskChecker&) = delete;
  TTaskChecker& operator=(const TTaskChecker&) = delete;

  // False: every room is run (the class report counts them); true: the check ends at the
  // first room that fails (the workbench shows only that one).
  bool StopAtFirstFailure = false;
  // Wall time each room's run may take, in milliseconds; 0: no limit. A run still going then
  // ends as at the step limit (TRoomEnd::TimeLimit), so one program that hardly moves on
  // (a slow machine, a huge MaxKrokov) cannot hold up a whole class.
  std::uint64_t TimeLimitMs = 0;

  // `text` is the program in code page 1250 with CR LF line ends. Its libraries are looked
  // for beside the task file first, then beside `programFileName`.
  TCheckResult Check(const std::string& text, const std::string& programFileName);

  // Ends a check in progress before its next statement (for a command handler running
  // nested inside the host's ProcessMessages). Nothing when no check runs.
  void Stop();
  bool Running() const { return interpreter_ != nullptr; }

 private:
  class TRuntime;
  const TUloha& task_;
  TZubal_Run_Host& host_;
  TZubal_Interpreter* interpreter_ = nullptr;  // during Check
  bool stopRequested_ = false;
};

// The program's POUZI blocks name `library` (compared without regard to ASCII case).
bool ZubalProgramUsesLibrary(const std::string& text, const std::string& library);

// A host for checks without a window: no messages, no line mark, no position, no beep.
// Nothing waits (the checker turns CAKAJ off and uses no delay).
class TCheckHost : public TZubal_Headless_Host {
 public:
  void MarkLine(std::int32_t) override {}
  void ShowPosition(TZubal_Parser&, std::int32_t, std::int32_t) override {}
  void PlaySound() override {}
};
