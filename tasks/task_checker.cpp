/*
 * Checks a program against a task by compiling it once and letting the nested TRuntime run the
 * compiled tree on a fresh copy of each start room. Check refuses a program whose POUZI blocks do
 * not name the required library, and adds a message when that library cannot be found. It then
 * points the parser's error callback at the list the runtime currently targets: the compile list
 * first, then each room's own. TRuntime::Execute runs, classifies and compares each room in task
 * order. interpreter_ is set only during CompileAndRun, so Stop can reach the interpreter from a
 * nested handler.
 */
#include "tasks/task_checker.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "execution/interpreter.h"
#include "language/cp1250.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "language/runtime.h"
#include "language/words.h"
#include "tasks/task_file.h"
#include "world/engine.h"

namespace {

// Each room starts as a freshly compiled program would: every PODMIENKA answers false
// until it has run PRAVDA.
void ResetConditionResults(TZubal_Program_Top* root) {
  // Walks the scope tree with an explicit stack rather than recursion; every scope reachable
  // through Definitions is visited, and only TZubal_Program_Bool nodes have Result cleared.
  std::vector<TZubal_Program_Top*> pending{root};
  while (!pending.empty()) {
    TZubal_Program_Top* scope = pending.back();
    pending.pop_back();
    if (auto* condition = dynamic_cast<TZubal_Program_Bool*>(scope)) condition->Result = false;
    pending.insert(pending.end(), scope->Definitions.begin(), scope->Definitions.end());
  }
}

// Where the task's own libraries lie: its folder ("." for a task file named without one).
std::string TaskFolder(const TUloha& task) {
  const std::filesystem::path folder = task.FileName.parent_path();
  // "uloha.zul" has an empty parent path and gives "."; "kurz/uloha.zul" gives "kurz".
  return folder.empty() ? std::string(".") : folder.string();
}

// A folder as the teacher finds it: absolute, without "." and ".." steps.
std::string ShownFolder(const std::string& folder) {
  std::error_code error;
  // The error_code overload does not throw; if making the path absolute fails, the folder as given
  // is normalised instead.
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  return (error ? std::filesystem::path(folder) : absolute).lexically_normal().string();
}

// Names the library file and every folder looked in (code page 1250).
std::string MissingLibraryText(const std::string& library, const std::string& taskFolder,
                               const std::string& programFileName) {
  const std::string file = Cp1250ToUtf8(library) + ".ZPP";
  std::string programFolder = std::filesystem::path(programFileName).parent_path().string();
  if (programFolder.empty()) programFolder = ".";
  const std::string task = ShownFolder(taskFolder);
  const std::string program = ShownFolder(programFolder);
  // When both folders show the same, the text names one folder; otherwise it names both. It is
  // built in UTF-8 and converted to cp1250 because the message lists hold cp1250.
  const std::string where =
      task == program ? "v priečinku úlohy a programu " + task
                      : "v priečinku úlohy " + task + " ani v priečinku programu " + program;
  return Utf8ToCp1250("Knižnica " + file + ", ktorú úloha chce, sa nenašla " + where + ".");
}

}  // namespace

// Stands between the parser and the interpreter: the program is compiled once, and this
// runs the one tree on each start room in turn.
class TTaskChecker::TRuntime : public TZubal_Runtime {
 public:
  // Holds references only, so the checker, interpreter and result must outlive it; in Check they
  // are the checker itself and locals declared before it.
  TRuntime(TTaskChecker& checker, TZubal_Interpreter& interpreter, TCheckResult& result)
      : checker_(checker), interpreter_(interpreter), result_(result) {}

  // Where the current messages go, what counts those left out, and the line of the first.
  std::vector<std::string>* Messages = nullptr;
  // Execute retargets these for each room, so the OnError lambda in Check writes to that room's
  // outcome without knowing which room runs.
  std::uint64_t* MessagesCut = nullptr;
  std::int32_t* Line = nullptr;
  // Set by OnError when the interpreter reports kZubalMsgRunTooDeep, and cleared before each room.
  bool TooDeep = false;
  // Check reads false here as compile errors, because the rooms are run only from Execute.
  bool Executed = false;

  void BeginRun(TZubal_Parser& parser) override { interpreter_.BeginRun(parser); }
  void EndRun(TZubal_Parser& parser) override { interpreter_.EndRun(parser); }

  // Check resized result_.Rooms to the task's room count, so index i addresses the same room in
  // both.
  void Execute(TZubal_Parser& parser) override {
    Executed = true;
    const TUloha& task = checker_.task_;
    for (std::size_t i = 0; i < task.Rooms.size(); ++i) {
      if (checker_.stopRequested_) break;
      const TUlohaMiestnost& taskRoom = task.Rooms[i];
      TRoomOutcome& outcome = result_.Rooms[i];
      // A new room for every run; it stays alive until its snapshot is taken, and parser.Room is
      // cleared before it is destroyed.
      std::unique_ptr<TMiestnost> room = taskRoom.Start.MakeRoom();
      parser.Room = room.get();
      // Resets the parser's per-run state so a stop or last message from the previous room does
      // not carry over.
      parser.Stopped = false;
      parser.RunMode = TZubal_RunMode::Fast;
      parser.LastMessage.clear();
      ResetConditionResults(parser.Root.get());
      Messages = &outcome.Messages;
      MessagesCut = &outcome.MessagesCut;
      Line = &outcome.Line;
      TooDeep = false;
      // 0 means no deadline; otherwise, with NowMs 5000 and a limit of 2000, the run must end by
      // 7000.
      interpreter_.Deadline = checker_.TimeLimitMs == 0
                                  ? TZubal_Run_Host::kNoDeadline
                                  : checker_.host_.NowMs() + checker_.TimeLimitMs;
      interpreter_.BeginRun(parser);
      interpreter_.Execute(parser);
      interpreter_.EndRun(parser);
      parser.Room = nullptr;

      // StatementsBegun is read after EndRun and added to the check's total.
      outcome.Steps = interpreter_.StatementsBegun;
      result_.Steps += outcome.Steps;
      // The first true test wins: Stop outranks every limit, and a run cut at the step limit that
      // also went too deep counts as StepLimit.
      outcome.End = checker_.stopRequested_         ? TRoomEnd::Stopped
                    : interpreter_.LimitReached     ? TRoomEnd::StepLimit
                    : interpreter_.TimeLimitReached ? TRoomEnd::TimeLimit
                    : TooDeep                       ? TRoomEnd::TooDeep
                                                    : TRoomEnd::Ended;
      outcome.Final = TRoomSnapshot::Of(*room);
      // A line from the first message is kept; LimitLine is used only when no message set one.
      if (outcome.End == TRoomEnd::StepLimit && outcome.Line == 0) {
        outcome.Line = interpreter_.LimitLine;
      }
      // A stopped room is not compared, and every later room keeps End NotRun.
      if (outcome.End == TRoomEnd::Stopped) break;
      outcome.Differences = ZubalCompareGoal(outcome.Final, taskRoom.Goal, taskRoom.CheckDirection);
      // Reaching the goal is not enough: a run cut by a limit, or by too deep nesting, is never
      // solved.
      outcome.Solved = outcome.End == TRoomEnd::Ended && outcome.Differences.empty();
      if (outcome.Solved) {
        ++result_.RoomsSolved;
      } else if (checker_.StopAtFirstFailure) {
        break;
      }
    }
  }

 private:
  TTaskChecker& checker_;
  TZubal_Interpreter& interpreter_;
  TCheckResult& result_;
};

std::size_t TCheckResult::FirstFailed() const {
  // Rooms never run also have Solved false, so they count as failed; with no rooms the result is
  // 0.
  for (std::size_t i = 0; i < Rooms.size(); ++i) {
    if (!Rooms[i].Solved) return i;
  }
  return Rooms.size();
}

std::string TCheckResult::FirstMessage() const {
  // Compile and library messages come first, then each room in task order.
  if (!CompileMessages.empty()) return CompileMessages.front();
  for (const TRoomOutcome& room : Rooms) {
    if (!room.Messages.empty()) return room.Messages.front();
  }
  return {};
}

TTaskChecker::TTaskChecker(const TUloha& task, TZubal_Run_Host& host) : task_(task), host_(host) {}

TTaskChecker::~TTaskChecker() = default;

void TTaskChecker::Stop() {
  // With no check running nothing happens, and stopRequested_ is not set either.
  if (interpreter_ == nullptr) return;
  stopRequested_ = true;
  interpreter_->Stop();
}

TCheckResult TTaskChecker::Check(const std::string& text, const std::string& programFileName) {
  TCheckResult result;
  result.Rooms.resize(task_.Rooms.size());
  result.TimeLimitMs = TimeLimitMs;
  // Cleared for each check, so a Stop aimed at an earlier check does not end this one.
  stopRequested_ = false;
  // Refused before compiling: Status is NoLibrary and every room stays NotRun. The message shows
  // the POUZI line the pupil should write.
  if (!task_.Library.empty() && !ZubalProgramUsesLibrary(text, task_.Library)) {
    result.Status = TCheckStatus::NoLibrary;
    result.CompileMessages.push_back(Utf8ToCp1250(
        "Úloha chce, aby program použil knižnicu " + Cp1250ToUtf8(task_.Library) + ": napíš " +
        std::string(kZubalWordPouzi) + " " + Cp1250ToUtf8(task_.Library) + " *"));
    return result;
  }
  const std::string taskFolder = TaskFolder(task_);
  // Only a library neither brought by the package nor found in the task or program folder earns
  // this message.
  if (!task_.Library.empty() && task_.Libraries.count(task_.Library) == 0 &&
      TZubal_Library_Folders(programFileName, taskFolder).Find(task_.Library).empty()) {
    // The compile goes on and says so too (message 9), but names neither file nor folder.
    result.CompileMessages.push_back(
        MissingLibraryText(task_.Library, taskFolder, programFileName));
  }

  TZubal_Parser parser;
  parser.FirstLibraryFolder = taskFolder;
  TZubal_Interpreter interpreter(parser, host_);
  interpreter.StatementLimit = task_.MaxSteps;
  // No CAKAJ waits during a check.
  interpreter.CakajWaits = false;
  TRuntime runtime(*this, interpreter, result);
  // Messages go to the compile list until Execute points them at a room.
  runtime.Messages = &result.CompileMessages;
  runtime.MessagesCut = &result.CompileMessagesCut;
  runtime.Line = &result.CompileLine;
  parser.OnError = [&runtime](int code, int line, const std::string& message) {
    if (code == -1 && line == -1) return;  // the list starts empty anyway
    if (code == kZubalMsgRunTooDeep) runtime.TooDeep = true;
    // Only the first kZubalMaxListedMessages are kept; later ones only raise the count.
    if (runtime.Messages->size() < kZubalMaxListedMessages) {
      runtime.Messages->push_back(ZubalFormatMessage(code, line, message));
    } else {
      ++*runtime.MessagesCut;
    }
    if (runtime.Messages->size() == 1 && line > 0) *runtime.Line = line;
  };
  parser.Runtime = &runtime;
  parser.FirstLibraries = &task_.Libraries;

  // The guard resets interpreter_ to nullptr on every exit from Check, exceptions included, so
  // Running and Stop never see the local interpreter after it is gone.
  struct Running {
    TZubal_Interpreter*& slot;
    ~Running() { slot = nullptr; }
  } running{interpreter_};
  interpreter_ = &interpreter;
  parser.CompileAndRun(text, programFileName, TZubal_RunMode::Fast);

  // Execute never ran means compiling failed; otherwise Stop decides before the solved count does.
  if (!runtime.Executed) {
    result.Status = TCheckStatus::CompileErrors;
  } else if (stopRequested_) {
    result.Status = TCheckStatus::Stopped;
  } else {
    result.Status =
        result.RoomsSolved == result.Rooms.size() ? TCheckStatus::Solved : TCheckStatus::NotSolved;
  }
  return result;
}

// Normalises the text, splits it at single spaces, and treats POUZI as opening a block that a word
// starting with '*' closes. For example, "POUZI SCHODY *" with library "schody" returns true.
bool ZubalProgramUsesLibrary(const std::string& text, const std::string& library) {
  std::string source = text;
  TZubal_Parser::Normalise(source);
  std::string wanted = library;
  // Only ASCII a-z are upper-cased; cp1250 letters above 127 stay as they are.
  for (char& c : wanted) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  bool inBlock = false;
  std::size_t position = 0;
  while (position < source.size()) {
    const std::size_t space = source.find(' ', position);
    const std::size_t end = space == std::string::npos ? source.size() : space;
    const std::string_view word(source.data() + position, end - position);
    // With no space left, end is source.size(), so position passes it and the loop ends.
    position = end + 1;
    // Runs of spaces give empty words, which are skipped, as are words starting with kZubalMarker.
    if (word.empty() || word.front() == kZubalMarker) continue;
    if (!inBlock) {
      // Any other word inside a block is compared, so one block may name several libraries.
      inBlock = word == kZubalWordPouzi;
    } else if (word.front() == '*') {
      inBlock = false;
    } else if (word == wanted) {
      return true;
    }
  }
  return false;
}
