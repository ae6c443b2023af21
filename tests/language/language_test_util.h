// Helpers shared by the language tests: readable markers, program text, tree dumps and a
// message recorder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "language/parser.h"

namespace zubal_test {

// Writes line markers readably: every "|" stands for the marker byte 250.
inline std::string M(std::string text) {
  for (char& c : text) {
    if (c == '|') c = kZubalMarker;
  }
  return text;
}

// The inverse of M, for failure output.
inline std::string Show(std::string text) {
  for (char& c : text) {
    if (c == kZubalMarker) c = '|';
  }
  return text;
}

// Program text as the editor hands it over: every line, the last one too, ends with CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// One node: Command, "(Param)", " Cond[CondParam]", "@Line"; a body as " {...}", an INAK part
// as " else {...}"; statements of one list joined by "; ".
inline std::string Dump(const TZubal_Program* node);

inline std::string DumpOne(const TZubal_Program* node) {
  // Built with append only: GCC 12 warns falsely (-Wrestrict) on "literal" + string here.
  std::string s = node->Command;
  if (!node->Param.empty()) s.append(1, '(').append(node->Param).append(1, ')');
  if (!node->CondName.empty() || !node->CondParam.empty()) {
    s.append(1, ' ').append(node->CondName).append(1, '[').append(node->CondParam).append(1, ']');
  }
  s.append(1, '@').append(std::to_string(node->Line));
  if (node->Body) s.append(" {").append(Dump(node->Body.get())).append(1, '}');
  if (const auto* ak = dynamic_cast<const TZubal_Program_Ak*>(node); ak && ak->ElseBody) {
    s.append(" else {").append(Dump(ak->ElseBody.get())).append(1, '}');
  }
  return s;
}

inline std::string Dump(const TZubal_Program* node) {
  std::string s;
  for (; node != nullptr; node = node->Next.get()) {
    if (!s.empty()) s += "; ";
    s += DumpOne(node);
  }
  return s;
}

// Names ("Param") of a scope's Definitions.
inline std::string DefinitionNames(const TZubal_Program_Top* scope) {
  std::string s;
  for (const auto* d : scope->Definitions) {
    if (!s.empty()) s += ",";
    s += d->Param;
  }
  return s;
}

struct Message {
  int code;
  int line;
  std::string text;
};

// Records what a parser sends to OnError.
struct Recorder {
  std::vector<Message> messages;
  TZubal_Parser::ErrorHandler Handler() {
    return [this](int code, int line, const std::string& text) {
      messages.push_back({code, line, text});
    };
  }
  // "code@line" of every message, in order, joined by " ".
  std::string Codes() const {
    std::string s;
    for (const auto& m : messages) {
      if (!s.empty()) s += " ";
      s += std::to_string(m.code) + "@" + std::to_string(m.line);
    }
    return s;
  }
};

}  // namespace zubal_test
