// The seam between the language and the layers that run a program (CompileAndRun).
//
// The language links nothing of ours, so the steps of CompileAndRun that touch the room, the
// interpreter or the editor's line mark are delegated to this interface. The execution layer
// implements it; TZubal_Parser::Runtime holds it without owning it. A parser whose Runtime is
// nil only compiles: nothing runs and nothing outside the language is touched.
#pragma once

class TZubal_Parser;

class TZubal_Runtime {
 public:
  virtual ~TZubal_Runtime() = default;

  // Step 3 of CompileAndRun, after LastMessage was emptied and Stopped cleared, before the
  // text is normalised: Room.Fast := false. Called on every CompileAndRun, even one whose
  // program then fails to compile.
  virtual void BeginRun(TZubal_Parser& parser) = 0;

  // Step 5.3 of CompileAndRun, only when nothing was reported by the compile: runs
  // parser.Root->Body with parser.Root as its scope (the interpreter), then, however the program
  // ended (its end, SKONCI or Stop), DebugPlugin.ExecutionLine := -1 and
  // parser.OnPosition(robot X, robot Y). parser.Root stays valid for the whole call and is
  // destroyed by the parser right after it. Messages of the run go through
  // parser.ReportError.
  virtual void Execute(TZubal_Parser& parser) = 0;

  // Step 6 of CompileAndRun, after the tree was destroyed and before RunMode := 0:
  // Room.Fast := false. Called on every exit once BeginRun has returned, also when Execute
  // (or anything else) threw; an exception thrown by EndRun while another one is already
  // on its way is dropped so that the first one goes on.
  virtual void EndRun(TZubal_Parser& parser) = 0;

 protected:
  TZubal_Runtime() = default;
  TZubal_Runtime(const TZubal_Runtime&) = default;
  TZubal_Runtime& operator=(const TZubal_Runtime&) = default;
};
