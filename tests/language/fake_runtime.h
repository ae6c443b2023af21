// A runtime that records what CompileAndRun asks of it, and what the tree looked like.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "language/parser.h"
#include "language/runtime.h"
#include "tests/language/language_test_util.h"

namespace zubal_test {

struct FakeRuntime : TZubal_Runtime {
  std::vector<std::string> calls;
  std::string tree;                           // Dump of Root->Body during Execute
  std::string definitions;                    // root's definition names during Execute
  std::string source;                         // Source during Execute
  std::optional<TZubal_RunMode> runModeSeen;  // none: Execute was not called
  bool activeSeen = false;
  bool rootSeenAtEnd = true;
  bool throwInExecute = false;
  bool throwInBeginRun = false;
  bool throwInEndRun = false;
  std::function<void(TZubal_Parser&)> duringExecute;

  void BeginRun(TZubal_Parser& parser) override {
    calls.push_back("BeginRun");
    if (!parser.LastMessage.empty() || parser.Stopped) calls.push_back("BeginRun-not-reset");
    if (throwInBeginRun) throw std::runtime_error("begin");
  }
  void Execute(TZubal_Parser& parser) override {
    calls.push_back("Execute");
    if (parser.Root) {
      tree = Dump(parser.Root->Body.get());
      definitions = DefinitionNames(parser.Root.get());
    }
    source = parser.Source;
    runModeSeen = parser.RunMode;
    activeSeen = parser.RunActive;
    if (duringExecute) duringExecute(parser);
    if (throwInExecute) throw std::runtime_error("execute");
  }
  void EndRun(TZubal_Parser& parser) override {
    calls.push_back("EndRun");
    rootSeenAtEnd = parser.Root != nullptr;
    if (throwInEndRun) throw std::runtime_error("end");
  }
  std::string Calls() const {
    std::string s;
    for (const auto& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }
};

}  // namespace zubal_test
