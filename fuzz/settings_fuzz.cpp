// The settings reader: every line it does not change is kept byte for byte, so a file read
// and written back unchanged is the same file; a value written reads back as written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "world/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TProfileText ini;
  ini.SetText(bytes);
  if (ini.Text() != bytes) std::abort();
  // Rewriting a value as it reads changes nothing.
  const std::string delay = ini.ReadString("Zubal", "Delay", {});
  if (!delay.empty() && delay.size() < TProfileText::MaxValueLength) {
    ini.WriteString("Zubal", "Delay", delay);
    if (ini.Text() != bytes) std::abort();
  }
  ini.WriteString("Sizes", "EditorWidth", "123");
  if (ini.ReadString("Sizes", "EditorWidth", "x") != "123") std::abort();
  TProfileText again;
  again.SetText(ini.Text());
  if (again.ReadString("Sizes", "EditorWidth", "x") != "123") std::abort();
  if (again.Text() != ini.Text()) std::abort();
  return 0;
}
