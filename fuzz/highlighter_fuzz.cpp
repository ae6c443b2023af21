// The highlighter's scanner over the input's lines, as the editor feeds it: each line with
// the range the line before left. Tokens must cover the line in order, without gaps.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "workbench/zubal_highlighter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TZubalHighlighter scanner;
  scanner.ResetRange();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int lineNumber = 0;
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    scanner.SetLine(line, lineNumber++);
    // A zero byte ends the line early, as it does for the editor.
    const std::size_t length = std::min(line.size(), line.find('\0'));
    std::size_t expected = 0;
    for (int guard = 0; !scanner.GetEol(); scanner.Next()) {
      if (scanner.GetTokenPos() != expected || scanner.GetTokenLength() == 0) std::abort();
      expected += scanner.GetTokenLength();
      if (expected > length || ++guard > 1 << 20) std::abort();
      (void)scanner.GetTokenAttribute();
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}
