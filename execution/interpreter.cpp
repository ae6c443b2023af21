// The interpreter, condition evaluation and the run commands.
#include "execution/interpreter.h"

#include <algorithm>
#include <string_view>

#include "language/parser_error.h"
#include "language/words.h"
#include "world/engine.h"

TZubal_Interpreter::TZubal_Interpreter(TZubal_Parser& parser, TZubal_Run_Host& host)
    : parser_(parser), host_(host) {
  parser_.Runtime = this;
  frames_.reserve(64);
}

TZubal_Interpreter::~TZubal_Interpreter() {
  // A sliced run still active ends with its interpreter (the page was closed).
  if (sliced_) {
    sliced_ = false;
    frames_.clear();
    parser_.AbandonRun();
  }
  if (parser_.Runtime == this) parser_.Runtime = nullptr;
}

inline TZubal& TZubal_Interpreter::Robot() const {
  return *parser_.Room->Vozad;
}

void TZubal_Interpreter::ResetFastDrawing() {
  if (parser_.Room != nullptr) parser_.Room->Fast = false;
}

// ---------------------------------------------------------------------------------------
// The runtime seam

void TZubal_Interpreter::BeginRun(TZubal_Parser&) {
  ResetFastDrawing();
  Executed = false;
  LimitReached = false;
  TimeLimitReached = false;
  NestingLimitReached = false;
  StatementsBegun = 0;
  EmptyRepetitions = 0;
  LimitLine = 0;
  clockAt_ = 0;
  SetNextCheck();
  frames_.clear();
  pendingDelay_ = false;
  atPause_ = false;
  nestedLoops_ = 0;
}

void TZubal_Interpreter::Execute(TZubal_Parser& parser) {
  if (parser.Room == nullptr || parser.Root == nullptr) return;  // nothing to act on
  Executed = true;
  try {
    const std::size_t base = frames_.size();
    if (Push(parser.Root->Body.get(), parser.Root.get(), 0)) RunFrames(base);
  } catch (...) {
    // The tree is freed by the caller; the mark must not point into a program that is gone.
    frames_.clear();
    pendingDelay_ = false;
    try {
      host_.MarkLine(-1);
    } catch (...) {
    }
    throw;
  }
  ShowEnd();
  // The last statement's delay, with the mark already gone and the final position shown.
  AwaitLastDelay();
}

void TZubal_Interpreter::EndRun(TZubal_Parser&) {
  frames_.clear();
  atPause_ = false;
  ResetFastDrawing();
}

// However the program ended: the final position shown and the line mark removed.
void TZubal_Interpreter::ShowEnd() {
  host_.MarkLine(-1);
  host_.ShowPosition(parser_, Robot().X, Robot().Y);
}

// ---------------------------------------------------------------------------------------
// The sliced way

bool TZubal_Interpreter::StartSliced(const std::string& text, const std::string& programFileName,
                                     TZubal_RunMode mode) {
  if (!parser_.StartRun(text, programFileName, mode)) return false;
  if (parser_.Room == nullptr) {
    parser_.FinishRun();
    return false;
  }
  Executed = true;
  sliced_ = true;
  endShown_ = false;
  Push(parser_.Root->Body.get(), parser_.Root.get(), 0);
  return true;
}

TZubal_Slice TZubal_Interpreter::RunSlice(std::uint64_t budget, std::uint64_t maxMs) {
  if (!sliced_) return {};
  const std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
  budgetEnd_ = StatementsBegun + std::max<std::uint64_t>(budget, 1);
  if (budgetEnd_ < StatementsBegun) budgetEnd_ = kNever;
  timeEnd_ = maxMs > 0 ? host_.NowMs() + maxMs : kNever;
  yieldAt_ = maxMs > 0 ? std::min(budgetEnd_, StatementsBegun + kClockEvery) : budgetEnd_;
  try {
    SetNextCheck();
    const bool ended = endShown_ || RunFrames(0);
    if (RedrawOncePerSlice && parser_.Room != nullptr && Room().View() != nullptr) Room().Redraw();
    yieldAt_ = kNever;
    SetNextCheck();
    if (!ended) return slice_;
    if (!endShown_) {
      ShowEnd();
      endShown_ = true;
    }
    if (!AwaitLastDelay()) return slice_;
  } catch (...) {
    yieldAt_ = kNever;
    SetNextCheck();
    sliced_ = false;
    endShown_ = false;
    pendingDelay_ = false;
    frames_.clear();
    try {
      host_.MarkLine(-1);
    } catch (...) {
    }
    parser_.AbandonRun();
    throw;
  }
  EndSliced();
  return {};
}

void TZubal_Interpreter::EndSliced() {
  sliced_ = false;
  endShown_ = false;
  parser_.FinishRun();
}

bool TZubal_Interpreter::CheckSlice() {
  if (StatementsBegun < yieldAt_) return true;
  if (StatementsBegun >= budgetEnd_ || host_.NowMs() >= timeEnd_) {
    slice_ = {TZubal_Slice_End::Budget, 0};
    return false;
  }
  yieldAt_ = std::min(budgetEnd_, StatementsBegun + kClockEvery);
  SetNextCheck();
  return true;
}

bool TZubal_Interpreter::DeadlinePassed() {
  // A clock read costs as much as a whole simple statement: once per kClockEvery statements
  // (a few microseconds of running) is soon enough.
  if (Deadline == TZubal_Run_Host::kNoDeadline || StatementsBegun < clockAt_) return false;
  clockAt_ = StatementsBegun + kClockEvery;
  if (host_.NowMs() < Deadline) return false;
  StopAtDeadline();
  return true;
}

void TZubal_Interpreter::StopAtDeadline() {
  TimeLimitReached = true;
  NoteLimitLine();
  StopRun();
}

TZubal_Interpreter::WaitStep TZubal_Interpreter::StepWait(std::uint64_t until,
                                                          TZubal_Slice_End why) {
  const std::uint64_t end = std::min(until, Deadline);
  if (host_.NowMs() >= end) {
    if (end < until) StopAtDeadline();
    return WaitStep::Done;
  }
  if (sliced_) {
    slice_ = {why, end};
    return WaitStep::Yield;
  }
  host_.Wait(end);
  return WaitStep::Again;
}

bool TZubal_Interpreter::WaitUntil(std::uint64_t deadline, TZubal_Slice_End why) {
  if (sliced_) {
    slice_ = {why, deadline};
    return false;
  }
  host_.Wait(deadline);
  return true;
}

// ---------------------------------------------------------------------------------------
// Statement lists

void TZubal_Interpreter::ExecuteBlock(TZubal_Program* first, TZubal_Program_Top* scope) {
  const std::size_t base = frames_.size();
  ++nestedLoops_;
  if (Push(first, scope, 0)) RunFrames(base);
  --nestedLoops_;
  if (base == 0) AwaitLastDelay();
}

bool TZubal_Interpreter::AwaitLastDelay() {
  while (pendingDelay_) {
    const WaitStep step = StepWait(pendingDeadline_, TZubal_Slice_End::Wait);
    if (step == WaitStep::Yield) return false;
    if (step == WaitStep::Done) pendingDelay_ = false;
  }
  return true;
}

[[gnu::always_inline]] inline bool TZubal_Interpreter::Push(TZubal_Program* first,
                                                            TZubal_Program_Top* scope,
                                                            std::int32_t line) {
  if (first == nullptr || parser_.Stopped) return false;  // such a list ends at once
  if (frames_.size() >= MaxNesting) {
    NestingLimitReached = true;
    Report(kZubalMsgRunTooDeep, line);
    StopRun();
    return false;
  }
  frames_.emplace_back(first, scope);
  return true;
}

// A frame is one statement list; a statement that runs a nested list pushes it and records
// in its own frame's phase what is to happen when the nested list ends. Each phase's
// function may push, so the frame is taken afresh from the stack every time round.
bool TZubal_Interpreter::RunFrames(std::size_t base) {
  while (frames_.size() > base) {
    Frame& f = frames_.back();
    bool goOn = true;
    switch (f.phase) {
      case Phase::Start:
        goOn = BeginStatement(f);
        break;
      case Phase::Pending:
        goOn = AwaitPendingDelay(f);
        break;
      case Phase::Paused:
        goOn = AwaitPauseEnd(f);
        break;
      case Phase::Loop:
        goOn = RepeatOpakuj(f);
        break;
      case Phase::KymTest:
        goOn = TestKym(f);
        break;
      case Phase::KymCond:
        EndKymCondition(f);
        break;
      case Phase::AkCond:
        EndAkCondition(f);
        break;
      case Phase::Cakaj:
        goOn = AwaitCakaj(f);
        break;
      case Phase::Finish:
        FinishStatement(f);
        break;
    }
    if (!goOn) return false;
  }
  return true;
}

bool TZubal_Interpreter::AtStepLimit() {
  if (StatementsBegun != StatementLimit) return false;
  LimitReached = true;
  NoteLimitLine();
  StopRun();
  return true;
}

void TZubal_Interpreter::NoteLimitLine() {
  if (!frames_.empty() && frames_.back().statement != nullptr)
    LimitLine = frames_.back().statement->Line;
}

bool TZubal_Interpreter::CountEmptyRepetition() {
  if (AtStepLimit() || DeadlinePassed()) return false;
  ++StatementsBegun;
  ++EmptyRepetitions;
  return true;
}

inline void TZubal_Interpreter::ReportLine(const TZubal_Program& s) {
  host_.MarkLine(s.Line);
  host_.ShowPosition(parser_, Robot().X, Robot().Y);
}

// The cycle's beginning: the line report, the delay of the statement before, the delay's
// start, the pause.
inline bool TZubal_Interpreter::BeginStatement(Frame& f) {
  if (f.statement == nullptr || parser_.Stopped) {
    frames_.pop_back();
    return true;
  }
  if (StatementsBegun >= nextCheck_) {
    if (AtStepLimit()) {
      frames_.pop_back();
      return true;
    }
    if (StatementsBegun >= recordAt_) Record(f);
    if (!CheckSlice()) return false;
  }
  if (DeadlinePassed()) {
    frames_.pop_back();
    return true;
  }
  f.reported = f.statement->Line != 0 && parser_.RunMode != TZubal_RunMode::Fast;
  if (f.reported) ReportLine(*f.statement);
  if (pendingDelay_) {
    f.phase = Phase::Pending;
    return AwaitPendingDelay(f);
  }
  ++StatementsBegun;
  TZubal_Parser& p = parser_;
  // The delay counts from here, so a new Delay applies from the next statement.
  f.delay = p.Delay;
  if (f.delay > 0) f.t0 = host_.NowMs();
  // A Step given before this point (during the last statement) is discarded.
  p.StepRequested = false;
  f.phase = Phase::Paused;
  return AwaitPauseEnd(f);
}

// The delay of the statement before, with this one marked; a Stop given meanwhile ends the
// run before this statement, and a Run after a fast run brings the mark back for it.
bool TZubal_Interpreter::AwaitPendingDelay(Frame& f) {
  const WaitStep step = StepWait(pendingDeadline_, TZubal_Slice_End::Wait);
  if (step != WaitStep::Done) return step == WaitStep::Again;
  pendingDelay_ = false;
  if (parser_.Stopped) {
    frames_.pop_back();
    return true;
  }
  if (!f.reported && f.statement->Line != 0 && parser_.RunMode != TZubal_RunMode::Fast)
    ReportLine(*f.statement);
  ++StatementsBegun;
  f.delay = parser_.Delay;
  if (f.delay > 0) f.t0 = host_.NowMs();
  parser_.StepRequested = false;
  f.phase = Phase::Paused;
  return AwaitPauseEnd(f);
}

inline bool TZubal_Interpreter::AwaitPauseEnd(Frame& f) {
  if (parser_.RunMode == TZubal_RunMode::Paused && !parser_.StepRequested) {
    if (!atPause_) {
      atPause_ = true;
      host_.EnterPause();
    }
    return WaitUntil(TZubal_Run_Host::kNoDeadline, TZubal_Slice_End::Paused);
  }
  atPause_ = false;
  parser_.StepRequested = false;
  // A statement done at once ends its cycle here; one that runs a nested list or waits
  // (the frame may have moved) ends it in a later phase.
  if (Perform(f)) FinishStatement(f);
  return true;
}

// The cycle's end: redraw and the window's messages; the delay follows.
inline void TZubal_Interpreter::FinishStatement(Frame& f) {
  TMiestnost& room = Room();
  // Without a view a redraw would only clear flags that nothing reads; the flags then
  // accumulate as in fast mode, and whoever draws later draws them all.
  if (room.View() != nullptr && !(sliced_ && RedrawOncePerSlice)) room.Redraw();
  host_.ProcessMessages();
  // The delay is waited out once the next statement is marked (or the run has ended), so
  // that while the pupil watches, the arrow marks the statement that runs next and the
  // position boxes show the square of the picture, not those of the statement just done.
  if (f.delay > 0) {
    const std::uint64_t deadline = f.t0 + static_cast<std::uint64_t>(f.delay);
    pendingDeadline_ = pendingDelay_ ? std::max(pendingDeadline_, deadline) : deadline;
    pendingDelay_ = true;
  }
  f.statement = f.statement->Next.get();
  f.phase = Phase::Start;
}

// Inlined by force: it is the body of every statement's cycle.
[[gnu::always_inline]] inline bool TZubal_Interpreter::Perform(Frame& f) {
  TZubal_Program& s = *f.statement;
  f.phase = Phase::Finish;
  switch (s.Kind) {
    case TZubal_Kind::Krok:
      DoKrok(s);
      break;
    case TZubal_Kind::Vlavo:
      Robot().Vlavo();
      break;
    case TZubal_Kind::Vpravo:
      Robot().Vpravo();
      break;
    case TZubal_Kind::Poloz:
      Robot().Poloz();
      break;
    case TZubal_Kind::Zober:
      Robot().Zober();
      break;
    case TZubal_Kind::Oznac:
      Robot().Oznac();
      break;
    case TZubal_Kind::Odznac:
      Robot().Odznac();
      break;
    case TZubal_Kind::Rychlo:
      Room().BeginFast();
      break;
    case TZubal_Kind::Pomaly:
      Room().EndFast();
      break;
    case TZubal_Kind::Skonci:
      parser_.Stopped = true;
      break;
    case TZubal_Kind::Pip:
      host_.PlaySound();
      break;
    case TZubal_Kind::Cakaj:
      BeginCakaj(f);
      return f.phase == Phase::Finish;
    case TZubal_Kind::Pravda:
    case TZubal_Kind::Nepravda:
      SetResult(s.Kind == TZubal_Kind::Pravda, f.scope, s.Line);
      break;
    case TZubal_Kind::Prikaz:
    case TZubal_Kind::Podmienka:
    case TZubal_Kind::Program:
      break;  // a definition runs only when called
    case TZubal_Kind::Opakuj:
      BeginOpakuj(f);
      return false;
    case TZubal_Kind::Kym:
      f.phase = Phase::KymTest;
      return false;
    case TZubal_Kind::Ak:
      DoAk(f);
      return false;
    case TZubal_Kind::Call:
      return CallCommand(f);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Statements

inline void TZubal_Interpreter::DoKrok(const TZubal_Program& s) {
  // Steps beyond the room's longer side only repeat a refused step into the wall (the same
  // cell flagged again), so they are left out: KROK(X7FFFFFFF) would otherwise hold the
  // window for seconds.
  TZubal& robot = Robot();
  const std::int32_t steps = s.Number;
  robot.Krok(std::min(steps, std::max({robot.SizeX, robot.SizeY, std::int32_t{1}})));
}

void TZubal_Interpreter::BeginCakaj(Frame& f) {
  // Not shortened by Stop or Pause (only by Deadline); a negative time waits nothing.
  const std::int32_t ms = f.statement->Number;
  if (ms <= 0 || !CakajWaits) return;
  f.wakeAt = host_.NowMs() + static_cast<std::uint64_t>(ms);
  f.phase = Phase::Cakaj;
}

bool TZubal_Interpreter::AwaitCakaj(Frame& f) {
  const WaitStep step = StepWait(f.wakeAt, TZubal_Slice_End::Wait);
  if (step != WaitStep::Done) return step == WaitStep::Again;
  f.phase = Phase::Finish;
  return true;
}

void TZubal_Interpreter::BeginOpakuj(Frame& f) {
  f.count = std::max(f.statement->Number, 0);
  f.phase = Phase::Loop;
}

inline bool TZubal_Interpreter::RepeatOpakuj(Frame& f) {
  if (!SliceGoesOn()) return false;
  // Every repetition gives the window its chance, so Stop ends even an empty loop.
  host_.ProcessMessages();
  TZubal_Program& s = *f.statement;
  if (f.count == 0 || parser_.Stopped || (s.Body == nullptr && !CountEmptyRepetition())) {
    f.phase = Phase::Finish;
  } else {
    --f.count;
    Push(s.Body.get(), f.scope, s.Line);
  }
  return true;
}

void TZubal_Interpreter::DoAk(Frame& f) {
  auto& ak = static_cast<TZubal_Program_Ak&>(*f.statement);
  TZubal_Program_Top* const scope = f.scope;
  bool value = true;
  TZubal_Program_Bool* def = nullptr;
  if (ResolveCondition(ak.Param, ak.CondName, ak.CondParam, scope, ak.Line, value, def)) {
    Push(value ? ak.Body.get() : ak.ElseBody.get(), scope, ak.Line);
    return;
  }
  f.phase = Phase::AkCond;
  f.cond = def;
  f.negate = ZubalIsNegatedSense(ak.Param);
  Push(def->Body.get(), def, ak.Line);
}

void TZubal_Interpreter::EndAkCondition(Frame& f) {
  auto& ak = static_cast<TZubal_Program_Ak&>(*f.statement);
  f.phase = Phase::Finish;
  Push(f.cond->Result != f.negate ? ak.Body.get() : ak.ElseBody.get(), f.scope, ak.Line);
}

bool TZubal_Interpreter::TestKym(Frame& f) {
  if (!SliceGoesOn()) return false;
  host_.ProcessMessages();  // as for OPAKUJ
  TZubal_Program& s = *f.statement;
  TZubal_Program_Top* const scope = f.scope;
  bool value = true;
  TZubal_Program_Bool* def = nullptr;
  if (ResolveCondition(s.Param, s.CondName, s.CondParam, scope, s.Line, value, def)) {
    if (!value || parser_.Stopped || (s.Body == nullptr && !CountEmptyRepetition())) {
      f.phase = Phase::Finish;
    } else {
      Push(s.Body.get(), scope, s.Line);
    }
  } else {
    f.phase = Phase::KymCond;
    f.cond = def;
    f.negate = ZubalIsNegatedSense(s.Param);
    Push(def->Body.get(), def, s.Line);
  }
  return true;
}

void TZubal_Interpreter::EndKymCondition(Frame& f) {
  TZubal_Program& s = *f.statement;
  if (f.cond->Result == f.negate || parser_.Stopped ||
      (s.Body == nullptr && !CountEmptyRepetition())) {
    f.phase = Phase::Finish;
  } else {
    f.phase = Phase::KymTest;
    Push(s.Body.get(), f.scope, s.Line);
  }
}

bool TZubal_Interpreter::CallCommand(Frame& f) {
  TZubal_Program& s = *f.statement;
  TZubal_Program_Top* const def = FindCommand(s.Command, f.scope);
  if (def == nullptr) {
    Report(kZubalMsgUnknownCommand, s.Line);
    return true;
  }
  Push(def->Body.get(), def, s.Line);
  return false;
}

// ---------------------------------------------------------------------------------------
// Names and conditions

TZubal_Program_Top* TZubal_Interpreter::FindCommand(const std::string& name,
                                                    TZubal_Program_Top* scope) const {
  for (TZubal_Program_Top* c = scope; c != nullptr; c = c->Parent) {
    if (TZubal_Program_Top* d = c->FindDefinition(name)) return d;
  }
  return nullptr;
}

bool TZubal_Interpreter::ResolveCondition(const std::string& sense, const std::string& name,
                                          const std::string& parameter, TZubal_Program_Top* scope,
                                          std::int32_t line, bool& value,
                                          TZubal_Program_Bool*& def) {
  const TZubal& robot = Robot();
  bool v = true;
  switch (ZubalSensorOf(name)) {
    case TZubal_Sensor::Stena:
      v = robot.JeStena();
      break;
    case TZubal_Sensor::Volno:
      v = robot.JeVolno();
      break;
    case TZubal_Sensor::Tehla: {
      std::int32_t count = 0;
      if (!ZubalStrToInt(parameter, count)) {
        // The compiler lets any text through here; a bad count tests as TEHLA alone.
        Report(kZubalMsgKrokParam, line);
        count = 0;
      }
      v = robot.JeTehla(count);
      break;
    }
    case TZubal_Sensor::Znacka:
      v = robot.JeZnacka();
      break;
    case TZubal_Sensor::Sever:
      v = robot.JeSever();
      break;
    case TZubal_Sensor::Vychod:
      v = robot.JeVychod();
      break;
    case TZubal_Sensor::Juh:
      v = robot.JeJuh();
      break;
    case TZubal_Sensor::Zapad:
      v = robot.JeZapad();
      break;
    case TZubal_Sensor::None: {
      for (TZubal_Program_Top* c = scope; c != nullptr; c = c->Parent) {
        // A PRIKAZ of the same name is passed over.
        if (TZubal_Program_Bool* d = c->FindCondition(name)) {
          def = d;
          return false;
        }
      }
      Report(kZubalMsgUnknownCondition, line);
      break;
    }
  }
  value = ZubalIsNegatedSense(sense) ? !v : v;
  return true;
}

bool TZubal_Interpreter::EvaluateCondition(const std::string& sense, const std::string& name,
                                           const std::string& parameter, TZubal_Program_Top* scope,
                                           std::int32_t line) {
  bool value = true;
  TZubal_Program_Bool* def = nullptr;
  if (ResolveCondition(sense, name, parameter, scope, line, value, def)) return value;
  const std::size_t base = frames_.size();
  ++nestedLoops_;
  if (Push(def->Body.get(), def, line)) RunFrames(base);
  --nestedLoops_;
  return ZubalIsNegatedSense(sense) ? !def->Result : def->Result;
}

void TZubal_Interpreter::SetResult(bool value, TZubal_Program_Top* scope, std::int32_t line) {
  if (scope != nullptr && scope->Kind == TZubal_Kind::Podmienka) {
    static_cast<TZubal_Program_Bool*>(scope)->Result = value;
  } else {
    Report(kZubalMsgPravdaOutside, line);
  }
}

void TZubal_Interpreter::Report(int code, std::int32_t line) {
  if (recorder_ != nullptr) recorder_->Reported(code, line);
  parser_.ReportError(code, std::to_string(line));
}

// ---------------------------------------------------------------------------------------
// Going back

bool TZubal_Interpreter::AdoptPausedRun(TZubal_Interpreter& replay) {
  // A run loop of ExecuteBlock or EvaluateCondition counts the frames it stops at.
  if (&replay == this || !HeldInPause() || !replay.HeldInPause() || frames_.empty() ||
      replay.frames_.empty() || nestedLoops_ != 0 || replay.nestedLoops_ != 0)
    return false;
  // Nothing on either native stack holds a frame across the pause's Wait, so the frames
  // may change under it: the run loop takes the top frame afresh when the Wait returns.
  parser_.Root.swap(replay.parser_.Root);
  frames_.swap(replay.frames_);
  std::swap(StatementsBegun, replay.StatementsBegun);
  std::swap(EmptyRepetitions, replay.EmptyRepetitions);
  clockAt_ = 0;
  pendingDelay_ = false;
  Frame& f = frames_.back();
  f.delay = parser_.Delay;
  f.t0 = host_.NowMs();
  // The replay's run ends with this run's old tree.
  replay.pendingDelay_ = false;
  replay.atPause_ = false;
  replay.frames_.clear();
  if (replay.sliced_) {
    replay.sliced_ = false;
    replay.endShown_ = false;
    replay.parser_.FinishRun();
  } else {
    replay.StopRun();
  }
  return true;
}

void TZubal_Interpreter::SetRecorder(TZubal_Run_Recorder* recorder, std::uint64_t recordAt) {
  recorder_ = recorder;
  SetRecordAt(recorder == nullptr ? std::numeric_limits<std::uint64_t>::max() : recordAt);
}

void TZubal_Interpreter::SetRecordAt(std::uint64_t statementsBegun) {
  recordAt_ = statementsBegun;
  SetNextCheck();
}

void TZubal_Interpreter::Record(const Frame& f) {
  // Statements without a line (those of libraries) wait for the next one with a line.
  if (recorder_ == nullptr || f.statement->Line == 0 || nestedLoops_ != 0 || &f != &frames_.back())
    return;
  recordFrame_ = &f;
  recorder_->AtStatement(*this);
  recordFrame_ = nullptr;
}

bool TZubal_Interpreter::CaptureState(const TZubal_Tree_Numbers& numbers,
                                      TZubal_Run_State& out) const {
  if (recordFrame_ == nullptr || numbers.Root() != parser_.Root.get()) return false;
  out.Frames.clear();
  out.Frames.reserve(frames_.size());
  for (const Frame& f : frames_) {
    TZubal_Run_State::Frame c;
    c.S = numbers.NumberOf(f.statement);
    c.C = numbers.NumberOf(f.scope);
    c.Phase = static_cast<std::uint8_t>(f.phase);
    if (f.phase == Phase::AkCond || f.phase == Phase::KymCond) {
      c.Cond = numbers.NumberOf(f.cond);
      c.Negate = f.negate;
    }
    if (f.phase == Phase::Loop) c.Count = f.count;
    out.Frames.push_back(c);
  }
  out.Results.clear();
  out.Results.reserve(numbers.Conditions().size());
  for (const std::uint32_t n : numbers.Conditions())
    out.Results.push_back(static_cast<const TZubal_Program_Bool*>(numbers.NodeOf(n))->Result);
  out.StatementsBegun = StatementsBegun;
  out.EmptyRepetitions = EmptyRepetitions;
  return true;
}

bool TZubal_Interpreter::RestoreState(const TZubal_Tree_Numbers& numbers,
                                      const TZubal_Run_State& state) {
  if (!sliced_ || StatementsBegun != 0 || numbers.Root() != parser_.Root.get() ||
      state.Frames.empty() || state.Frames.size() > MaxNesting ||
      state.Results.size() != numbers.Conditions().size())
    return false;
  const auto top = [&](std::uint32_t n) {
    TZubal_Program* node = numbers.NodeOf(n);
    return node != nullptr &&
                   (node->Kind == TZubal_Kind::Program || node->Kind == TZubal_Kind::Prikaz ||
                    node->Kind == TZubal_Kind::Podmienka)
               ? static_cast<TZubal_Program_Top*>(node)
               : nullptr;
  };
  std::vector<Frame> frames;
  frames.reserve(std::max<std::size_t>(state.Frames.size(), 64));
  for (const TZubal_Run_State::Frame& c : state.Frames) {
    // Only the phases a frame can stand in while a statement is about to begin: the top
    // frame at its start, the ones below waiting for the list above them.
    const auto phase = static_cast<Phase>(c.Phase);
    const bool isTop = frames.size() + 1 == state.Frames.size();
    if (isTop != (phase == Phase::Start)) return false;
    if (phase != Phase::Start && phase != Phase::Loop && phase != Phase::KymTest &&
        phase != Phase::KymCond && phase != Phase::AkCond && phase != Phase::Finish)
      return false;
    Frame f(numbers.NodeOf(c.S), top(c.C));
    if (f.statement == nullptr || f.scope == nullptr) return false;
    f.phase = phase;
    f.delay = 0;
    f.t0 = 0;
    f.count = c.Count;
    f.negate = c.Negate;
    f.reported = false;
    if (phase == Phase::AkCond || phase == Phase::KymCond) {
      TZubal_Program_Top* cond = top(c.Cond);
      if (cond == nullptr || cond->Kind != TZubal_Kind::Podmienka) return false;
      f.cond = static_cast<TZubal_Program_Bool*>(cond);
    }
    frames.push_back(f);
  }
  for (std::size_t i = 0; i < state.Results.size(); ++i)
    static_cast<TZubal_Program_Bool*>(numbers.NodeOf(numbers.Conditions()[i]))->Result =
        state.Results[i];
  frames_ = std::move(frames);
  StatementsBegun = state.StatementsBegun;
  EmptyRepetitions = state.EmptyRepetitions;
  pendingDelay_ = false;
  atPause_ = false;
  SetNextCheck();
  return true;
}

// ---------------------------------------------------------------------------------------
// Run commands

void TZubal_Interpreter::StopRun() {
  parser_.Stopped = true;
  host_.MarkLine(-1);
  parser_.RunMode = TZubal_RunMode::Idle;
  ResetFastDrawing();
  host_.Wake();
}

bool TZubal_Interpreter::Run() {
  if (!parser_.RunActive) return true;
  if (parser_.RunMode == TZubal_RunMode::Fast || parser_.RunMode == TZubal_RunMode::Paused) {
    parser_.RunMode = TZubal_RunMode::Running;
    host_.Wake();
  }
  return false;
}

bool TZubal_Interpreter::FastRun() {
  if (!parser_.RunActive) {
    host_.MarkLine(0);
    return true;
  }
  if (parser_.RunMode == TZubal_RunMode::Running || parser_.RunMode == TZubal_RunMode::Paused) {
    host_.MarkLine(0);
    parser_.RunMode = TZubal_RunMode::Fast;
    host_.Wake();
  }
  return false;
}

bool TZubal_Interpreter::Step() {
  if (!parser_.RunActive) return true;
  if (parser_.RunMode == TZubal_RunMode::Paused) {
    parser_.RequestStep();
    host_.Wake();
  }
  return false;
}

void TZubal_Interpreter::Pause() {
  if (parser_.RunActive &&
      (parser_.RunMode == TZubal_RunMode::Running || parser_.RunMode == TZubal_RunMode::Fast))
    parser_.RunMode = TZubal_RunMode::Paused;
}

bool TZubal_Interpreter::Stop() {
  if (!parser_.RunActive || parser_.RunMode == TZubal_RunMode::Idle) return false;
  StopRun();
  return true;
}
