// The settings reader: every line it does not change is kept byte for byte, so a file read
// and written back unchanged is the same file; a value written reads back as written.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "workbench/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TProfileFile ini;
  ini.SetText(bytes);
  if (ini.Text() != bytes) std::abort();
  // Rewriting a value as it reads changes nothing.
  const QByteArray delay = ini.ReadString("Zubal", "Delay", QByteArray());
  if (!delay.isEmpty() && delay.size() < TProfileFile::MaxValueLength) {
    ini.WriteString("Zubal", "Delay", delay);
    if (ini.Text() != bytes) std::abort();
  }
  ini.WriteString("Sizes", "EditorWidth", "123");
  if (ini.ReadString("Sizes", "EditorWidth", "x") != "123") std::abort();
  TProfileFile again;
  again.SetText(ini.Text());
  if (again.ReadString("Sizes", "EditorWidth", "x") != "123") std::abort();
  if (again.Text() != ini.Text()) std::abort();
  return 0;
}
