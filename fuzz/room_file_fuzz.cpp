// The room file reader: any file either loads or is refused with a file error, and a room
// that loaded saves to a file that loads back to the same room.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/fuzz_files.h"
#include "world/engine.h"
#include "world/file_error.h"

namespace {

bool SameRoom(const TMiestnost& a, const TMiestnost& b) {
  if (a.SizeX != b.SizeX || a.SizeY != b.SizeY || a.SizeZ != b.SizeZ) return false;
  if (a.Vozad->X != b.Vozad->X || a.Vozad->Y != b.Vozad->Y) return false;
  const auto& ca = a.Grid.Cells();
  const auto& cb = b.Grid.Cells();
  if (ca.size() != cb.size()) return false;
  for (std::size_t i = 0; i < ca.size(); ++i) {
    if (ca[i].StackHeight != cb[i].StackHeight || ca[i].Marked != cb[i].Marked ||
        std::memcmp(ca[i].Layer.data(), cb[i].Layer.data(), ca[i].Layer.size()) != 0)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = zubal_fuzz::ScratchFolder();
  const auto input = folder / "in.zmm";
  const auto saved = folder / "out.zmm";
  zubal_fuzz::WriteBytes(input, std::string_view(reinterpret_cast<const char*>(data), size));
  TMiestnost room(5, 10, 6);
  try {
    room.LoadFromFile(input);
  } catch (const TFileError&) {
    return 0;
  }
  room.SaveToFile(saved);
  TMiestnost again(1, 1, 1);
  again.LoadFromFile(saved);
  if (!SameRoom(room, again)) std::abort();
  return 0;
}
