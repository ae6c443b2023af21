#include "workbench/zubal_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPalette>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace {

// Byte given to the scanner for a character code page 1250 lacks (and for a zero byte,
// which would end the scanner's line early): like any accented letter it is one unknown
// byte, so the rest of the line is scanned as usual.
constexpr unsigned char kUnmapped = 127;

// Code page 1250 byte for every code point; the table comes from the toolkit's own
// converter, built once.
class TCodePage1250 {
 public:
  TCodePage1250() {
    QStringDecoder decoder("windows-1250");
    if (!decoder.isValid()) return;
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char byte = static_cast<char>(b);
      const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
      if (decoded.size() != 1 || decoded[0] == QChar::ReplacementCharacter) continue;
      const char16_t u = decoded[0].unicode();
      if (u >= Table.size()) Table.resize(u + 1, kUnmapped);
      Table[u] = static_cast<unsigned char>(b);
    }
  }

  unsigned char Byte(char32_t codePoint) const {
    if (codePoint < 0x80) return codePoint == 0 ? kUnmapped : static_cast<unsigned char>(codePoint);
    return codePoint < Table.size() ? Table[codePoint] : kUnmapped;
  }

 private:
  std::vector<unsigned char> Table;
};

const TCodePage1250& CodePage() {
  static const TCodePage1250 table;
  return table;
}

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at text[i] and its code point; a malformed
// byte counts as one character of its own, so every byte of the line maps somewhere.
int DecodeUtf8(const char* text, int length, int i, char32_t& codePoint) {
  const auto c = static_cast<unsigned char>(text[i]);
  int n = 1;
  char32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    codePoint = c < 0x80 ? c : 0xFFFD;
    return 1;
  }
  if (i + n > length) {
    codePoint = 0xFFFD;
    return 1;
  }
  for (int k = 1; k < n; ++k) {
    const auto cont = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(cont)) {
      codePoint = 0xFFFD;
      return 1;
    }
    cp = (cp << 6) | (cont & 0x3F);
  }
  codePoint = cp;
  return n;
}

}  // namespace

TZubalLexer::TZubalLexer(QObject* parent) : QsciLexerCustom(parent) {
  Scanner.OnAttributeChange = [this] { ApplyAttributes(); };
}

int TZubalLexer::StyleOfTokenKind(int kind) {
  switch (kind) {
    case TZubalHighlighter::tkComment:
      return stComment;
    case TZubalHighlighter::tkIdentifier:
    case TZubalHighlighter::tkUnknown:
      return stIdentifier;
    case TZubalHighlighter::tkKey:
      return stReservedWord;
    case TZubalHighlighter::tkNumber:
      return stNumber;
    case TZubalHighlighter::tkSpace:
      return stSpace;
    case TZubalHighlighter::tkString:
      return stString;
    default:
      return stDefault;
  }
}

const char* TZubalLexer::language() const {
  return TZubalHighlighter::GetLanguageName();
}

const TZubalHighlighterAttribute* TZubalLexer::AttributeOfStyle(int style) const {
  switch (style) {
    case stComment:
      return &Scanner.CommentAttri;
    case stIdentifier:
      return &Scanner.IdentifierAttri;
    case stReservedWord:
      return &Scanner.KeyAttri;
    case stNumber:
      return &Scanner.NumberAttri;
    case stSpace:
      return &Scanner.SpaceAttri;
    case stString:
      return &Scanner.StringAttri;
    default:
      return nullptr;
  }
}

QString TZubalLexer::description(int style) const {
  if (style == stDefault) return QStringLiteral("Default");
  const TZubalHighlighterAttribute* attribute = AttributeOfStyle(style);
  return attribute ? QString::fromStdString(attribute->GetName()) : QString();
}

QColor TZubalLexer::ColorOf(int style) const {
  const TZubalHighlighterAttribute* attribute = AttributeOfStyle(style);
  const TZubalColor color = attribute ? attribute->GetForeground() : TZubalColor::None();
  switch (color.Kind) {
    case TZubalColor::ckRgb:
      return QColor(color.Red, color.Green, color.Blue);
    case TZubalColor::ckGrayText:
      return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    case TZubalColor::ckNone:
      break;
  }
  return QsciLexer::defaultColor();  // the editor's text colour
}

QColor TZubalLexer::defaultColor(int style) const {
  return ColorOf(style);
}

QFont TZubalLexer::defaultFont(int style) const {
  QFont font = QsciLexerCustom::defaultFont(style);
  if (const TZubalHighlighterAttribute* attribute = AttributeOfStyle(style)) {
    font.setBold(attribute->GetBold());
    font.setItalic(attribute->GetItalic());
  }
  return font;
}

const char* TZubalLexer::wordCharacters() const {
  return "_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

// The attributes own bold and italic, so a font set for every style keeps them.
void TZubalLexer::setFont(const QFont& font, int style) {
  if (style < 0) {
    for (int s = 0; s < StyleCount; ++s) setFont(font, s);
    return;
  }
  QFont styled(font);
  if (const TZubalHighlighterAttribute* attribute = AttributeOfStyle(style)) {
    styled.setBold(attribute->GetBold());
    styled.setItalic(attribute->GetItalic());
  }
  QsciLexerCustom::setFont(styled, style);
}

// Each change is announced to the editor, which restyles and repaints.
void TZubalLexer::ApplyAttributes() {
  for (int s = 0; s < StyleCount; ++s) {
    setColor(ColorOf(s), s);
    setFont(font(s), s);
  }
}

void TZubalLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed) return;
  const bool utf8 =
      ed->SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE) == QsciScintillaBase::SC_CP_UTF8;
  const int lineCount = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
  int line = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                static_cast<unsigned long>(std::max(start, 0))));
  int range = line > 0 ? static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                            static_cast<unsigned long>(line - 1)))
                       : 0;
  long lineStart =
      ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  startStyling(static_cast<int>(lineStart));
  // The document as one block; styling never changes the text, so it stays valid here.
  const char* document = static_cast<const char*>(
      ed->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));

  // Past the requested end, go on only while the range handed to the next line differs
  // from what it was given last time: an opened or closed "{" recolours the lines below.
  bool carriedChanged = false;
  for (; line < lineCount; ++line) {
    if (lineStart >= end && !carriedChanged) break;
    const int length = static_cast<int>(
        ed->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, static_cast<unsigned long>(line)));
    const int newRange = StyleLine(document + lineStart, length, line, range, utf8);
    const long oldRange =
        ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(line));
    carriedChanged = newRange != oldRange;
    if (carriedChanged) {
      ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                        static_cast<long>(newRange));
    }
    range = newRange;
    lineStart += length;
  }
}

void TZubalLexer::ConvertLine(const char* text, int length, bool utf8) {
  const TCodePage1250& codePage = CodePage();
  CodePageLine.clear();
  Offsets.clear();
  for (int i = 0; i < length;) {
    char32_t codePoint = static_cast<unsigned char>(text[i]);
    const int n = utf8 ? DecodeUtf8(text, length, i, codePoint) : 1;
    Offsets.push_back(i);
    CodePageLine.push_back(static_cast<char>(codePage.Byte(codePoint)));
    i += n;
  }
  Offsets.push_back(length);
}

int TZubalLexer::StyleLine(const char* text, int length, int line, int range, bool utf8) {
  ConvertLine(text, length, utf8);

  Styles.fill(static_cast<char>(stDefault), length);
  Scanner.SetRange(range == TZubalHighlighter::rsBraceComment ? TZubalHighlighter::rsBraceComment
                                                              : TZubalHighlighter::rsUnknown);
  Scanner.SetLine(CodePageLine, line + 1);
  for (; !Scanner.GetEol(); Scanner.Next()) {
    const int style = StyleOfTokenKind(Scanner.GetTokenKind());
    if (style == stDefault) continue;
    const int from = Offsets[Scanner.GetTokenPos()];
    const int to = Offsets[Scanner.GetTokenPos() + Scanner.GetTokenLength()];
    std::memset(Styles.data() + from, style, static_cast<std::size_t>(to - from));
  }
  editor()->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(length),
                          Styles.constData());
  return Scanner.GetRange();
}
