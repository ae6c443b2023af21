// Unit `parser_error`: the message texts and the message collector.
//
// Texts are code page 1250 byte strings; convert with cp1250.h to show them elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Codes of the messages, 1 to 14, plus ours beyond 14. Every message, whoever finds the
// fault, is reported through TZubal_Parser::ReportError with its code.
inline constexpr int kZubalMsgAkTak = 1;
inline constexpr int kZubalMsgAkForm = 2;
inline constexpr int kZubalMsgOpakujCount = 3;
inline constexpr int kZubalMsgOpakujKrat = 4;
inline constexpr int kZubalMsgKymJe = 5;
inline constexpr int kZubalMsgKymRob = 6;
inline constexpr int kZubalMsgCrossed = 7;
inline constexpr int kZubalMsgPouziTerminator = 8;
inline constexpr int kZubalMsgPouziMissing = 9;
inline constexpr int kZubalMsgUnknownCommand = 10;
inline constexpr int kZubalMsgUnknownCondition = 11;
inline constexpr int kZubalMsgPravdaOutside = 12;
inline constexpr int kZubalMsgKrokParam = 13;
inline constexpr int kZubalMsgCakajParam = 14;
// Ours: the program is nested deeper than kZubalMaxNesting (parser.h); reported once by the
// compiler, which then compiles no further.
inline constexpr int kZubalMsgTooDeep = 15;
// Ours: a run nested calls and blocks deeper than the interpreter's bound (in practice a
// command or condition that calls itself without end); the run ends as Stop ends it.
inline constexpr int kZubalMsgRunTooDeep = 16;
// Ours: the libraries of POUZI blocks would add more than kZubalMaxLibraryText bytes to the
// program (parser.h); reported once, and nothing is compiled.
inline constexpr int kZubalMsgLibrariesTooLarge = 17;
// Ours: the program's own text is longer than kZubalMaxProgramText bytes (parser.h); nothing
// is compiled.
inline constexpr int kZubalMsgProgramTooLarge = 18;
inline constexpr int kZubalMsgLast = 18;

// The fixed text of a message code, in code page 1250; for a code without a text, a generic
// non-empty text (so that reporting it still prevents a run).
const std::string& ZubalMessageText(int code);

// The most messages one list keeps from a compile or a run: a mistake inside a loop reports
// on every repetition, and a million copies of one line would fill the memory (and the list)
// without telling the pupil anything more. The run itself goes on as before; the list only
// says that more were left out. Shared by every list: the window's, the runner's, the web
// page's and the task checker's.
inline constexpr std::size_t kZubalMaxListedMessages = 100;

// The line a list ends with once messages were left out of it and their count is not known
// yet (the run goes on): "… ďalšie hlásenia sa nezobrazujú (najviac 100)." Code page 1250.
std::string ZubalMessagesCutText();
// The line for `count` messages left out, when the count is known: "… a ďalšie hlásenia: N".
// Code page 1250.
std::string ZubalMoreMessagesText(std::uint64_t count);

// The list that the collector writes to: the main window's message list, or the runner's
// output. Implemented by the workbench and the runner. Lines are code page 1250.
class TZubal_Message_Sink {
 public:
  virtual ~TZubal_Message_Sink() = default;
  virtual void ClearMessages() = 0;
  virtual void AddMessage(const std::string& line) = 0;

 protected:
  TZubal_Message_Sink() = default;
  TZubal_Message_Sink(const TZubal_Message_Sink&) = default;
  TZubal_Message_Sink& operator=(const TZubal_Message_Sink&) = default;
};

// One message as a line of the list: "[Chyba " code "]", " (" line ")" only when line > 0,
// ": " text.
std::string ZubalFormatMessage(int code, int line, const std::string& text);

// The message collector, bound to a parser's OnError:
//   parser.OnError = collector.Handler();
class TZubal_Parser_Error {
 public:
  // `sink` is not owned and must outlive the collector's use; nil drops everything.
  explicit TZubal_Parser_Error(TZubal_Message_Sink* sink = nullptr) : Sink(sink) {}

  TZubal_Message_Sink* Sink;

  // Code -1 with line -1: ClearMessages. Anything else: AddMessage(ZubalFormatMessage(...)),
  // for the first kZubalMaxListedMessages messages since the list was emptied; the next one
  // adds ZubalMessagesCutText() instead, and the rest only count in Cut.
  void Report(int code, int line, const std::string& text);

  // Messages since the list was emptied that were not added to it.
  std::uint64_t Cut() const { return cut_; }

  // A callable for TZubal_Parser::OnError that calls Report on this collector (which must
  // outlive the parser's use of it).
  auto Handler() {
    return [this](int code, int line, const std::string& text) { Report(code, line, text); };
  }

 private:
  std::size_t listed_ = 0;
  std::uint64_t cut_ = 0;
};
