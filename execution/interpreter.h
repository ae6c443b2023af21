// The interpreter (running a compiled program against the room), condition evaluation and
// the run-control state of a parser.
//
// TZubal_Interpreter implements the language's runtime seam: CompileAndRun hands it the tree
// to run. It walks nested blocks, calls and user conditions on an explicit stack of its own,
// so the depth a program may reach does not depend on the native stack; the nesting is still
// bounded (MaxNesting), and reaching the bound ends the run as Stop does with message
// kZubalMsgRunTooDeep.
//
// One thread. The window's commands run nested inside the host's ProcessMessages and Wait;
// the run commands below only change the parser's RunMode, StepRequested and Stopped, which
// the interpreter reads between statements.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "execution/run_host.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "language/runtime.h"

class TMiestnost;

class TZubal_Interpreter : public TZubal_Runtime {
 public:
  // Nested statement lists a run may hold at once (the main program, every loop body,
  // branch, called command and evaluated condition counts one). A command recursing 10,000
  // times through an AK uses 20,000. Each level costs a few dozen bytes of heap.
  static constexpr std::size_t kMaxNesting = 100000;

  // Serves `parser` (sets parser.Runtime to itself) through `host`; both must outlive it.
  TZubal_Interpreter(TZubal_Parser& parser, TZubal_Run_Host& host);
  ~TZubal_Interpreter() override;
  TZubal_Interpreter(const TZubal_Interpreter&) = delete;
  TZubal_Interpreter& operator=(const TZubal_Interpreter&) = delete;

  // The runtime seam (called by CompileAndRun).
  void BeginRun(TZubal_Parser& parser) override;
  void Execute(TZubal_Parser& parser) override;
  void EndRun(TZubal_Parser& parser) override;

  // Runs the statement list from `first` with `scope` as the scope for calls and conditions,
  // every statement through the full cycle (line report, pause, the statement, redraw,
  // messages, delay). A statement's delay is waited out after the next statement's line
  // report, so the mark always shows the statement that runs next. Returns when the list
  // ends (and the last delay has run out) or the run is stopped.
  void ExecuteBlock(TZubal_Program* first, TZubal_Program_Top* scope);
  // A condition as AK and KYM test it: a sensor of the robot or a PODMIENKA visible from
  // `scope` (whose body is run); "NIE JE" negates. Unknown names report message 11 at
  // `line` and count as true before the negation.
  bool EvaluateCondition(const std::string& sense, const std::string& name,
                         const std::string& parameter, TZubal_Program_Top* scope,
                         std::int32_t line);
  // PRAVDA/NEPRAVDA: the result of the PODMIENKA `scope`; message 12 at `line` elsewhere.
  void SetResult(bool value, TZubal_Program_Top* scope, std::int32_t line);

  // Run commands. Each changes only the run state (and the line mark) and returns true when
  // the caller is to start a run: Run in mode 1, FastRun in mode 2, Step in mode 3. While a
  // run is active (parser.RunActive, also after Stop until CompileAndRun returns) none of
  // them starts one.
  bool Run();
  bool FastRun();  // also clears the line mark, except when already running fast
  bool Step();
  void Pause();
  // Stopped := true, the line mark removed, RunMode := 0, Room.Fast := false. Nothing when
  // no run is active. A statement in progress is finished; one waiting in the pause does
  // not run.
  void Stop();
  void RequestStep() { parser_.RequestStep(); }
  void SetDelay(std::int32_t milliseconds) { parser_.SetDelay(milliseconds); }

  TZubal_Parser& Parser() { return parser_; }
  TZubal_Run_Host& Host() { return host_; }

  // Options (the runner's; the workbench keeps the defaults).
  std::size_t MaxNesting = kMaxNesting;
  // A run ends as Stop does when statement number StatementLimit + 1 would begin; a
  // repetition of a loop with an empty body counts as a statement here.
  std::uint64_t StatementLimit = std::numeric_limits<std::uint64_t>::max();
  // False: CAKAJ does not wait (the step delay still does).
  bool CakajWaits = true;
  // A run ends as at StatementLimit when the host's clock (NowMs) reaches Deadline: before
  // the next statement or loop repetition, and at once during a wait (CAKAJ, the step delay).
  std::uint64_t Deadline = TZubal_Run_Host::kNoDeadline;

  // Facts about the last run, reset by BeginRun.
  bool Executed = false;              // the program compiled and began to run
  bool LimitReached = false;          // ended by StatementLimit
  bool TimeLimitReached = false;      // ended by Deadline
  bool NestingLimitReached = false;   // ended by MaxNesting (message kZubalMsgRunTooDeep)
  std::uint64_t StatementsBegun = 0;  // with the empty loop repetitions

 private:
  enum class Phase : std::uint8_t { Start, Loop, KymTest, AkCond, KymCond, Finish };
  // One statement list being run: its current statement and what that statement waits for.
  struct Frame {
    TZubal_Program* S;
    TZubal_Program_Top* C;
    Phase phase;
    bool negate = false;                  // AkCond/KymCond: the sense was NIE JE
    std::int32_t delay = 0;               // Delay when S began
    std::uint64_t t0 = 0;                 // when S began (read only when delay > 0)
    std::int32_t count = 0;               // Loop: repetitions still to run
    TZubal_Program_Bool* cond = nullptr;  // AkCond/KymCond: the user condition being run
  };

  // ExecuteBlock without the wait for the last statement's delay.
  void RunList(TZubal_Program* first, TZubal_Program_Top* scope);
  // Waits until the delay of the statements finished so far has run out.
  void WaitPendingDelay();
  void RunFrames(std::size_t base);
  bool Push(TZubal_Program* first, TZubal_Program_Top* scope, std::int32_t line);
  void FinishStatement(Frame& f);
  // A sensor or an unknown name: true with `value` (negation applied). A user condition:
  // false with `def` (to be run; negation applied by the caller).
  bool ResolveCondition(const std::string& sense, const std::string& name,
                        const std::string& parameter, TZubal_Program_Top* scope, std::int32_t line,
                        bool& value, TZubal_Program_Bool*& def);
  TZubal_Program_Top* FindCommand(const std::string& name, TZubal_Program_Top* scope) const;
  void Report(int code, std::int32_t line);
  void StopRun();
  bool CountIdleRepetition();  // false: the step or time limit ended the run
  // True (and the run stopped) when Deadline has come.
  bool DeadlinePassed();
  // Waits until the host's clock reaches `until`, or Deadline if that comes first.
  void WaitUntil(std::uint64_t until);
  TMiestnost* Room() const { return parser_.Room; }

  TZubal_Parser& parser_;
  TZubal_Run_Host& host_;
  std::vector<Frame> frames_;
  // A delay still to be waited out: until pendingDeadline_ (see FinishStatement).
  bool pendingDelay_ = false;
  std::uint64_t pendingDeadline_ = 0;
};
