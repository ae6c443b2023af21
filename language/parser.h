// Unit `parser`: the program model, the parser object, normalisation, words and numbers,
// library inclusion and the statement compiler.
//
// Text is a byte string in code page 1250 (std::string). Positions handed to and returned by
// the word readers and the compiler are 1-based, as the language describes them: position p means
// Source[p - 1]; a position past the end (Source.size() + 1 or more) is allowed and means "at
// the end".
//
// Errors in the pupil's program are never exceptions: they are numbered messages reported
// through ReportError (parser_error.h). Exceptions that leave this unit are only std::bad_alloc and
// whatever the message sink or the runtime throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "language/runtime.h"
#include "language/words.h"

class TMiestnost;  // the room (world layer); the language only passes it on
class TZubal_Library_Folders;

// The most program text a compile takes, in bytes (message 18 beyond it, and nothing is
// compiled). A lesson's program is a few kilobytes; compiling costs about a hundred bytes of
// memory per byte of text, so a bound keeps a stray huge file from taking the machine's.
inline constexpr std::size_t kZubalMaxProgramText = std::size_t{1} << 20;
// The most text the libraries of one program's POUZI blocks may add to it, in bytes: a block
// naming a library many times would otherwise grow without bound before anything is compiled.
inline constexpr std::size_t kZubalMaxLibraryText = std::size_t{1} << 20;

// The greatest number of blocks that may stand inside one another below the main program
// (loop bodies, branches, INAK parts and definition bodies all count one level each). The
// compiler reports message 15 (kZubalMsgTooDeep) for a program nested deeper and compiles no
// further. So in any compiled tree, a path from Root->Body along Body and ElseBody links (and
// Next links, which do not count) passes at most kZubalMaxNesting + 1 nodes: walks of the
// tree (the interpreter, the browser) may recurse once per block level.
inline constexpr int kZubalMaxNesting = 500;

// The run state of a parser (its RunMode). The values are the bytes the state is stored as.
enum class TZubal_RunMode : std::uint8_t {
  Idle = 0,     // no program runs
  Running = 1,  // with the line mark and the position display
  Fast = 2,     // without them
  Paused = 3,   // waiting before the next statement (a run started by Step begins so)
};

// The kind that belongs to a node's Command ("PROGRAM" gives Program, a keyword its kind,
// anything else Call).
TZubal_Kind ZubalKindOf(std::string_view command);

// One statement. Owns its Next chain and its Body chain; destroying a node destroys
// them without recursing along them, however long or deep they are.
class TZubal_Program {
 public:
  TZubal_Program() = default;
  virtual ~TZubal_Program();
  TZubal_Program(const TZubal_Program&) = delete;
  TZubal_Program& operator=(const TZubal_Program&) = delete;

  std::string Command;
  std::int32_t Line = 0;
  // Ours: Param as a number for KROK, CAKAJ and OPAKUJ, read once by the compiler (which
  // lets only numbers through there) instead of at every run of the statement.
  std::int32_t Number = 0;
  std::string Param;
  std::string CondName;
  std::string CondParam;
  std::unique_ptr<TZubal_Program> Next;  // owned
  std::unique_ptr<TZubal_Program> Body;  // owned
  // Ours: precomputed from Command by the compiler; a node made by hand is Call until it is
  // set (ZubalKindOf gives the value that belongs to a Command).
  TZubal_Kind Kind = TZubal_Kind::Call;

  // Nodes are recycled through a per-thread free list instead of going back to the system
  // allocator each time, so that compiling the same program again touches no fresh memory
  // (page faults dominate the cost of a large compile otherwise). The list keeps at most
  // the largest tree seen; ZubalReleaseNodeMemory gives it back. Under AddressSanitizer
  // nodes go straight to the system allocator, so use after free is still caught.
  static void* operator new(std::size_t size);
  static void operator delete(void* node, std::size_t size) noexcept;

 protected:
  // Hands every owned link of this node to `out`, leaving the links empty. Used by the
  // iterative destruction; TZubal_Program_Ak adds its ElseBody.
  virtual void ReleaseLinks(std::vector<std::unique_ptr<TZubal_Program>>& out);
  friend void ZubalDestroyTree(std::unique_ptr<TZubal_Program> node);
};

class TZubal_Program_Bool;

// A scope: the root ("PROGRAM") and every PRIKAZ definition.
class TZubal_Program_Top : public TZubal_Program {
 public:
  // The definitions whose nearest enclosing scope is this one, in text order; not owned (they
  // are owned through the Next/Body chains of the same tree). Append through AddDefinition,
  // so that the look-ups below see them.
  std::vector<TZubal_Program_Top*> Definitions;
  TZubal_Program_Top* Parent = nullptr;  // not owned; nil for the root

  // Appends `definition` (its Param and Kind already set) to Definitions and to the index.
  void AddDefinition(TZubal_Program_Top* definition);
  // The first of Definitions whose Param is `name`, of either kind; nil when none. Constant
  // time however many definitions the scope holds.
  TZubal_Program_Top* FindDefinition(const std::string& name) const;
  // The first PODMIENKA of Definitions whose Param is `name` (a PRIKAZ of that name is
  // passed over); nil when none.
  TZubal_Program_Bool* FindCondition(const std::string& name) const;

 private:
  struct FirstOfName {
    TZubal_Program_Top* Any = nullptr;
    TZubal_Program_Bool* Condition = nullptr;
  };
  // Made with the first definition: most scopes hold none, and a call of an undefined name
  // must not cost a search through every definition of every enclosing scope.
  std::unique_ptr<std::unordered_map<std::string, FirstOfName>> index_;
};

// A PODMIENKA definition.
class TZubal_Program_Bool : public TZubal_Program_Top {
 public:
  bool Result = false;
};

// An AK statement.
class TZubal_Program_Ak : public TZubal_Program {
 public:
  ~TZubal_Program_Ak() override;
  std::unique_ptr<TZubal_Program> ElseBody;  // owned; nil without an INAK part

 protected:
  void ReleaseLinks(std::vector<std::unique_ptr<TZubal_Program>>& out) override;
};

// Destroys a node and everything it owns with an explicit stack (no deep recursion).
void ZubalDestroyTree(std::unique_ptr<TZubal_Program> node);

// Returns the calling thread's recycled node memory to the system allocator.
void ZubalReleaseNodeMemory();

// The language's one integer conversion: leading spaces, then decimal digits giving 0 to
// 2147483647, or "X"/"0X" and one to eight hexadecimal digits read as a signed 32-bit value;
// nothing after them. Returns false (and leaves `value` alone) when the text does not convert.
bool ZubalStrToInt(std::string_view text, std::int32_t& value);
// The conversion with a fallback for text that does not convert.
std::int32_t ZubalStrToIntDef(std::string_view text, std::int32_t fallback);
bool IsInteger(std::string_view text);

// The byte 250 ("u" with an acute accent in code page 1250) that opens and closes a line marker.
inline constexpr char kZubalMarker = static_cast<char>(250);

// The parser object: one compile or one run at a time, on the window's thread.
class TZubal_Parser {
 public:
  // OnError(code, line, text): the message sink (parser_error.h); code -1 with line -1 asks it to
  // empty its list. Text is code page 1250.
  using ErrorHandler = std::function<void(int code, int line, const std::string& text)>;
  // OnPosition(x, y): the robot's zero-based position, from the interpreter.
  using PositionHandler = std::function<void(int x, int y)>;

  TZubal_Parser() = default;
  // Create(room, onPosition, onError).
  TZubal_Parser(TMiestnost* room, PositionHandler onPosition, ErrorHandler onError);
  ~TZubal_Parser();
  TZubal_Parser(const TZubal_Parser&) = delete;
  TZubal_Parser& operator=(const TZubal_Parser&) = delete;

  // The fields of the parser object, in their defined order.
  std::string Source;
  TMiestnost* Room = nullptr;                // not owned; nil for the browser's parser
  std::string LastMessage;                   // empty: nothing was reported since the compile began
  std::unique_ptr<TZubal_Program_Top> Root;  // owned while a run lasts
  bool Stopped = false;
  ErrorHandler OnError;
  PositionHandler OnPosition;
  // The line-number text of the marker the block compiler passed last. Emptied when the
  // compiler starts on a whole program, so that statements standing before the first
  // marker get line 0 in every compile; it keeps its last value after the compile.
  std::string CurrentLine;
  std::string ProgramFileName;
  bool StepRequested = false;
  std::int32_t Delay = 0;
  // Written by CompileAndRun (its start and end) and by the interpreter's run commands only.
  TZubal_RunMode RunMode = TZubal_RunMode::Idle;

  // Libraries found before any folder, by upper-cased name (code page 1250 texts): those a
  // task package brings. Not owned; nil: none.
  const std::map<std::string, std::string>* FirstLibraries = nullptr;

  // Ours. The layer that runs programs (runtime.h); not owned. Nil: CompileAndRun compiles
  // only and nothing runs.
  TZubal_Runtime* Runtime = nullptr;
  // True from the start of CompileAndRun until it returns (even after Stop has set RunMode
  // to 0): a run is active, so start commands and replacing the room must wait.
  bool RunActive = false;
  // Ours. A folder where libraries are looked for before the program's own (a task's
  // folder: the library a task provides is found wherever the pupil's program lies);
  // empty: only the program's folder.
  std::string FirstLibraryFolder;

  // Compiles `text` (code page 1250, lines ended by CR LF) with its libraries and,
  // when nothing was reported, runs it through Runtime (its Execute) in `mode`.
  // However it ends, even by an exception (which goes on), the tree is freed, RunMode is
  // Idle and RunActive false when it returns. A call made while a run is active does nothing.
  void CompileAndRun(const std::string& text, const std::string& programFileName,
                     TZubal_RunMode mode);

  // CompileAndRun in halves, for a runtime that runs the program itself in slices instead of
  // inside Execute. StartRun does everything before Execute and returns true when the
  // program is to run: Root holds it and the run stays active until FinishRun (after the
  // program has ended) or AbandonRun (when running it threw). False: nothing is to run
  // (compile errors, no Runtime, or a run already active), and the run has already ended as
  // CompileAndRun ends. Exceptions go on as from CompileAndRun, after the clean-up.
  bool StartRun(const std::string& text, const std::string& programFileName, TZubal_RunMode mode);
  // The end of the run: the tree freed, the runtime's EndRun, RunMode Idle, RunActive false
  // (these two also when EndRun throws).
  void FinishRun();
  // The same on the way out of an exception: an exception from EndRun is dropped.
  void AbandonRun() noexcept;
  // Compiles `text` without libraries and without running it; the caller owns the
  // returned root (never nil). Messages go to OnError as usual.
  std::unique_ptr<TZubal_Program_Top> CompileForBrowser(const std::string& text);

  const std::string& GetLastMessage() const { return LastMessage; }

  // LastMessage := the text of `code`; OnError(code, value of lineText or 0, text).
  void ReportError(int code, const std::string& lineText);

  // Run control that touches only the parser (Stop belongs to the execution layer).
  void RequestStep() { StepRequested = true; }
  void SetDelay(std::int32_t milliseconds) { Delay = milliseconds; }

  // Replaces `text` by its normalised form.
  static void Normalise(std::string& text);
  // Word readers on Source. Positions are 1-based.
  void SkipToWord(std::size_t& position) const;
  // Reads a word (in capitals) and its parenthesised parameter (empty when none).
  void ReadWord(std::size_t& position, std::string& word, std::string& parameter) const;
  // Requires 1 <= position <= Source.size().
  std::string ReadRawWord(std::size_t& position) const;

  // Rewrites Source (already normalised) with every POUZI block replaced by its
  // libraries, found in FirstLibraryFolder or else beside ProgramFileName. Reports messages
  // 8 and 9. With `namesOnly`, only puts there the names the blocks give, in order; no file is
  // looked at, Source stays.
  void ExpandLibraries(std::vector<std::string>* namesOnly = nullptr);

  // Compiles one block of Source from `position`; returns its first statement (nil
  // for an empty block) and leaves `position` one before the place where the enclosing reader
  // goes on. `depth` is the block's nesting below the main program (0 for the main program).
  std::unique_ptr<TZubal_Program> CompileBlock(std::size_t& position, std::string_view blockName,
                                               TZubal_Program_Top* owner, bool& elseFlag,
                                               int depth = 0);

 private:
  std::unique_ptr<TZubal_Program_Top> MakeRoot() const;
  bool endRunDue_ = false;  // BeginRun of the runtime returned; its EndRun is owed
  std::int32_t CurrentLineValue() const;
  // False when the libraries would grow beyond kZubalMaxLibraryText (message 17 reported).
  bool IncludeLibrary(const std::string& name, TZubal_Library_Folders& folders, std::string& output,
                      std::size_t& added);
};

// The file a library name refers to (with a case-insensitive fallback): the folder
// of `programFileName` (the current folder when it has none), then `name` + ".ZPP"; when that
// is no readable regular file, a regular file of the folder whose name matches it ignoring
// ASCII case. Empty when there is none.
std::string ZubalFindLibrary(const std::string& programFileName, const std::string& name);

// The library names the POUZI blocks of a program give, in order (a name given twice comes
// twice), without looking at any file: the libraries a compile of `text` (as CompileAndRun
// takes it) would look for.
std::vector<std::string> ZubalLibraryNames(const std::string& text);

// The folders one compile looks for libraries in, in order: `firstFolder` (when not empty)
// and the folder of `programFileName`. The case-insensitive fallback of ZubalFindLibrary
// reads each folder's listing once, on first need, however many names a compile looks up.
class TZubal_Library_Folders {
 public:
  explicit TZubal_Library_Folders(const std::string& programFileName,
                                  const std::string& firstFolder = {});
  // As ZubalFindLibrary in each folder in turn: the first folder that has it wins.
  std::string Find(const std::string& name);

 private:
  struct Folder {
    std::string path;  // empty: the current folder
    bool listed = false;
    // Upper-cased file name -> the smallest name of the folder that matches it.
    std::unordered_map<std::string, std::string> byUpperName;
  };
  static std::string FindIn(Folder& folder, const std::string& fileName);
  std::vector<Folder> folders_;
};
