// Program model, the parser object, numbers and ReportError.
#include "language/parser.h"

#include <array>
#include <new>
#include <utility>

#include "language/parser_error.h"

// ---------------------------------------------------------------------------------------
// Node memory

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleNodes = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycleNodes = false;
#else
constexpr bool kRecycleNodes = true;
#endif
#else
constexpr bool kRecycleNodes = true;
#endif

// Free nodes by size class (16-byte steps up to 256 bytes); a free node's first bytes hold
// the link to the next one. Trivially destructible, so that it stays usable for nodes
// destroyed late in the thread's life (after the keeper below is gone).
struct FreeNode {
  FreeNode* next;
};
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 256 / kGranule + 1;
struct NodeLists {
  std::array<FreeNode*, kClasses> heads{};
  bool closed = false;  // the thread is ending: no more recycling
};
thread_local NodeLists nodeLists;

void ReleaseLists(NodeLists& lists) {
  for (FreeNode*& head : lists.heads) {
    while (head != nullptr) {
      FreeNode* next = head->next;
      ::operator delete(static_cast<void*>(head));
      head = next;
    }
  }
}

// Gives the free lists back when the thread ends.
struct NodeListsKeeper {
  ~NodeListsKeeper() {
    ReleaseLists(nodeLists);
    nodeLists.closed = true;
  }
};
thread_local NodeListsKeeper nodeListsKeeper;

std::size_t SizeClass(std::size_t size) {
  return (size + kGranule - 1) / kGranule;
}

}  // namespace

void* TZubal_Program::operator new(std::size_t size) {
  const std::size_t sizeClass = SizeClass(size);
  if (kRecycleNodes && sizeClass < kClasses) {
    (void)&nodeListsKeeper;  // make sure the keeper exists in this thread
    FreeNode*& head = nodeLists.heads[sizeClass];
    if (head != nullptr) {
      FreeNode* node = head;
      head = node->next;
      return node;
    }
    return ::operator new(sizeClass* kGranule);
  }
  return ::operator new(size);
}

void TZubal_Program::operator delete(void* node, std::size_t size) noexcept {
  const std::size_t sizeClass = SizeClass(size);
  if (kRecycleNodes && sizeClass < kClasses && node != nullptr && !nodeLists.closed) {
    auto* free = static_cast<FreeNode*>(node);
    free->next = nodeLists.heads[sizeClass];
    nodeLists.heads[sizeClass] = free;
    return;
  }
  ::operator delete(node);
}

void ZubalReleaseNodeMemory() {
  ReleaseLists(nodeLists);
}

// ---------------------------------------------------------------------------------------
// Nodes

TZubal_Program::~TZubal_Program() {
  if (Next || Body) {
    std::vector<std::unique_ptr<TZubal_Program>> links;
    ReleaseLinks(links);
    for (auto& link : links) ZubalDestroyTree(std::move(link));
  }
}

void TZubal_Program::ReleaseLinks(std::vector<std::unique_ptr<TZubal_Program>>& out) {
  if (Next) out.push_back(std::move(Next));
  if (Body) out.push_back(std::move(Body));
}

void TZubal_Program_Top::AddDefinition(TZubal_Program_Top* definition) {
  Definitions.push_back(definition);
  if (!index_) index_ = std::make_unique<std::unordered_map<std::string, FirstOfName>>();
  FirstOfName& first = (*index_)[definition->Param];  // the earlier definition wins
  if (first.Any == nullptr) first.Any = definition;
  if (first.Condition == nullptr && definition->Kind == TZubal_Kind::Podmienka) {
    first.Condition = static_cast<TZubal_Program_Bool*>(definition);
  }
}

TZubal_Program_Top* TZubal_Program_Top::FindDefinition(const std::string& name) const {
  if (!index_) return nullptr;
  const auto found = index_->find(name);
  return found == index_->end() ? nullptr : found->second.Any;
}

TZubal_Program_Bool* TZubal_Program_Top::FindCondition(const std::string& name) const {
  if (!index_) return nullptr;
  const auto found = index_->find(name);
  return found == index_->end() ? nullptr : found->second.Condition;
}

TZubal_Program_Ak::~TZubal_Program_Ak() {
  // The base destructor runs after this one and no longer sees ElseBody as part of an Ak.
  if (ElseBody) ZubalDestroyTree(std::move(ElseBody));
}

void TZubal_Program_Ak::ReleaseLinks(std::vector<std::unique_ptr<TZubal_Program>>& out) {
  TZubal_Program::ReleaseLinks(out);
  if (ElseBody) out.push_back(std::move(ElseBody));
}

void ZubalDestroyTree(std::unique_ptr<TZubal_Program> node) {
  // Each node popped is stripped of its links before it is deleted, so its destructor finds
  // nothing to destroy and the depth of the C++ stack stays constant.
  std::vector<std::unique_ptr<TZubal_Program>> pending;
  if (node) pending.push_back(std::move(node));
  while (!pending.empty()) {
    std::unique_ptr<TZubal_Program> current = std::move(pending.back());
    pending.pop_back();
    current->ReleaseLinks(pending);
  }
}

TZubal_Kind ZubalKindOf(std::string_view command) {
  if (command == "PROGRAM") return TZubal_Kind::Program;
  const TZubal_Word* word = ZubalFindWord(command, TZubal_WordRole::Statement);
  return word != nullptr ? word->Kind : TZubal_Kind::Call;
}

// ---------------------------------------------------------------------------------------
// Numbers

bool ZubalStrToInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool hex = false;
  if (i < n && (text[i] == 'X' || text[i] == 'x')) {
    hex = true;
    i += 1;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'X' || text[i + 1] == 'x')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return false;
  if (hex) {
    if (n - i > 8) return false;
    std::uint32_t v = 0;
    for (; i < n; ++i) {
      const char c = text[i];
      std::uint32_t d;
      if (c >= '0' && c <= '9') {
        d = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'A' && c <= 'F') {
        d = static_cast<std::uint32_t>(c - 'A' + 10);
      } else if (c >= 'a' && c <= 'f') {
        d = static_cast<std::uint32_t>(c - 'a' + 10);
      } else {
        return false;
      }
      v = (v << 4) | d;
    }
    value = static_cast<std::int32_t>(v);  // two's complement: 8 digits from 8 are negative
    return true;
  }
  std::int64_t v = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 2147483647) return false;
  }
  value = static_cast<std::int32_t>(v);
  return true;
}

std::int32_t ZubalStrToIntDef(std::string_view text, std::int32_t fallback) {
  std::int32_t value = fallback;
  return ZubalStrToInt(text, value) ? value : fallback;
}

bool IsInteger(std::string_view text) {
  std::int32_t ignored = 0;
  return ZubalStrToInt(text, ignored);
}

// ---------------------------------------------------------------------------------------
// The parser object

TZubal_Parser::TZubal_Parser(TMiestnost* room, PositionHandler onPosition, ErrorHandler onError)
    : Room(room), OnError(std::move(onError)), OnPosition(std::move(onPosition)) {}

TZubal_Parser::~TZubal_Parser() = default;

void TZubal_Parser::ReportError(int code, const std::string& lineText) {
  LastMessage = ZubalMessageText(code);
  if (OnError) OnError(code, ZubalStrToIntDef(lineText, 0), LastMessage);
}

std::int32_t TZubal_Parser::CurrentLineValue() const {
  return ZubalStrToIntDef(CurrentLine, 0);
}

std::unique_ptr<TZubal_Program_Top> TZubal_Parser::MakeRoot() const {
  auto root = std::make_unique<TZubal_Program_Top>();
  root->Command = "PROGRAM";
  root->Kind = TZubal_Kind::Program;
  root->Line = 1;
  return root;
}
