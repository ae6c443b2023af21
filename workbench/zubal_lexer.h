#pragma once

// The editor side of the syntax highlighter: a QScintilla lexer that runs the
// TZubalHighlighter scanner over the editor's lines and turns its tokens into styles.
//
// Install it with QsciScintilla::setLexer; the editor must be in UTF-8 mode (or Latin-1).
// The scanner's six attributes decide colours, bold and italic: change them through
// Highlighter() (for example KeyAttri.SetForeground(TZubalColor::Rgb(0, 0, 0))) and the
// editor restyles at once. setFont(font) with the default style of -1 sets the family
// and size of every style and keeps each attribute's bold and italic.

#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <vector>

#include "workbench/zubal_highlighter.h"

class TZubalLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  // Style numbers in the editor, one per attribute; stDefault is for symbols, which
  // take the editor's own font and colour.
  enum TStyle {
    stDefault,
    stComment,
    stIdentifier,
    stReservedWord,
    stNumber,
    stSpace,
    stString,
    StyleCount
  };

  explicit TZubalLexer(QObject* parent = nullptr);

  // The one scanner, shared with whoever prints the program; the lexer owns it.
  TZubalHighlighter& Highlighter() { return Scanner; }
  const TZubalHighlighter& Highlighter() const { return Scanner; }

  static int StyleOfTokenKind(int kind);

  const char* language() const override;
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  const char* wordCharacters() const override;
  bool caseSensitive() const override { return false; }
  void setFont(const QFont& font, int style = -1) override;
  void styleText(int start, int end) override;

 private:
  const TZubalHighlighterAttribute* AttributeOfStyle(int style) const;
  QColor ColorOf(int style) const;
  void ApplyAttributes();
  // Styles one line of the editor's bytes (its end of line included) and returns the
  // range it leaves.
  int StyleLine(const char* text, int length, int line, int range, bool utf8);
  void ConvertLine(const char* text, int length, bool utf8);

  TZubalHighlighter Scanner;
  // Reused from line to line so that styling does not allocate per line.
  std::string CodePageLine;  // the same line in code page 1250, one byte per character
  std::vector<int> Offsets;  // editor byte offset of each code page byte, plus the length
  QByteArray Styles;         // one style byte per editor byte
};
