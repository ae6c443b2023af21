/*
 * Splits Zubal++ text, one line at a time, into coloured tokens. SetLine copies the line and scans
 * its first token. Each Next marks TokenPos and calls the procedure that ProcTable assigns to the
 * byte at Run, or continues an open brace comment. Each procedure moves Run past its token and
 * sets TokenKind, so a token is the bytes from TokenPos to Run. Identifiers are checked against
 * reserved words by a hash of their letters, ignoring case. Attribute changes reach
 * OnAttributeChange through callbacks installed by the constructor.
 */
#include "workbench/zubal_highlighter.h"

#include "language/words.h"

namespace {

// ASCII only: code page 1250 letters above 127 are not letters here and scan as unknown bytes, one
// per token.
constexpr bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsLineEnd(unsigned char c) {
  // Zero ends the line, whether it is Line's terminating zero or a zero inside it. LF and CR end
  // strings and comments.
  return c == 0 || c == 10 || c == 13;
}
// The bytes a space run is made of: every control byte and the blank, except 0, 10 and 13.
constexpr bool IsSpaceRunByte(unsigned char c) {
  return c >= 1 && c <= 32 && c != 10 && c != 13;
}

constexpr std::array<bool, 256> MakeIdentifiers() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    table[c] = IsLetter(b) || IsDigit(b) || b == '_';
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> MakeHashValue() {
  std::array<std::uint8_t, 256> table{};
  // Both cases get the same value, which makes the hash and KeyComp ignore case. For example, "Ab"
  // and "aB" both sum to 1 + 2 = 3.
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<std::uint8_t>(c - 'A' + 1);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<std::uint8_t>(c - 'a' + 1);
  table['_'] = 31;
  return table;
}

}  // namespace

// Constant-initialised, so they exist before the first highlighter and are never written.
constinit const std::array<bool, 256> TZubalHighlighter::Identifiers = MakeIdentifiers();
constinit const std::array<std::uint8_t, 256> TZubalHighlighter::HashValue = MakeHashValue();

void TZubalHighlighterAttribute::SetForeground(TZubalColor color) {
  // Each setter reports only a real change, so setting the same value causes no repaint.
  if (Foreground == color) return;
  Foreground = color;
  NotifyChanged();
}

void TZubalHighlighterAttribute::SetBold(bool bold) {
  if (Bold == bold) return;
  Bold = bold;
  NotifyChanged();
}

void TZubalHighlighterAttribute::SetItalic(bool italic) {
  if (Italic == italic) return;
  Italic = italic;
  NotifyChanged();
}

// LinePtr may use Line here because Line is declared first. It points at the empty string's zero,
// so At(0) answers the end of the line before the first SetLine.
TZubalHighlighter::TZubalHighlighter()
    : CommentAttri("Comment", TZubalColor::GrayText(), false, true),
      IdentifierAttri("Identifier", TZubalColor::Rgb(0, 0, 255), false, false),
      KeyAttri("Reserved word", TZubalColor::None(), true, false),
      NumberAttri("Number", TZubalColor::Rgb(255, 0, 0), false, false),
      SpaceAttri("Space", TZubalColor::None(), false, false),
      StringAttri("String", TZubalColor::Rgb(0, 128, 0), false, false),
      LinePtr(Line.c_str()) {
  for (TZubalHighlighterAttribute* attribute :
       {&CommentAttri, &IdentifierAttri, &KeyAttri, &NumberAttri, &SpaceAttri, &StringAttri}) {
    // The lambda captures this, hence the deleted copy. It reads OnAttributeChange when called, so
    // that can be set after construction.
    attribute->Changed = [this] {
      if (OnAttributeChange) OnAttributeChange();
    };
  }
  MakeMethodTables();
  Range = rsUnknown;
  // An empty line until the first SetLine, so a stray Next reports the end of the line.
  TokenKind = tkNull;
}

const std::array<TZubalHighlighter::TKeywordList, TZubalHighlighter::IdentFuncTableSize>&
TZubalHighlighter::IdentFuncTable() {
  // Built once, on first use, from the reserved words of ZubalWords and shared by every
  // highlighter.
  static const auto table = [] {
    std::array<TKeywordList, IdentFuncTableSize> t{};
    for (const TZubal_Word& word : ZubalWords()) {
      if (!word.Reserved) continue;
      std::size_t hash = 0;
      // Every byte counts here, so digits add 0 and "_" adds 31.
      for (const char c : word.Text) hash += HashValue[static_cast<unsigned char>(c)];
      // IdentKind also answers "identifier" for a hash this large, so skipping the word loses
      // nothing in lookups.
      if (hash >= IdentFuncTableSize) continue;  // no word of the table is this long
      // Up to four words per hash. A fifth word with the same hash finds no empty slot and is not
      // stored.
      for (std::string_view& slot : t[hash]) {
        if (slot.empty()) {
          slot = word.Text;
          break;
        }
      }
    }
    return t;
  }();
  return table;
}

void TZubalHighlighter::MakeMethodTables() {
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    // A byte that matches none of the cases below keeps UnknownProc.
    TProcTableProc proc = &TZubalHighlighter::UnknownProc;
    if (b == 0) {
      proc = &TZubalHighlighter::NullProc;
    } else if (b == 10) {
      proc = &TZubalHighlighter::LFProc;
    } else if (b == 13) {
      proc = &TZubalHighlighter::CRProc;
    } else if (IsSpaceRunByte(b)) {
      proc = &TZubalHighlighter::SpaceProc;
    } else if (b == '"') {
      proc = &TZubalHighlighter::StringProc;
    } else if (b == '/') {
      proc = &TZubalHighlighter::SlashProc;
    } else if (b == '{') {
      proc = &TZubalHighlighter::BraceOpenProc;
    } else if (IsDigit(b)) {
      proc = &TZubalHighlighter::NumberProc;
    } else if (IsLetter(b) || b == '_') {
      proc = &TZubalHighlighter::IdentProc;
    } else if (std::string_view(";!%&()*+,-.:<=>?@[\\]^}~`").find(static_cast<char>(b)) !=
               std::string_view::npos) {
      proc = &TZubalHighlighter::SymbolProc;
    }
    // Everything else ("#", "$", the apostrophe, "|" and 127 to 255) stays unknown.
    ProcTable[c] = proc;
  }
}

void TZubalHighlighter::SetLine(std::string_view line, int lineNumber) {
  Line.assign(line);  // keeps its capacity, so scanning line after line does not allocate
  LinePtr = Line.c_str();
  LineNumber = lineNumber;
  Run = 0;
  // Scanning the first token here makes GetToken valid right after SetLine.
  Next();
}

void TZubalHighlighter::Next() {
  TokenPos = Run;
  // An open brace comment takes precedence over the byte at Run. After an unclosed "{", a line "x}
  // y" yields the comment "x}" first.
  if (Range == rsBraceComment) {
    BraceCommentProc();
  } else {
    (this->*ProcTable[At(Run)])();
  }
}

const TZubalHighlighterAttribute* TZubalHighlighter::GetTokenAttribute() const {
  switch (TokenKind) {
    case tkComment:
      return &CommentAttri;
    case tkIdentifier:
    // Unknown bytes are drawn like identifiers.
    case tkUnknown:
      return &IdentifierAttri;
    case tkKey:
      return &KeyAttri;
    case tkNumber:
      return &NumberAttri;
    case tkSpace:
      return &SpaceAttri;
    case tkString:
      return &StringAttri;
    case tkSymbol:
    case tkNull:
      break;
  }
  return nullptr;
}

const TZubalHighlighterAttribute* TZubalHighlighter::GetDefaultAttribute(int index) const {
  switch (index) {
    case daComment:
      return &CommentAttri;
    case daIdentifier:
      return &IdentifierAttri;
    case daKeyword:
      return &KeyAttri;
    case daString:
      return &StringAttri;
    case daWhitespace:
      return &SpaceAttri;
    default:
      return nullptr;
  }
}

// --- Keyword recognition --------------------------------------------------------------

TZubalHighlighter::TtkTokenKind TZubalHighlighter::IdentKind() {
  // Summed in a wide type: a word may be as long as the line.
  std::size_t hash = 0;
  std::size_t pos = Run;
  // Only the leading letters are hashed; then at most one digit or "_" is added to StringLen. For
  // "Ab", the hash is 3 and StringLen is 2.
  while (IsLetter(At(pos))) {
    hash += HashValue[At(pos)];
    ++pos;
  }
  if (IsDigit(At(pos)) || At(pos) == '_') ++pos;
  StringLen = pos - Run;
  if (hash >= IdentFuncTableSize) return tkIdentifier;
  for (const std::string_view key : IdentFuncTable()[hash]) {
    // An empty slot ends the list for this hash.
    if (key.empty()) break;
    if (KeyComp(key)) return tkKey;
  }
  return tkIdentifier;
}

bool TZubalHighlighter::KeyComp(std::string_view key) const {
  if (key.size() != StringLen) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    // Bytes compare by their HashValue, so "a" matches "A".
    if (HashValue[static_cast<unsigned char>(key[i])] != HashValue[At(Run + i)]) return false;
  }
  return true;
}

// --- Scanning procedures --------------------------------------------------------------

// The end of the line: Run stays put, so asking for more keeps answering the end.
void TZubalHighlighter::NullProc() {
  TokenKind = tkNull;
}

void TZubalHighlighter::LFProc() {
  TokenKind = tkSpace;
  ++Run;
}

void TZubalHighlighter::CRProc() {
  TokenKind = tkSpace;
  ++Run;
  // CR followed by LF is a single space token.
  if (At(Run) == 10) ++Run;
}

void TZubalHighlighter::SpaceProc() {
  TokenKind = tkSpace;
  do {
    ++Run;
  } while (IsSpaceRunByte(At(Run)));
}

// A doubled quote belongs to the string; a string never runs past its line.
void TZubalHighlighter::StringProc() {
  TokenKind = tkString;
  ++Run;
  while (!IsLineEnd(At(Run))) {
    if (At(Run) == '"') {
      ++Run;
      // A doubled quote continues the string. For "a""b" the token is all 6 bytes, and an unclosed
      // string ends at the line's end.
      if (At(Run) != '"') return;
    }
    ++Run;
  }
}

void TZubalHighlighter::SlashProc() {
  // A lone "/" is a one-byte symbol.
  if (At(Run + 1) != '/') {
    SymbolProc();
    return;
  }
  TokenKind = tkComment;
  Run += 2;
  while (!IsLineEnd(At(Run))) ++Run;
}

void TZubalHighlighter::BraceOpenProc() {
  // Range is set first, so an unclosed "{" is still in Range when the line ends and the next line
  // resumes inside the comment.
  Range = rsBraceComment;
  BraceCommentProc();
}

// Braces do not nest: the first "}" closes the comment, however many "{" came before.
void TZubalHighlighter::BraceCommentProc() {
  // At the line's end the usual end or line-break token is reported and Range is kept.
  switch (At(Run)) {
    case 0:
      NullProc();
      return;
    case 10:
      LFProc();
      return;
    case 13:
      CRProc();
      return;
    default:
      break;
  }
  TokenKind = tkComment;
  while (!IsLineEnd(At(Run))) {
    if (At(Run) == '}') {
      ++Run;
      // The "}" belongs to the comment token; scanning resumes normally after it.
      Range = rsUnknown;
      return;
    }
    ++Run;
  }
}

void TZubalHighlighter::NumberProc() {
  TokenKind = tkNumber;
  do {
    // Digits only: "1.5" scans as a number, the symbol ".", then a number.
    ++Run;
  } while (IsDigit(At(Run)));
}

void TZubalHighlighter::IdentProc() {
  TokenKind = IdentKind();
  // Identifier bytes after the hashed part join the same token.
  Run += StringLen;
  while (Identifiers[At(Run)]) ++Run;
}

void TZubalHighlighter::SymbolProc() {
  TokenKind = tkSymbol;
  ++Run;
}

void TZubalHighlighter::UnknownProc() {
  TokenKind = tkUnknown;
  ++Run;
}
