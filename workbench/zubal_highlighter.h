#pragma once

// Line scanner that colours Zubal++ program text. It knows nothing of any toolkit:
// the editor adapter (zubal_lexer) and the printing code feed it one line of code page
// 1250 bytes at a time, together with the range left by the line before, and pull
// tokens from it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

// A colour as the highlighter knows it. "None" means the editor's own text colour;
// "GrayText" is the desktop's colour for grey text, resolved by whoever draws.
struct TZubalColor {
  enum TKind : std::uint8_t { ckNone, ckRgb, ckGrayText };
  TKind Kind = ckNone;
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;

  static constexpr TZubalColor None() { return {}; }
  static constexpr TZubalColor GrayText() { return {ckGrayText, 0, 0, 0}; }
  static constexpr TZubalColor Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {ckRgb, r, g, b};
  }
  friend bool operator==(const TZubalColor&, const TZubalColor&) = default;
};

// One display attribute (foreground, bold, italic) under a fixed display name. Every
// change is reported through Changed, so the owner can make the editor repaint.
class TZubalHighlighterAttribute {
 public:
  TZubalHighlighterAttribute(std::string name, TZubalColor foreground, bool bold, bool italic)
      : Name(std::move(name)), Foreground(foreground), Bold(bold), Italic(italic) {}
  TZubalHighlighterAttribute(const TZubalHighlighterAttribute&) = delete;
  TZubalHighlighterAttribute& operator=(const TZubalHighlighterAttribute&) = delete;

  const std::string& GetName() const { return Name; }
  TZubalColor GetForeground() const { return Foreground; }
  bool GetBold() const { return Bold; }
  bool GetItalic() const { return Italic; }

  void SetForeground(TZubalColor color);
  void SetBold(bool bold);
  void SetItalic(bool italic);

  std::function<void()> Changed;

 private:
  void NotifyChanged() const {
    if (Changed) Changed();
  }

  std::string Name;
  TZubalColor Foreground;
  bool Bold;
  bool Italic;
};

class TZubalHighlighter {
 public:
  // Numbered from 0 in this order; GetTokenKind returns the number.
  enum TtkTokenKind : std::uint8_t {
    tkComment,
    tkIdentifier,
    tkKey,
    tkSymbol,
    tkNull,
    tkNumber,
    tkSpace,
    tkString,
    tkUnknown
  };

  // The only state carried from one line to the next.
  enum TRangeState : std::uint8_t { rsUnknown = 0, rsBraceComment = 2 };

  // The editor's generic attribute indices understood by GetDefaultAttribute.
  enum TDefaultAttributeIndex {
    daComment,
    daIdentifier,
    daKeyword,
    daString,
    daWhitespace,
    daSymbol
  };

  TZubalHighlighter();
  // The attributes report changes back to this object, so it stays where it was made.
  TZubalHighlighter(const TZubalHighlighter&) = delete;
  TZubalHighlighter& operator=(const TZubalHighlighter&) = delete;

  // Stores the line (code page 1250 bytes; a zero byte ends it early), sets Run to 0
  // and scans the first token. The range is kept: set it before with SetRange.
  void SetLine(std::string_view line, int lineNumber);
  void Next();
  bool GetEol() const { return TokenKind == tkNull; }

  std::string GetToken() const { return Line.substr(TokenPos, Run - TokenPos); }
  std::size_t GetTokenPos() const { return TokenPos; }
  // Length in bytes of the current token, without copying it.
  std::size_t GetTokenLength() const { return Run - TokenPos; }
  int GetTokenKind() const { return TokenKind; }
  // Null for symbols and the end of the line: they take the editor's own font and colour.
  const TZubalHighlighterAttribute* GetTokenAttribute() const;

  TRangeState GetRange() const { return Range; }
  void SetRange(TRangeState range) { Range = range; }
  void ResetRange() { Range = rsUnknown; }
  int GetLineNumber() const { return LineNumber; }

  const TZubalHighlighterAttribute* GetDefaultAttribute(int index) const;
  static const std::array<bool, 256>& GetIdentChars() { return Identifiers; }
  static const char* GetLanguageName() { return "Zubal Language"; }
  static const char* GetDefaultFilter() { return "All files (*.*)|*.*"; }

  TZubalHighlighterAttribute CommentAttri;
  TZubalHighlighterAttribute IdentifierAttri;
  TZubalHighlighterAttribute KeyAttri;
  TZubalHighlighterAttribute NumberAttri;
  TZubalHighlighterAttribute SpaceAttri;
  TZubalHighlighterAttribute StringAttri;

  // Called after any attribute changed, so the editor can repaint.
  std::function<void()> OnAttributeChange;

  // Process-wide: bytes that continue a word, and each letter's place in the alphabet
  // (the same for both cases; 31 for "_"; 0 for everything else).
  static const std::array<bool, 256> Identifiers;
  static const std::array<std::uint8_t, 256> HashValue;

 private:
  using TProcTableProc = void (TZubalHighlighter::*)();
  static constexpr std::size_t IdentFuncTableSize = 127;
  // The keyword table: for each hash value below IdentFuncTableSize, the reserved words
  // of the language's word table with that hash, in table order ("" ends a list).
  using TKeywordList = std::array<std::string_view, 4>;
  static const std::array<TKeywordList, IdentFuncTableSize>& IdentFuncTable();

  void MakeMethodTables();
  unsigned char At(std::size_t pos) const { return static_cast<unsigned char>(LinePtr[pos]); }

  // Keyword recognition.
  TtkTokenKind IdentKind();
  bool KeyComp(std::string_view key) const;

  // One scanning procedure per byte value.
  void NullProc();
  void LFProc();
  void CRProc();
  void SpaceProc();
  void StringProc();
  void SlashProc();
  void BraceOpenProc();
  void BraceCommentProc();
  void NumberProc();
  void IdentProc();
  void SymbolProc();
  void UnknownProc();

  std::string Line;
  const char* LinePtr;  // Line's bytes; the terminating zero stops every scan
  std::size_t Run = 0;
  std::size_t TokenPos = 0;
  TtkTokenKind TokenKind = tkNull;
  TRangeState Range = rsUnknown;
  std::size_t StringLen = 0;
  int LineNumber = 0;
  std::array<TProcTableProc, 256> ProcTable;
};
