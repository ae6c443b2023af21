// The interpreter (running a compiled program against the room), condition evaluation and
// the run-control state of a parser.
//
// TZubal_Interpreter implements the language's runtime seam: CompileAndRun hands it the tree
// to run. It walks nested blocks, calls and user conditions on an explicit stack of its own,
// so the depth a program may reach does not depend on the native stack; the nesting is still
// bounded (MaxNesting), and reaching the bound ends the run as Stop does with message
// kZubalMsgRunTooDeep.
//
// A run goes one of two ways over the same frame stack. Inside CompileAndRun (the desktop):
// the window's commands run nested inside the host's ProcessMessages and Wait, and the run
// commands below only change the parser's RunMode, StepRequested and Stopped, which the
// interpreter reads between statements. Or in slices (a page's event loop): StartSliced, then
// RunSlice again and again; where the desktop would block in the host's Wait, RunSlice
// returns and says when to come back, and the run commands are called between slices.
//
// One thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "execution/run_host.h"
#include "execution/run_state.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "language/runtime.h"

class TMiestnost;
class TZubal;

// Why RunSlice returned.
enum class TZubal_Slice_End : std::uint8_t {
  Budget,  // the statements (or the time) of the slice are spent; call again soon
  Wait,    // the step delay or CAKAJ: call again once the host's NowMs reaches WakeAt
  Paused,  // paused (also step mode): call again after Run, FastRun, Step or Stop
  Ended,   // the run has ended (or none was active); the parser is idle again
};
struct TZubal_Slice {
  TZubal_Slice_End End = TZubal_Slice_End::Ended;
  std::uint64_t WakeAt = 0;  // Wait only
};

class TZubal_Interpreter;

// Follows a run for going back in it (the window's run, not a replay): told of the run's
// messages, and called at the start of a statement once the run has begun RecordAt
// statements, so that it may keep a copy of the run there (CaptureState). Only statements of
// the pupil's own lines are offered (a statement with a line is reported as it begins, so a
// replay from there shows what the run showed), and only outside the nested run loops of
// ExecuteBlock and EvaluateCondition.
class TZubal_Run_Recorder {
 public:
  virtual ~TZubal_Run_Recorder() = default;
  // Sets the next RecordAt (the run's SetRecordAt) or leaves it; never throws.
  virtual void AtStatement(TZubal_Interpreter& run) = 0;
  virtual void Reported(int code, std::int32_t line) = 0;

 protected:
  TZubal_Run_Recorder() = default;
  TZubal_Run_Recorder(const TZubal_Run_Recorder&) = default;
  TZubal_Run_Recorder& operator=(const TZubal_Run_Recorder&) = default;
};

class TZubal_Interpreter : public TZubal_Runtime {
 public:
  // Nested statement lists a run may hold at once (the main program, every loop body,
  // branch, called command and evaluated condition counts one). A command recursing 10,000
  // times through an AK uses 20,000. Each level costs a few dozen bytes of heap.
  static constexpr std::size_t kMaxNesting = 100000;
  // A slice with a time budget reads the clock once per this many statements.
  static constexpr std::uint64_t kClockEvery = 1024;

  // Serves `parser` (sets parser.Runtime to itself) through `host`; both must outlive it.
  TZubal_Interpreter(TZubal_Parser& parser, TZubal_Run_Host& host);
  ~TZubal_Interpreter() override;
  TZubal_Interpreter(const TZubal_Interpreter&) = delete;
  TZubal_Interpreter& operator=(const TZubal_Interpreter&) = delete;

  // The runtime seam (called by CompileAndRun).
  void BeginRun(TZubal_Parser& parser) override;
  void Execute(TZubal_Parser& parser) override;
  void EndRun(TZubal_Parser& parser) override;

  // The sliced way. StartSliced compiles `text` as CompileAndRun does and, when it compiled,
  // leaves the run active for RunSlice; false: nothing runs (compile errors, a run already
  // active, no room) and the parser is idle. RunSlice runs until `budget` statements have
  // begun (a repetition of a loop with an empty body counts as one; at least one), about
  // `maxMs` milliseconds have passed when it is not 0 (the clock is read every kClockEvery
  // statements), the program must wait, or the run ends; at the end it does what the end
  // of CompileAndRun does. Exceptions go on after the run was ended and the parser made idle.
  bool StartSliced(const std::string& text, const std::string& programFileName,
                   TZubal_RunMode mode);
  TZubal_Slice RunSlice(std::uint64_t budget, std::uint64_t maxMs = 0);
  bool Sliced() const { return sliced_; }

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

  // Run commands: the only writers of the run state besides the start and end of a run.
  // Run, FastRun and Step return true when the caller is to start a run in Running, Fast
  // or Paused mode; while a run is active (also after Stop until it has ended) none of them
  // starts one, they switch the mode instead.
  bool Run();
  bool FastRun();  // also clears the line mark, except when already running fast
  bool Step();
  void Pause();
  // Stopped := true, the line mark removed, RunMode := Idle, Room.Fast := false. False (and
  // nothing done) when no run is active or it was stopped already. A statement in progress
  // is finished, and one waiting in the pause is still carried out once.
  bool Stop();
  void RequestStep() { parser_.RequestStep(); }
  void SetDelay(std::int32_t milliseconds) { parser_.SetDelay(milliseconds); }

  // Questions about the run state.
  TZubal_RunMode Mode() const { return parser_.RunMode; }
  // From the start of a run until it has ended, also after Stop.
  bool IsActive() const { return parser_.RunActive || parser_.RunMode != TZubal_RunMode::Idle; }
  bool IsPaused() const { return parser_.RunMode == TZubal_RunMode::Paused; }
  bool IsFast() const { return parser_.RunActive && parser_.RunMode == TZubal_RunMode::Fast; }
  // The run waits in the pause before a statement, with no Step given yet: the frames stand
  // still, so the run may be replaced (AdoptPausedRun). Between slices, or on the desktop
  // inside the host's Wait.
  bool HeldInPause() const {
    return atPause_ && parser_.RunActive && parser_.RunMode == TZubal_RunMode::Paused &&
           !parser_.StepRequested && !parser_.Stopped;
  }
  // Statements begun in this run, without the empty loop repetitions: while held in the
  // pause, the number (from 1) of the statement about to run.
  std::uint64_t Statements() const { return StatementsBegun - EmptyRepetitions; }

  // Going back in a run: the run of `replay` (the same program, compiled by its own parser,
  // replayed headless to a pause) becomes this run. Both must be held in their pause. The
  // compiled trees and the frames change hands, so this run goes on from the replay's
  // pause, with the user conditions' answers the replay left; the statement about to run
  // counts its delay from now. This run's old tree and frames go to the replay, whose run
  // is then ended. Rooms are not touched: the caller puts the replay's room into this run's.
  // False (nothing done) when either is not held in its pause.
  bool AdoptPausedRun(TZubal_Interpreter& replay);

  TZubal_Parser& Parser() { return parser_; }
  TZubal_Run_Host& Host() { return host_; }

  // The recorder (not owned; nil: none) and the count of statements begun from which it is
  // next called. Costs nothing per statement: it is tested where the step limit is.
  void SetRecorder(TZubal_Run_Recorder* recorder, std::uint64_t recordAt);
  void SetRecordAt(std::uint64_t statementsBegun);
  TZubal_Run_Recorder* Recorder() const { return recorder_; }

  // Copies the run as it stands at the start of a statement (inside AtStatement) into
  // `out`, the nodes numbered by `numbers` (of this run's tree, parser.Root). False when it
  // is not at such a start or `numbers` belongs to another tree.
  bool CaptureState(const TZubal_Tree_Numbers& numbers, TZubal_Run_State& out) const;
  // A sliced run just started (nothing run yet) takes `state`, captured from a run of the
  // same program; `numbers` numbers this run's tree. The statement it stood at begins with
  // the next RunSlice, waiting no delay. False (nothing changed) when the state does not fit
  // the tree.
  bool RestoreState(const TZubal_Tree_Numbers& numbers, const TZubal_Run_State& state);

  // Options (the runner's; the workbench keeps the defaults).
  std::size_t MaxNesting = kMaxNesting;
  // A run ends as Stop does when statement number StatementLimit + 1 would begin; a
  // repetition of a loop with an empty body counts as a statement here. Read when a run
  // begins.
  std::uint64_t StatementLimit = std::numeric_limits<std::uint64_t>::max();
  // False: CAKAJ does not wait (the step delay still does).
  bool CakajWaits = true;
  // For a host that shows the room only between slices (a web page): the squares a slice
  // changes are then gathered by one redraw at the slice's end instead of a walk over the
  // whole room after every statement. The view is told the same squares either way.
  bool RedrawOncePerSlice = false;
  // A run ends as at StatementLimit when the host's clock (NowMs) reaches Deadline: within
  // kClockEvery statements or loop repetitions, and at once during a wait (CAKAJ, the step
  // delay).
  std::uint64_t Deadline = TZubal_Run_Host::kNoDeadline;

  // Facts about the last run, reset by BeginRun.
  bool Executed = false;               // the program compiled and began to run
  bool LimitReached = false;           // ended by StatementLimit
  bool TimeLimitReached = false;       // ended by Deadline
  bool NestingLimitReached = false;    // ended by MaxNesting (message kZubalMsgRunTooDeep)
  std::uint64_t StatementsBegun = 0;   // with the empty loop repetitions
  std::uint64_t EmptyRepetitions = 0;  // of those, the empty loop repetitions
  // The line of the statement (or loop) before which StatementLimit or Deadline ended the
  // run; 0 when neither did, or for a statement of a library.
  std::int32_t LimitLine = 0;

 private:
  // Where a frame's current statement stands in its cycle.
  enum class Phase : std::uint8_t {
    Start,    // about to begin
    Pending,  // its line reported, waiting out the delay of the statement before
    Paused,   // held by the pause
    Loop,     // OPAKUJ: before the next repetition
    KymTest,  // KYM: before the next test of the condition
    KymCond,  // KYM: the user condition's body has run
    AkCond,   // AK: the user condition's body has run
    Cakaj,    // CAKAJ: waiting until wakeAt
    Finish,   // carried out (a nested list has ended): redraw and messages
  };
  // One statement list being run: its current statement and what that statement waits for.
  // Only statement, scope and phase are set on a push (this is the hot path of every call
  // and loop body); each other field is written by the phase that later reads it.
  struct Frame {
    Frame(TZubal_Program* first, TZubal_Program_Top* owner)
        : statement(first), scope(owner), phase(Phase::Start) {}
    TZubal_Program* statement;  // the current statement; nil when the list has ended
    TZubal_Program_Top* scope;  // the program or definition whose body the list belongs to
    std::uint64_t t0;           // when the statement began (read only when delay > 0)
    union {
      TZubal_Program_Bool* cond;  // AkCond/KymCond: the user condition being run
      std::uint64_t wakeAt;       // Cakaj: the end of the wait
    };
    std::int32_t delay;  // Delay when the statement began
    std::int32_t count;  // Loop: repetitions still to run
    Phase phase;
    bool negate;    // AkCond/KymCond: the sense was NIE JE
    bool reported;  // Pending: its line was reported before the wait
  };

  // Runs frames until the stack is back to `base` entries (true), or until a sliced run
  // must return (false; slice_ says why).
  bool RunFrames(std::size_t base);
  // The per-statement cycle, shared by every kind of statement.
  bool BeginStatement(Frame& f);
  bool AwaitPendingDelay(Frame& f);
  bool AwaitPauseEnd(Frame& f);
  void FinishStatement(Frame& f);
  // The delay still owed when the program has ended; false when a slice must wait for it.
  bool AwaitLastDelay();
  void ReportLine(const TZubal_Program& s);
  // Carries out the frame's statement and sets the phase that follows: true when it is done
  // (Finish), false when it runs a nested list or waits (the frame may have moved).
  bool Perform(Frame& f);
  // The statements that take more than one call of the robot or the room.
  void DoKrok(const TZubal_Program& s);
  void BeginCakaj(Frame& f);
  bool AwaitCakaj(Frame& f);
  void BeginOpakuj(Frame& f);
  bool RepeatOpakuj(Frame& f);
  void DoAk(Frame& f);
  void EndAkCondition(Frame& f);
  bool TestKym(Frame& f);
  void EndKymCondition(Frame& f);
  bool CallCommand(Frame& f);

  // A blocking wait on the desktop (true: test again), the end of the slice when sliced.
  bool WaitUntil(std::uint64_t deadline, TZubal_Slice_End why);
  // One step of a wait until `until`, cut short by Deadline: Done when it is over, Again
  // after the host waited (desktop), Yield when the slice must return (slice_ is set).
  enum class WaitStep : std::uint8_t { Done, Again, Yield };
  WaitStep StepWait(std::uint64_t until, TZubal_Slice_End why);
  // True (and the run stopped) when Deadline has come; the clock is read only every
  // kClockEvery statements.
  bool DeadlinePassed();
  void StopAtDeadline();
  // False when the slice is over at this point (never on the desktop).
  bool SliceGoesOn() { return StatementsBegun < yieldAt_ || CheckSlice(); }
  bool CheckSlice();
  // The step limit, checked before each statement and empty repetition is counted: true
  // when it is reached (the run is then stopped).
  bool AtStepLimit();
  // LimitLine from the statement of the innermost frame.
  void NoteLimitLine();
  // Counts a repetition of a loop with an empty body as a statement; false at the limit.
  bool CountEmptyRepetition();
  bool Push(TZubal_Program* first, TZubal_Program_Top* scope, std::int32_t line);
  // A sensor or an unknown name: true with `value` (negation applied). A user condition:
  // false with `def` (to be run; negation applied by the caller).
  bool ResolveCondition(const std::string& sense, const std::string& name,
                        const std::string& parameter, TZubal_Program_Top* scope, std::int32_t line,
                        bool& value, TZubal_Program_Bool*& def);
  TZubal_Program_Top* FindCommand(const std::string& name, TZubal_Program_Top* scope) const;
  void Report(int code, std::int32_t line);
  void StopRun();
  void ShowEnd();
  void EndSliced();
  // The one place that ends the room's fast drawing for the run.
  void ResetFastDrawing();
  TMiestnost& Room() const { return *parser_.Room; }
  TZubal& Robot() const;

  TZubal_Parser& parser_;
  TZubal_Run_Host& host_;
  std::vector<Frame> frames_;
  bool sliced_ = false;
  // Sliced only: the slice ends before StatementsBegun passes budgetEnd_ or the clock
  // passes timeEnd_; yieldAt_ is the next count at which to look (no limit on the desktop).
  std::uint64_t yieldAt_ = std::numeric_limits<std::uint64_t>::max();
  // The smallest of StatementLimit, yieldAt_ and recordAt_, so a statement's begin tests
  // one number.
  std::uint64_t nextCheck_ = std::numeric_limits<std::uint64_t>::max();
  void SetNextCheck() { nextCheck_ = std::min({StatementLimit, yieldAt_, recordAt_}); }
  TZubal_Run_Recorder* recorder_ = nullptr;
  std::uint64_t recordAt_ = std::numeric_limits<std::uint64_t>::max();
  // Offers the statement of `f` to the recorder when it may be copied there.
  void Record(const Frame& f);
  // CaptureState is called from inside the recorder: the frame it stands at.
  const Frame* recordFrame_ = nullptr;
  std::uint64_t budgetEnd_ = 0;
  // DeadlinePassed reads the clock again once StatementsBegun reaches this.
  std::uint64_t clockAt_ = 0;
  std::uint64_t timeEnd_ = 0;
  TZubal_Slice slice_;
  bool endShown_ = false;  // sliced: the end was shown, the last delay may still be owed
  // The top frame waits in the pause before its statement (from the first Wait there until
  // the statement is let through).
  bool atPause_ = false;
  // Run loops of ExecuteBlock and EvaluateCondition in progress (they stop at a frame count).
  std::uint32_t nestedLoops_ = 0;
  // A delay still to be waited out: until pendingDeadline_ (see FinishStatement).
  bool pendingDelay_ = false;
  std::uint64_t pendingDeadline_ = 0;
};
