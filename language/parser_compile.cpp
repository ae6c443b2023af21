// Statement compiler and its two entry operations.
#include <utility>

#include "language/parser.h"
#include "language/parser_error.h"
#include "language/words.h"

namespace {

inline bool IsStatementStart(char c) {
  return c == '*' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Default parameters of the nodes (kept as strings: GCC 12 misreads assignments of short literals
// here).
const std::string kDefaultWait = "1000";
const std::string kDefaultSteps = "1";
const std::string kNoConditionParam = "0";

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The parameter a command without a parameter of its own always gets.
const char* FixedParam(TZubal_Kind kind) {
  switch (kind) {
    case TZubal_Kind::Skonci:
      return "0";
    case TZubal_Kind::Vlavo:
    case TZubal_Kind::Vpravo:
    case TZubal_Kind::Poloz:
    case TZubal_Kind::Zober:
    case TZubal_Kind::Oznac:
    case TZubal_Kind::Odznac:
      return "1";
    default:
      return "";
  }
}

// The recursive-descent reader. One object serves one compile; it keeps the integer value of
// CurrentLine beside its text, so that making a node does not convert it again.
class BlockCompiler {
 public:
  explicit BlockCompiler(TZubal_Parser& parser)
      : p_(parser), s_(parser.Source), n_(parser.Source.size()) {
    line_ = ZubalStrToIntDef(p_.CurrentLine, 0);
  }

  std::unique_ptr<TZubal_Program> Block(std::size_t& pos, std::string_view blockName,
                                        TZubal_Program_Top* owner, bool& elseFlag, int depth);

 private:
  // The statement list of one block: the first node and the tail.
  struct List {
    std::unique_ptr<TZubal_Program> first;
    TZubal_Program* tail = nullptr;
    template <class T>
    T* Append(std::unique_ptr<T> node) {
      T* raw = node.get();
      if (tail == nullptr) {
        first = std::move(node);
      } else {
        tail->Next = std::move(node);
      }
      tail = raw;
      return raw;
    }
  };

  // The block being compiled, as the statement compilers see it.
  struct Scope {
    List list;
    std::string_view name;  // the word after "*" that ends it
    TZubal_Program_Top* owner;
    bool& elseFlag;  // set when INAK ended it
    int depth;
  };

  template <class T = TZubal_Program>
  std::unique_ptr<T> Make(std::string command, TZubal_Kind kind, std::string param) {
    auto node = std::make_unique<T>();
    node->Command = std::move(command);
    node->Kind = kind;
    node->Param = std::move(param);
    if (kind == TZubal_Kind::Krok || kind == TZubal_Kind::Cakaj || kind == TZubal_Kind::Opakuj)
      node->Number = ZubalStrToIntDef(node->Param, 0);
    node->Line = line_;
    return node;
  }

  void Report(int code) { p_.ReportError(code, p_.CurrentLine); }

  // One statement, from its first word (read into word and param); true when the word
  // ends the block instead.
  bool Statement(std::size_t& pos, Scope& b, std::string& word, std::string& param);
  void LineMarker(std::size_t& pos);
  void StepBackOntoMarker(std::size_t& pos) const;

  // The statement compilers; each starts right after its keyword.
  void Condition(std::size_t& pos, Scope& b, const TZubal_Word& word);
  void Opakuj(std::size_t& pos, Scope& b, const TZubal_Word& word);
  template <class T>
  void Definition(std::size_t& pos, Scope& b, const TZubal_Word& word);
  void Pouzi(std::size_t& pos);
  void Counted(Scope& b, const TZubal_Word& word, std::string& param, const std::string& fallback,
               int message);
  void Command(Scope& b, const TZubal_Word& word);
  bool EndOrCall(Scope& b, const std::string& word);

  TZubal_Parser& p_;
  const std::string& s_;
  const std::size_t n_;
  std::int32_t line_ = 0;
  // Scratch words of the statement compilers (their values never outlive one reading).
  std::string word_, param_;
};

// block = { statement | line-marker } ( "*" [name] | "INAK" | end of text )
std::unique_ptr<TZubal_Program> BlockCompiler::Block(std::size_t& pos, std::string_view blockName,
                                                     TZubal_Program_Top* owner, bool& elseFlag,
                                                     int depth) {
  if (depth > kZubalMaxNesting) {
    // Too deep to compile safely: say so once and read no further; standing on the last
    // character, every enclosing block then ends as at the end of the text.
    Report(kZubalMsgTooDeep);
    pos = n_;
    return nullptr;
  }
  if (pos == 0) pos = 1;  // positions are 1-based
  Scope b{{}, blockName, owner, elseFlag, depth};
  std::string word, param;
  bool done = false;
  while (pos <= n_ && !done) {
    const char c = s_[pos - 1];
    if (IsStatementStart(c)) {
      done = Statement(pos, b, word, param);
    } else if (c == kZubalMarker) {
      LineMarker(pos);
    }
    ++pos;
  }
  --pos;
  return std::move(b.list.first);
}

// statement = keyword-statement | end-of-block | call
bool BlockCompiler::Statement(std::size_t& pos, Scope& b, std::string& word, std::string& param) {
  p_.ReadWord(pos, word, param);
  const TZubal_Word* keyword = ZubalFindWord(word, TZubal_WordRole::Statement);
  if (keyword == nullptr) {
    if (ZubalFindWord(word, TZubal_WordRole::Library) == nullptr) return EndOrCall(b, word);
    Pouzi(pos);
  } else {
    switch (keyword->Kind) {
      case TZubal_Kind::Ak:
      case TZubal_Kind::Kym:
        Condition(pos, b, *keyword);
        break;
      case TZubal_Kind::Opakuj:
        Opakuj(pos, b, *keyword);
        break;
      case TZubal_Kind::Prikaz:
        Definition<TZubal_Program_Top>(pos, b, *keyword);
        break;
      case TZubal_Kind::Podmienka:
        Definition<TZubal_Program_Bool>(pos, b, *keyword);
        break;
      case TZubal_Kind::Krok:
        Counted(b, *keyword, param, kDefaultSteps, kZubalMsgKrokParam);
        break;
      case TZubal_Kind::Cakaj:
        Counted(b, *keyword, param, kDefaultWait, kZubalMsgCakajParam);
        break;
      default:
        Command(b, *keyword);
        break;
    }
  }
  StepBackOntoMarker(pos);
  return false;
}

// line-marker = 250 digits 250: the line of the statements that follow
void BlockCompiler::LineMarker(std::size_t& pos) {
  ++pos;
  const std::size_t close = s_.find(kZubalMarker, pos - 1);
  const std::size_t end = close == std::string::npos ? n_ : close;
  p_.CurrentLine.assign(s_, pos - 1, end - (pos - 1));
  line_ = ZubalStrToIntDef(p_.CurrentLine, 0);
  pos = end + 1;  // on the closing byte (past the end when there is none)
}

// The mended fault: a statement compiler that stopped on a word ending its line stands on
// the next marker's opening byte. Step back so that the block's advance lands on the marker
// and it is read as a marker, not skipped into its digits.
void BlockCompiler::StepBackOntoMarker(std::size_t& pos) const {
  if (pos >= 2 && pos < n_ && s_[pos - 1] == kZubalMarker && IsDigit(s_[pos])) --pos;
}

// AK  = "AK" ("JE" | "NIE" word) condition ["(" param ")"] "TAK" block ["INAK" block]
// KYM = "KYM" ("JE" | "NIE" word) condition ["(" param ")"] "ROB" block
void BlockCompiler::Condition(std::size_t& pos, Scope& b, const TZubal_Word& word) {
  const bool isAk = word.Kind == TZubal_Kind::Ak;
  ++pos;
  std::string sense, name, condParam;
  p_.ReadWord(pos, sense, param_);
  ++pos;
  if (sense == kZubalWordNie) {
    p_.ReadWord(pos, word_, param_);
    sense += ' ';
    sense += word_;
    ++pos;
  } else if (sense != kZubalWordJe) {
    Report(isAk ? kZubalMsgAkForm : kZubalMsgKymJe);
    return;
  }
  p_.ReadWord(pos, name, condParam);
  if (condParam.empty()) condParam = kNoConditionParam;
  ++pos;
  p_.ReadWord(pos, word_, param_);
  if (word_ != (isAk ? kZubalWordTak : kZubalWordRob)) {
    Report(isAk ? kZubalMsgAkTak : kZubalMsgKymRob);
    return;
  }
  ++pos;
  if (isAk) {
    auto* node =
        b.list.Append(Make<TZubal_Program_Ak>(std::string(word.Text), word.Kind, std::move(sense)));
    node->CondName = std::move(name);
    node->CondParam = std::move(condParam);
    bool thenEndedByInak = false;
    node->Body = Block(pos, word.Text, b.owner, thenEndedByInak, b.depth + 1);
    if (thenEndedByInak) node->ElseBody = Block(pos, word.Text, b.owner, b.elseFlag, b.depth + 1);
  } else {
    auto* node = b.list.Append(Make(std::string(word.Text), word.Kind, std::move(sense)));
    node->CondName = std::move(name);
    node->CondParam = std::move(condParam);
    node->Body = Block(pos, word.Text, b.owner, b.elseFlag, b.depth + 1);
  }
}

// OPAKUJ = "OPAKUJ" integer "KRAT" block
void BlockCompiler::Opakuj(std::size_t& pos, Scope& b, const TZubal_Word& word) {
  ++pos;
  std::string count;
  p_.ReadWord(pos, count, param_);
  ++pos;
  if (!IsInteger(count)) {
    Report(kZubalMsgOpakujCount);
    return;
  }
  p_.ReadWord(pos, word_, param_);
  if (word_ != kZubalWordKrat) {
    Report(kZubalMsgOpakujKrat);
    return;
  }
  ++pos;
  auto* node = b.list.Append(Make(std::string(word.Text), word.Kind, std::move(count)));
  node->Body = Block(pos, word.Text, b.owner, b.elseFlag, b.depth + 1);
}

// PRIKAZ    = "PRIKAZ" name block
// PODMIENKA = "PODMIENKA" name block
template <class T>
void BlockCompiler::Definition(std::size_t& pos, Scope& b, const TZubal_Word& word) {
  ++pos;
  std::string name;
  p_.ReadWord(pos, name, param_);
  ++pos;
  auto* node = b.list.Append(Make<T>(std::string(word.Text), word.Kind, std::move(name)));
  node->Parent = b.owner;
  b.owner->AddDefinition(node);
  node->Body = Block(pos, word.Text, node, b.elseFlag, b.depth + 1);
}

// POUZI = "POUZI" word: a library block that reached the compiler (the browser compiles
// without libraries) drops the word after it and nothing else.
void BlockCompiler::Pouzi(std::size_t& pos) {
  ++pos;
  p_.ReadWord(pos, word_, param_);
}

// KROK  = "KROK" ["(" integer ")"]
// CAKAJ = "CAKAJ" ["(" integer ")"]
void BlockCompiler::Counted(Scope& b, const TZubal_Word& word, std::string& param,
                            const std::string& fallback, int message) {
  if (param.empty()) {
    param = fallback;
  } else if (!IsInteger(param)) {
    param = fallback;
    Report(message);
  }
  b.list.Append(Make(std::string(word.Text), word.Kind, param));
}

// command = "VLAVO" | "VPRAVO" | "POLOZ" | "ZOBER" | "OZNAC" | "ODZNAC" | "SKONCI" | "PIP"
//         | "RYCHLO" | "POMALY" | "PRAVDA" | "NEPRAVDA"   (a parameter is ignored)
void BlockCompiler::Command(Scope& b, const TZubal_Word& word) {
  b.list.Append(Make(std::string(word.Text), word.Kind, FixedParam(word.Kind)));
}

// end-of-block = "*" [name] | "INAK";  call = name
// A name after "*" other than the block's own is message 7, and the block ends anyway.
bool BlockCompiler::EndOrCall(Scope& b, const std::string& word) {
  if (word[0] == '*') {
    const std::string_view name = std::string_view(word).substr(1);
    if (!name.empty() && name != b.name) Report(kZubalMsgCrossed);
    return true;
  }
  if (word == kZubalWordInak) {
    b.elseFlag = true;
    return true;
  }
  b.list.Append(Make(word, TZubal_Kind::Call, {}));
  return false;
}

}  // namespace

std::unique_ptr<TZubal_Program> TZubal_Parser::CompileBlock(std::size_t& position,
                                                            std::string_view blockName,
                                                            TZubal_Program_Top* owner,
                                                            bool& elseFlag, int depth) {
  BlockCompiler compiler(*this);
  return compiler.Block(position, blockName, owner, elseFlag, depth);
}

std::unique_ptr<TZubal_Program_Top> TZubal_Parser::CompileForBrowser(const std::string& text) {
  LastMessage.clear();
  Stopped = false;
  auto root = MakeRoot();
  if (text.size() > kZubalMaxProgramText) {
    ReportError(kZubalMsgProgramTooLarge, "0");
    return root;
  }
  Source = text;
  Normalise(Source);
  std::size_t position = 1;
  bool elseFlag = false;
  CurrentLine.clear();  // statements before the first marker: line 0, in every compile
  root->Body = CompileBlock(position, "PROGRAM", root.get(), elseFlag, 0);
  return root;
}

bool TZubal_Parser::StartRun(const std::string& text, const std::string& programFileName,
                             TZubal_RunMode mode) {
  if (RunActive) return false;  // a second run inside the first would free the first run's tree
  RunActive = true;
  endRunDue_ = false;
  try {
    // Step 1.
    RunMode = mode;
    ProgramFileName = programFileName;
    // Step 2: the sink's signal to empty its list.
    if (OnError) OnError(-1, -1, std::string());
    // Step 3.
    LastMessage.clear();
    Stopped = false;
    if (Runtime != nullptr) {
      Runtime->BeginRun(*this);
      endRunDue_ = true;
    }
    // Step 4.
    if (text.size() > kZubalMaxProgramText) {
      ReportError(kZubalMsgProgramTooLarge, "0");
    } else {
      Source = text;
      Normalise(Source);
      ExpandLibraries();
    }
    // Step 5.
    if (LastMessage.empty()) {
      Root = MakeRoot();
      std::size_t position = 1;
      bool elseFlag = false;
      // Statements before the first marker (library text of a block on the program's first
      // line) get line 0 and messages without a line part, not what a previous compile left.
      CurrentLine.clear();
      Root->Body = CompileBlock(position, "PROGRAM", Root.get(), elseFlag, 0);
      if (LastMessage.empty() && Runtime != nullptr) return true;
      Root.reset();
    }
  } catch (...) {
    AbandonRun();
    throw;
  }
  FinishRun();
  return false;
}

void TZubal_Parser::FinishRun() {
  // Step 6; the parser is idle afterwards even when EndRun throws.
  struct Idle {
    TZubal_Parser& parser;
    ~Idle() {
      parser.RunMode = TZubal_RunMode::Idle;
      parser.RunActive = false;
    }
  } idle{*this};
  Root.reset();
  if (endRunDue_) {
    endRunDue_ = false;
    Runtime->EndRun(*this);
  }
}

void TZubal_Parser::AbandonRun() noexcept {
  Root.reset();
  if (endRunDue_) {
    endRunDue_ = false;
    // Only reached while an exception is on its way: a second one from EndRun cannot go on
    // beside it, so it is dropped and the first one continues.
    try {
      Runtime->EndRun(*this);
    } catch (...) {
    }
  }
  RunMode = TZubal_RunMode::Idle;
  RunActive = false;
}

void TZubal_Parser::CompileAndRun(const std::string& text, const std::string& programFileName,
                                  TZubal_RunMode mode) {
  if (!StartRun(text, programFileName, mode)) return;
  try {
    Runtime->Execute(*this);
  } catch (...) {
    AbandonRun();
    throw;
  }
  FinishRun();
}
