// The desktop's highlighter scanner for the web editor, as plain C exports of a
// standalone WebAssembly module: the page colours exactly as the workbench does.
//
// The page writes the whole program (one byte per UTF-16 unit, code page 1250, lines
// ending in "\n") into the text buffer and asks for the tokens of the lines that are
// shown; the brace-comment range is carried from the first line, so a comment opened
// far above still colours the lines below.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "language/words.h"
#include "workbench/zubal_highlighter.h"

namespace {

char* textBuffer = nullptr;
std::size_t textCapacity = 0;
// Three ints a token: start (offset in the text), length, kind.
std::int32_t* tokenBuffer = nullptr;
std::size_t tokenCapacity = 0;

}  // namespace

extern "C" {

// A buffer of at least size bytes for the text; its address stays valid until the next call.
__attribute__((export_name("zh_text_buffer"))) char* ZhTextBuffer(std::size_t size) {
  if (size > textCapacity) {
    std::free(textBuffer);
    textBuffer = static_cast<char*>(std::malloc(size));
    textCapacity = textBuffer ? size : 0;
  }
  return textBuffer;
}

__attribute__((export_name("zh_tokens"))) std::int32_t* ZhTokens() {
  return tokenBuffer;
}

// Scans the text of length size and keeps the tokens (other than spaces and symbols,
// which take the editor's own colours) of the lines that begin in [from, to). Returns
// how many tokens zh_tokens holds, or -1 when memory ran out.
__attribute__((export_name("zh_scan"))) std::int32_t ZhScan(std::size_t size, std::size_t from,
                                                            std::size_t to) {
  static TZubalHighlighter highlighter;
  highlighter.ResetRange();
  std::size_t count = 0;
  std::size_t lineStart = 0;
  int lineNumber = 1;
  while (lineStart <= size && lineStart < to) {
    std::size_t lineEnd = lineStart;
    while (lineEnd < size && textBuffer[lineEnd] != '\n') ++lineEnd;
    const bool keep = lineStart >= from || lineEnd >= from;
    highlighter.SetLine(std::string_view(textBuffer + lineStart, lineEnd - lineStart), lineNumber);
    while (!highlighter.GetEol()) {
      const int kind = highlighter.GetTokenKind();
      if (keep && kind != TZubalHighlighter::tkSpace && kind != TZubalHighlighter::tkSymbol) {
        if (3 * (count + 1) > tokenCapacity) {
          const std::size_t capacity = tokenCapacity ? 2 * tokenCapacity : 3 * 1024;
          auto* grown = static_cast<std::int32_t*>(
              std::realloc(tokenBuffer, capacity * sizeof(std::int32_t)));
          if (!grown) return -1;
          tokenBuffer = grown;
          tokenCapacity = capacity;
        }
        tokenBuffer[3 * count] = static_cast<std::int32_t>(lineStart + highlighter.GetTokenPos());
        tokenBuffer[3 * count + 1] = static_cast<std::int32_t>(highlighter.GetTokenLength());
        tokenBuffer[3 * count + 2] = kind;
        ++count;
      }
      highlighter.Next();
    }
    lineStart = lineEnd + 1;
    ++lineNumber;
  }
  return static_cast<std::int32_t>(count);
}

// The token kinds the page colours, as GetTokenKind numbers them, in this order: comment,
// identifier, reserved word, number, string, unknown.
__attribute__((export_name("zh_kinds"))) const std::int32_t* ZhKinds() {
  static const std::int32_t kinds[] = {
      TZubalHighlighter::tkComment, TZubalHighlighter::tkIdentifier, TZubalHighlighter::tkKey,
      TZubalHighlighter::tkNumber,  TZubalHighlighter::tkString,     TZubalHighlighter::tkUnknown};
  return kinds;
}

// The editor's word list as the workbench shows it, from the language's word table: the
// words in lower case, one a line, an empty line between groups; ends with a NUL.
__attribute__((export_name("zh_word_list"))) const char* ZhWordList() {
  static const std::string list = [] {
    std::string text;
    int group = 0;
    for (const TZubal_Word& word : ZubalWords()) {
      if (word.ListGroup == 0) continue;
      if (group != 0 && word.ListGroup != group) text += '\n';
      group = word.ListGroup;
      for (const char c : word.Text) text += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
      text += '\n';
    }
    return text;
  }();
  return list.c_str();
}
}
