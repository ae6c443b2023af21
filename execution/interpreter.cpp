// The interpreter, condition evaluation and the run commands.
#include "execution/interpreter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "language/parser_error.h"
#include "world/engine.h"

namespace {

inline bool IsNegated(const std::string& sense) {
  return sense.size() == 6 && std::memcmp(sense.data(), "NIE JE", 6) == 0;
}

}  // namespace

TZubal_Interpreter::TZubal_Interpreter(TZubal_Parser& parser, TZubal_Run_Host& host)
    : parser_(parser), host_(host) {
  parser_.Runtime = this;
  frames_.reserve(64);
}

TZubal_Interpreter::~TZubal_Interpreter() {
  if (parser_.Runtime == this) parser_.Runtime = nullptr;
}

// ---------------------------------------------------------------------------------------
// The runtime seam

void TZubal_Interpreter::BeginRun(TZubal_Parser& parser) {
  if (parser.Room != nullptr) parser.Room->Fast = false;
  Executed = false;
  LimitReached = false;
  TimeLimitReached = false;
  NestingLimitReached = false;
  StatementsBegun = 0;
  frames_.clear();
  pendingDelay_ = false;
}

void TZubal_Interpreter::Execute(TZubal_Parser& parser) {
  TMiestnost* room = parser.Room;
  if (room == nullptr || parser.Root == nullptr) return;  // nothing to act on
  Executed = true;
  try {
    RunList(parser.Root->Body.get(), parser.Root.get());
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
  host_.MarkLine(-1);
  host_.ShowPosition(parser, room->Vozad->X, room->Vozad->Y);
  // The last statement's delay, with the mark already gone and the final position shown.
  WaitPendingDelay();
}

void TZubal_Interpreter::EndRun(TZubal_Parser& parser) {
  frames_.clear();
  if (parser.Room != nullptr) parser.Room->Fast = false;
}

// ---------------------------------------------------------------------------------------
// Statement lists

void TZubal_Interpreter::ExecuteBlock(TZubal_Program* first, TZubal_Program_Top* scope) {
  const bool outermost = frames_.empty();
  RunList(first, scope);
  if (outermost) WaitPendingDelay();
}

void TZubal_Interpreter::RunList(TZubal_Program* first, TZubal_Program_Top* scope) {
  const std::size_t base = frames_.size();
  if (Push(first, scope, 0)) RunFrames(base);
}

void TZubal_Interpreter::WaitPendingDelay() {
  if (!pendingDelay_) return;
  WaitUntil(pendingDeadline_);
  pendingDelay_ = false;
}

bool TZubal_Interpreter::DeadlinePassed() {
  if (Deadline == TZubal_Run_Host::kNoDeadline || host_.NowMs() < Deadline) return false;
  TimeLimitReached = true;
  StopRun();
  return true;
}

void TZubal_Interpreter::WaitUntil(std::uint64_t until) {
  const std::uint64_t end = std::min(until, Deadline);
  while (host_.NowMs() < end) host_.Wait(end);
  if (end < until) DeadlinePassed();
}

bool TZubal_Interpreter::Push(TZubal_Program* first, TZubal_Program_Top* scope, std::int32_t line) {
  if (first == nullptr || parser_.Stopped) return false;  // such a list ends at once
  if (frames_.size() >= MaxNesting) {
    NestingLimitReached = true;
    Report(kZubalMsgRunTooDeep, line);
    StopRun();
    return false;
  }
  frames_.push_back(Frame{first, scope, Phase::Start});
  return true;
}

void TZubal_Interpreter::FinishStatement(Frame& f) {
  TMiestnost& room = *parser_.Room;
  // Without a view a redraw would only clear flags that nothing reads; the flags then
  // accumulate as in fast mode, and whoever draws later draws them all.
  if (room.View() != nullptr) room.Redraw();
  host_.ProcessMessages();
  // The delay is waited out once the next statement is marked (or the run has ended), so
  // that while the pupil watches, the arrow marks the statement that runs next and the
  // position boxes show the square of the picture, not those of the statement just done.
  if (f.delay > 0) {
    const std::uint64_t deadline = f.t0 + static_cast<std::uint64_t>(f.delay);
    pendingDeadline_ = pendingDelay_ ? std::max(pendingDeadline_, deadline) : deadline;
    pendingDelay_ = true;
  }
}

// Runs frames until the stack is back to `base` entries. A frame is one statement list; a
// statement that runs a nested list pushes it and records in its own frame's phase what is
// to happen when the nested list ends. References to frames are taken afresh after every
// push (the vector may move).
void TZubal_Interpreter::RunFrames(std::size_t base) {
  TZubal_Parser& p = parser_;
  TMiestnost& room = *p.Room;
  TZubal& robot = *room.Vozad;
  while (frames_.size() > base) {
    Frame& f = frames_.back();
    TZubal_Program* const s = f.S;
    switch (f.phase) {
      case Phase::Start: {
        if (s == nullptr || p.Stopped) {
          frames_.pop_back();
          continue;
        }
        if (StatementsBegun == StatementLimit) {
          LimitReached = true;
          StopRun();
          frames_.pop_back();
          continue;
        }
        if (DeadlinePassed()) {
          frames_.pop_back();
          continue;
        }
        // The line report (not in fast mode).
        const bool reported = s->Line != 0 && p.RunMode != 2;
        if (reported) {
          host_.MarkLine(s->Line);
          host_.ShowPosition(p, robot.X, robot.Y);
        }
        // The delay of the statement before, with this one marked; a Stop given meanwhile
        // ends the run before this statement, and a Run after a fast run brings the mark
        // back for it.
        if (pendingDelay_) {
          WaitPendingDelay();
          if (p.Stopped) {
            frames_.pop_back();
            continue;
          }
          if (!reported && s->Line != 0 && p.RunMode != 2) {
            host_.MarkLine(s->Line);
            host_.ShowPosition(p, robot.X, robot.Y);
          }
        }
        ++StatementsBegun;
        // The delay counts from here, so a new Delay applies from the next statement.
        f.delay = p.Delay;
        if (f.delay > 0) f.t0 = host_.NowMs();
        // The pause. A Step given before this point (during the last statement) is discarded.
        p.StepRequested = false;
        while (p.RunMode == 3 && !p.StepRequested) host_.Wait(TZubal_Run_Host::kNoDeadline);
        p.StepRequested = false;
        // Stop given in the pause: the marked statement, the one the pupil stopped at, does
        // not run.
        if (p.Stopped) {
          frames_.pop_back();
          continue;
        }
        // The statement itself.
        switch (s->Kind) {
          case TZubal_Kind::Krok: {
            // Steps beyond the room's longer side only repeat a refused step into the wall
            // (the same cell flagged again), so they are left out: KROK(X7FFFFFFF) would
            // otherwise hold the window for seconds.
            const std::int32_t steps = ZubalStrToIntDef(s->Param, 1);
            robot.Krok(std::min(steps, std::max({robot.SizeX, robot.SizeY, std::int32_t{1}})));
            break;
          }
          case TZubal_Kind::Vlavo:
            robot.Vlavo();
            break;
          case TZubal_Kind::Vpravo:
            robot.Vpravo();
            break;
          case TZubal_Kind::Poloz:
            robot.Poloz();
            break;
          case TZubal_Kind::Zober:
            robot.Zober();
            break;
          case TZubal_Kind::Oznac:
            robot.Oznac();
            break;
          case TZubal_Kind::Odznac:
            robot.Odznac();
            break;
          case TZubal_Kind::Rychlo:
            room.BeginFast();
            break;
          case TZubal_Kind::Pomaly:
            room.EndFast();
            break;
          case TZubal_Kind::Skonci:
            p.Stopped = true;
            break;
          case TZubal_Kind::Pip:
            host_.PlaySound();
            break;
          case TZubal_Kind::Cakaj: {
            // Not shortened by Stop or Pause (only by Deadline); a negative time waits nothing.
            const std::int32_t ms = ZubalStrToIntDef(s->Param, 1000);
            if (ms > 0 && CakajWaits) {
              WaitUntil(host_.NowMs() + static_cast<std::uint64_t>(ms));
            }
            break;
          }
          case TZubal_Kind::Pravda:
          case TZubal_Kind::Nepravda:
            SetResult(s->Kind == TZubal_Kind::Pravda, f.C, s->Line);
            break;
          case TZubal_Kind::Prikaz:
          case TZubal_Kind::Podmienka:
          case TZubal_Kind::Program:
            break;  // a definition runs only when called
          case TZubal_Kind::Opakuj:
            f.count = ZubalStrToIntDef(s->Param, 0);
            if (f.count < 0) f.count = 0;
            f.phase = Phase::Loop;
            continue;
          case TZubal_Kind::Kym:
            f.phase = Phase::KymTest;
            continue;
          case TZubal_Kind::Ak: {
            bool value = true;
            TZubal_Program_Bool* def = nullptr;
            TZubal_Program_Top* const scope = f.C;
            if (ResolveCondition(s->Param, s->CondName, s->CondParam, scope, s->Line, value, def)) {
              f.phase = Phase::Finish;
              auto* ak = static_cast<TZubal_Program_Ak*>(s);
              Push(value ? ak->Body.get() : ak->ElseBody.get(), scope, s->Line);
            } else {
              f.phase = Phase::AkCond;
              f.cond = def;
              f.negate = IsNegated(s->Param);
              Push(def->Body.get(), def, s->Line);
            }
            continue;
          }
          case TZubal_Kind::Call: {
            TZubal_Program_Top* const def = FindCommand(s->Command, f.C);
            if (def == nullptr) {
              Report(kZubalMsgUnknownCommand, s->Line);
              break;
            }
            f.phase = Phase::Finish;
            Push(def->Body.get(), def, s->Line);
            continue;
          }
        }
        FinishStatement(f);
        f.S = s->Next.get();
        continue;
      }

      case Phase::Loop:
        // Every repetition gives the window its chance, so Stop ends even an empty loop.
        host_.ProcessMessages();
        if (f.count == 0 || p.Stopped) {
          f.phase = Phase::Finish;
        } else if (s->Body == nullptr && !CountIdleRepetition()) {
          f.phase = Phase::Finish;
        } else {
          --f.count;
          Push(s->Body.get(), f.C, s->Line);
        }
        continue;

      case Phase::KymTest: {
        host_.ProcessMessages();
        bool value = true;
        TZubal_Program_Bool* def = nullptr;
        TZubal_Program_Top* const scope = f.C;
        if (ResolveCondition(s->Param, s->CondName, s->CondParam, scope, s->Line, value, def)) {
          if (!value || p.Stopped || (s->Body == nullptr && !CountIdleRepetition())) {
            f.phase = Phase::Finish;
          } else {
            Push(s->Body.get(), scope, s->Line);
          }
        } else {
          f.phase = Phase::KymCond;
          f.cond = def;
          f.negate = IsNegated(s->Param);
          Push(def->Body.get(), def, s->Line);
        }
        continue;
      }

      case Phase::KymCond:
        if (f.cond->Result == f.negate || p.Stopped ||
            (s->Body == nullptr && !CountIdleRepetition())) {
          f.phase = Phase::Finish;
        } else {
          f.phase = Phase::KymTest;
          Push(s->Body.get(), f.C, s->Line);
        }
        continue;

      case Phase::AkCond: {
        f.phase = Phase::Finish;
        auto* ak = static_cast<TZubal_Program_Ak*>(s);
        Push(f.cond->Result != f.negate ? ak->Body.get() : ak->ElseBody.get(), f.C, s->Line);
        continue;
      }

      case Phase::Finish:
        FinishStatement(f);
        f.S = s->Next.get();
        f.phase = Phase::Start;
        continue;
    }
  }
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
  const TZubal& robot = *parser_.Room->Vozad;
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
  value = IsNegated(sense) ? !v : v;
  return true;
}

bool TZubal_Interpreter::EvaluateCondition(const std::string& sense, const std::string& name,
                                           const std::string& parameter, TZubal_Program_Top* scope,
                                           std::int32_t line) {
  bool value = true;
  TZubal_Program_Bool* def = nullptr;
  if (ResolveCondition(sense, name, parameter, scope, line, value, def)) return value;
  const std::size_t base = frames_.size();
  if (Push(def->Body.get(), def, line)) RunFrames(base);
  return IsNegated(sense) ? !def->Result : def->Result;
}

void TZubal_Interpreter::SetResult(bool value, TZubal_Program_Top* scope, std::int32_t line) {
  if (scope != nullptr && scope->Kind == TZubal_Kind::Podmienka) {
    static_cast<TZubal_Program_Bool*>(scope)->Result = value;
  } else {
    Report(kZubalMsgPravdaOutside, line);
  }
}

// A loop with an empty body begins no statement, so the step limit counts each of its
// repetitions as one; otherwise `KYM JE VOLNO ROB *` would never reach the limit.
bool TZubal_Interpreter::CountIdleRepetition() {
  if (StatementsBegun == StatementLimit) {
    LimitReached = true;
    StopRun();
    return false;
  }
  if (DeadlinePassed()) return false;
  ++StatementsBegun;
  return true;
}

void TZubal_Interpreter::Report(int code, std::int32_t line) {
  parser_.ReportError(code, std::to_string(line));
}

// ---------------------------------------------------------------------------------------
// Run commands

void TZubal_Interpreter::StopRun() {
  parser_.Stopped = true;
  host_.MarkLine(-1);
  parser_.RunMode = 0;
  if (parser_.Room != nullptr) parser_.Room->Fast = false;
  host_.Wake();
}

bool TZubal_Interpreter::Run() {
  if (!parser_.RunActive) return true;
  if (parser_.RunMode == 2 || parser_.RunMode == 3) {
    parser_.RunMode = 1;
    host_.Wake();
  }
  return false;
}

bool TZubal_Interpreter::FastRun() {
  if (!parser_.RunActive) {
    host_.MarkLine(0);
    return true;
  }
  if (parser_.RunMode == 1 || parser_.RunMode == 3) {
    host_.MarkLine(0);
    parser_.RunMode = 2;
    host_.Wake();
  }
  return false;
}

bool TZubal_Interpreter::Step() {
  if (!parser_.RunActive) return true;
  if (parser_.RunMode == 3) {
    parser_.RequestStep();
    host_.Wake();
  }
  return false;
}

void TZubal_Interpreter::Pause() {
  if (parser_.RunActive && (parser_.RunMode == 1 || parser_.RunMode == 2)) parser_.RunMode = 3;
}

void TZubal_Interpreter::Stop() {
  if (parser_.RunActive && parser_.RunMode != 0) StopRun();
}
