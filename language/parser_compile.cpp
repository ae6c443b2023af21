// Statement compiler and its two entry operations.
#include <utility>

#include "language/parser.h"
#include "language/parser_error.h"

namespace {

enum class Keyword {
  None,
  Ak,
  Opakuj,
  Kym,
  Prikaz,
  Podmienka,
  Pouzi,
  Pravda,
  Nepravda,
  Rychlo,
  Pomaly,
  Skonci,
  Cakaj,
  Pip,
  Krok,
  Vlavo,
  Vpravo,
  Poloz,
  Zober,
  Oznac,
  Odznac,
};

Keyword KeywordOf(std::string_view w) {
  switch (w.size()) {
    case 2:
      if (w == "AK") return Keyword::Ak;
      break;
    case 3:
      if (w == "KYM") return Keyword::Kym;
      if (w == "PIP") return Keyword::Pip;
      break;
    case 4:
      if (w == "KROK") return Keyword::Krok;
      break;
    case 5:
      if (w == "POUZI") return Keyword::Pouzi;
      if (w == "CAKAJ") return Keyword::Cakaj;
      if (w == "VLAVO") return Keyword::Vlavo;
      if (w == "POLOZ") return Keyword::Poloz;
      if (w == "ZOBER") return Keyword::Zober;
      if (w == "OZNAC") return Keyword::Oznac;
      break;
    case 6:
      if (w == "OPAKUJ") return Keyword::Opakuj;
      if (w == "PRIKAZ") return Keyword::Prikaz;
      if (w == "PRAVDA") return Keyword::Pravda;
      if (w == "RYCHLO") return Keyword::Rychlo;
      if (w == "POMALY") return Keyword::Pomaly;
      if (w == "SKONCI") return Keyword::Skonci;
      if (w == "VPRAVO") return Keyword::Vpravo;
      if (w == "ODZNAC") return Keyword::Odznac;
      break;
    case 8:
      if (w == "NEPRAVDA") return Keyword::Nepravda;
      break;
    case 9:
      if (w == "PODMIENKA") return Keyword::Podmienka;
      break;
    default:
      break;
  }
  return Keyword::None;
}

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

  template <class T = TZubal_Program>
  std::unique_ptr<T> Make(std::string command, TZubal_Kind kind, std::string param) {
    auto node = std::make_unique<T>();
    node->Command = std::move(command);
    node->Kind = kind;
    node->Param = std::move(param);
    node->Line = line_;
    return node;
  }

  void Report(int code) { p_.ReportError(code, p_.CurrentLine); }

  // The statement compilers; each starts right after its keyword.
  void Condition(std::size_t& pos, List& list, TZubal_Program_Top* owner, bool& elseFlag, int depth,
                 bool isAk);
  void Opakuj(std::size_t& pos, List& list, TZubal_Program_Top* owner, bool& elseFlag, int depth);
  template <class T>
  void Definition(std::size_t& pos, List& list, bool& elseFlag, int depth, const char* command,
                  TZubal_Kind kind, TZubal_Program_Top* owner);

  TZubal_Parser& p_;
  const std::string& s_;
  const std::size_t n_;
  std::int32_t line_ = 0;
  // Scratch words of the statement compilers (their values never outlive one reading).
  std::string word_, param_;
};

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
  List list;
  std::string word, param;
  bool done = false;
  while (pos <= n_ && !done) {
    const char c = s_[pos - 1];
    if (IsStatementStart(c)) {
      p_.ReadWord(pos, word, param);
      const Keyword keyword = KeywordOf(word);
      switch (keyword) {
        case Keyword::Ak:
          Condition(pos, list, owner, elseFlag, depth, true);
          break;
        case Keyword::Opakuj:
          Opakuj(pos, list, owner, elseFlag, depth);
          break;
        case Keyword::Kym:
          Condition(pos, list, owner, elseFlag, depth, false);
          break;
        case Keyword::Prikaz:
          Definition<TZubal_Program_Top>(pos, list, elseFlag, depth, "PRIKAZ", TZubal_Kind::Prikaz,
                                         owner);
          break;
        case Keyword::Podmienka:
          Definition<TZubal_Program_Bool>(pos, list, elseFlag, depth, "PODMIENKA",
                                          TZubal_Kind::Podmienka, owner);
          break;
        case Keyword::Pouzi:
          // A POUZI that reached the compiler drops the word after it and nothing else.
          ++pos;
          p_.ReadWord(pos, word_, param_);
          break;
        case Keyword::Pravda:
          list.Append(Make("PRAVDA", TZubal_Kind::Pravda, {}));
          break;
        case Keyword::Nepravda:
          list.Append(Make("NEPRAVDA", TZubal_Kind::Nepravda, {}));
          break;
        case Keyword::Rychlo:
          list.Append(Make("RYCHLO", TZubal_Kind::Rychlo, {}));
          break;
        case Keyword::Pomaly:
          list.Append(Make("POMALY", TZubal_Kind::Pomaly, {}));
          break;
        case Keyword::Skonci:
          list.Append(Make("SKONCI", TZubal_Kind::Skonci, "0"));
          break;
        case Keyword::Cakaj:
          if (param.empty()) {
            param = kDefaultWait;
          } else if (!IsInteger(param)) {
            param = kDefaultWait;
            Report(kZubalMsgCakajParam);
          }
          list.Append(Make("CAKAJ", TZubal_Kind::Cakaj, param));
          break;
        case Keyword::Pip:
          list.Append(Make("PIP", TZubal_Kind::Pip, {}));
          break;
        case Keyword::Krok:
          if (param.empty()) {
            param = kDefaultSteps;
          } else if (!IsInteger(param)) {
            param = kDefaultSteps;
            Report(kZubalMsgKrokParam);
          }
          list.Append(Make("KROK", TZubal_Kind::Krok, param));
          break;
        case Keyword::Vlavo:
          list.Append(Make("VLAVO", TZubal_Kind::Vlavo, "1"));
          break;
        case Keyword::Vpravo:
          list.Append(Make("VPRAVO", TZubal_Kind::Vpravo, "1"));
          break;
        case Keyword::Poloz:
          list.Append(Make("POLOZ", TZubal_Kind::Poloz, "1"));
          break;
        case Keyword::Zober:
          list.Append(Make("ZOBER", TZubal_Kind::Zober, "1"));
          break;
        case Keyword::Oznac:
          list.Append(Make("OZNAC", TZubal_Kind::Oznac, "1"));
          break;
        case Keyword::Odznac:
          list.Append(Make("ODZNAC", TZubal_Kind::Odznac, "1"));
          break;
        case Keyword::None:
          if (word[0] == '*') {
            done = true;
            const std::string_view name = std::string_view(word).substr(1);
            if (!name.empty() && name != blockName) Report(kZubalMsgCrossed);
          } else if (word == "INAK") {
            done = true;
            elseFlag = true;
          } else {
            list.Append(Make(word, TZubal_Kind::Call, {}));
          }
          break;
      }
      // The mended fault: a statement compiler that stopped on a word ending its line
      // stands on the next marker's opening byte. Step back so that the advance below lands
      // on the marker and it is read as a marker, not skipped into its digits.
      if (keyword != Keyword::None && pos >= 2 && pos < n_ && s_[pos - 1] == kZubalMarker &&
          IsDigit(s_[pos])) {
        --pos;
      }
    } else if (c == kZubalMarker) {
      ++pos;
      const std::size_t close = s_.find(kZubalMarker, pos - 1);
      const std::size_t end = close == std::string::npos ? n_ : close;
      p_.CurrentLine.assign(s_, pos - 1, end - (pos - 1));
      line_ = ZubalStrToIntDef(p_.CurrentLine, 0);
      pos = end + 1;  // on the closing byte (past the end when there is none)
    }
    ++pos;
  }
  --pos;
  return std::move(list.first);
}

void BlockCompiler::Condition(std::size_t& pos, List& list, TZubal_Program_Top* owner,
                              bool& elseFlag, int depth, bool isAk) {
  ++pos;
  std::string sense, name, condParam;
  p_.ReadWord(pos, sense, param_);
  ++pos;
  if (sense == "NIE") {
    p_.ReadWord(pos, word_, param_);
    sense += ' ';
    sense += word_;
    ++pos;
  } else if (sense != "JE") {
    Report(isAk ? kZubalMsgAkForm : kZubalMsgKymJe);
    return;
  }
  p_.ReadWord(pos, name, condParam);
  if (condParam.empty()) condParam = kNoConditionParam;
  ++pos;
  p_.ReadWord(pos, word_, param_);
  if (word_ != (isAk ? "TAK" : "ROB")) {
    Report(isAk ? kZubalMsgAkTak : kZubalMsgKymRob);
    return;
  }
  ++pos;
  if (isAk) {
    auto* node = list.Append(Make<TZubal_Program_Ak>("AK", TZubal_Kind::Ak, std::move(sense)));
    node->CondName = std::move(name);
    node->CondParam = std::move(condParam);
    bool thenEndedByInak = false;
    node->Body = Block(pos, "AK", owner, thenEndedByInak, depth + 1);
    if (thenEndedByInak) node->ElseBody = Block(pos, "AK", owner, elseFlag, depth + 1);
  } else {
    auto* node = list.Append(Make("KYM", TZubal_Kind::Kym, std::move(sense)));
    node->CondName = std::move(name);
    node->CondParam = std::move(condParam);
    node->Body = Block(pos, "KYM", owner, elseFlag, depth + 1);
  }
}

void BlockCompiler::Opakuj(std::size_t& pos, List& list, TZubal_Program_Top* owner, bool& elseFlag,
                           int depth) {
  ++pos;
  std::string count;
  p_.ReadWord(pos, count, param_);
  ++pos;
  if (!IsInteger(count)) {
    Report(kZubalMsgOpakujCount);
    return;
  }
  p_.ReadWord(pos, word_, param_);
  if (word_ != "KRAT") {
    Report(kZubalMsgOpakujKrat);
    return;
  }
  ++pos;
  auto* node = list.Append(Make("OPAKUJ", TZubal_Kind::Opakuj, std::move(count)));
  node->Body = Block(pos, "OPAKUJ", owner, elseFlag, depth + 1);
}

template <class T>
void BlockCompiler::Definition(std::size_t& pos, List& list, bool& elseFlag, int depth,
                               const char* command, TZubal_Kind kind, TZubal_Program_Top* owner) {
  ++pos;
  std::string name;
  p_.ReadWord(pos, name, param_);
  ++pos;
  auto* node = list.Append(Make<T>(command, kind, std::move(name)));
  node->Parent = owner;
  owner->AddDefinition(node);
  node->Body = Block(pos, command, node, elseFlag, depth + 1);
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
  Source = text;
  Normalise(Source);
  auto root = MakeRoot();
  std::size_t position = 1;
  bool elseFlag = false;
  CurrentLine.clear();  // statements before the first marker: line 0, in every compile
  root->Body = CompileBlock(position, "PROGRAM", root.get(), elseFlag, 0);
  return root;
}

namespace {

// Ends a CompileAndRun however it ends: frees the tree, gives the runtime its EndRun when it
// is still due (only on the way out of an exception; the normal path calls it itself), and
// leaves the parser idle.
class RunScope {
 public:
  explicit RunScope(TZubal_Parser& parser) : parser_(parser) { parser_.RunActive = true; }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  ~RunScope() {
    parser_.Root.reset();
    if (endRunDue_ && parser_.Runtime != nullptr) {
      // Only reached while an exception is on its way: a second one from EndRun cannot go
      // on beside it, so it is dropped and the first one continues.
      try {
        parser_.Runtime->EndRun(parser_);
      } catch (...) {
      }
    }
    parser_.RunMode = 0;
    parser_.RunActive = false;
  }
  void SetEndRunDue(bool due) { endRunDue_ = due; }

 private:
  TZubal_Parser& parser_;
  bool endRunDue_ = false;
};

}  // namespace

void TZubal_Parser::CompileAndRun(const std::string& text, const std::string& programFileName,
                                  std::uint8_t mode) {
  if (RunActive) return;  // a second run inside the first would free the first run's tree
  RunScope scope(*this);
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
    scope.SetEndRunDue(true);
  }
  // Step 4.
  Source = text;
  Normalise(Source);
  ExpandLibraries();
  // Step 5.
  if (LastMessage.empty()) {
    Root = MakeRoot();
    std::size_t position = 1;
    bool elseFlag = false;
    // Statements before the first marker (library text of a block on the program's first
    // line) get line 0 and messages without a line part, not what a previous compile left.
    CurrentLine.clear();
    Root->Body = CompileBlock(position, "PROGRAM", Root.get(), elseFlag, 0);
    if (LastMessage.empty() && Runtime != nullptr) Runtime->Execute(*this);
    Root.reset();
  }
  // Step 6 (RunMode := 0 and RunActive := false follow in the scope's end).
  if (Runtime != nullptr) {
    scope.SetEndRunDue(false);
    Runtime->EndRun(*this);
  }
}
