#include "tasks/task_file.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "language/cp1250.h"
#include "language/program_file_text.h"
#include "world/profile_text.h"

namespace {

constexpr std::string_view kTaskSection = "Uloha";
constexpr std::string_view kRoomSection = "Miestnost";

// What goes wrong in one task file; every text starts with the file's name.
class TTaskFault {
 public:
  explicit TTaskFault(const std::filesystem::path& file) : file_(file.string()) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw TTaskError("Súbor úlohy " + file_ + ": " + what);
  }
  [[noreturn]] void MissingKey(std::string_view section, std::string_view key) const {
    Fail("chýba kľúč " + std::string(key) + " v časti [" + std::string(section) + "].");
  }
  [[noreturn]] void BadValue(std::string_view section, std::string_view key,
                             const std::string& value, const std::string& wanted) const {
    Fail("kľúč " + std::string(key) + " v časti [" + std::string(section) + "] má hodnotu „" +
         Cp1250ToUtf8(value) + "“, " + wanted + ".");
  }

 private:
  std::string file_;
};

bool ParsePositive(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v == 0) return false;
  value = v;
  return true;
}

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::optional<std::int8_t> ParseDirection(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  static const char* const kNames[] = {"JUH", "ZAPAD", "SEVER", "VYCHOD"};
  for (std::int8_t d = 0; d < 4; ++d) {
    if (text == kNames[d]) return d;
  }
  return std::nullopt;
}

std::optional<bool> ParseFlag(const std::string& text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

std::string Required(const TProfileText& ini, const TTaskFault& fault, std::string_view section,
                     std::string_view key) {
  const std::string value = ini.ReadString(section, key, "");
  if (value.empty()) fault.MissingKey(section, key);
  return value;
}

TRoomSnapshot LoadRoom(const std::filesystem::path& folder, const std::string& name,
                       const TTaskFault& fault, const std::string& section, std::string_view key,
                       std::filesystem::path& path) {
  // Paths in the file are code page 1250 text; the file system here speaks UTF-8.
  path = folder / std::filesystem::path(Cp1250ToUtf8(name));
  try {
    return TRoomSnapshot::Load(path);
  } catch (const TFileError& e) {
    fault.Fail("miestnosť " + std::string(key) + "=" + Cp1250ToUtf8(name) + " v časti [" + section +
               "] sa nedá načítať (" + e.what() + ").");
  }
}

}  // namespace

TUloha ZubalParseTask(const std::filesystem::path& fileName, std::string_view bytes) {
  const TTaskFault fault(fileName);
  TProfileText ini;
  ini.SetText(ZubalTextToCp1250(bytes));
  if (!ini.HasSection(kTaskSection)) fault.Fail("chýba časť [Uloha].");

  TUloha task;
  task.FileName = fileName;
  task.Name = Required(ini, fault, kTaskSection, "Nazov");
  task.Description = ini.ReadString(kTaskSection, "Popis", "");
  if (ini.HasKey(kTaskSection, "MaxKrokov")) {
    const std::string text = ini.ReadString(kTaskSection, "MaxKrokov", "");
    if (!ParsePositive(text, task.MaxSteps) || task.MaxSteps > TUloha::kMaxMaxSteps) {
      fault.BadValue(kTaskSection, "MaxKrokov", text,
                     "má byť celé číslo od 1 do " + std::to_string(TUloha::kMaxMaxSteps) +
                         " (riadok " + std::to_string(ini.KeyLine(kTaskSection, "MaxKrokov")) +
                         ")");
    }
  }
  bool checkDirection = false;
  if (ini.HasKey(kTaskSection, "Smer")) {
    const std::string text = ini.ReadString(kTaskSection, "Smer", "");
    const auto flag = ParseFlag(text);
    if (!flag) fault.BadValue(kTaskSection, "Smer", text, "má byť 0 alebo 1");
    checkDirection = *flag;
  }
  if (ini.HasKey(kTaskSection, "Pouzi")) {
    task.Library = Required(ini, fault, kTaskSection, "Pouzi");
    for (char& c : task.Library) c = AsciiUpper(c);
  }

  const std::filesystem::path folder = fileName.parent_path();
  for (int n = 1;; ++n) {
    const std::string section = std::string(kRoomSection) + std::to_string(n);
    if (!ini.HasSection(section)) {
      // A numbering gap would silently drop the rooms after it.
      const std::string next = std::string(kRoomSection) + std::to_string(n + 1);
      if (ini.HasSection(next)) fault.Fail("chýba časť [" + section + "] pred [" + next + "].");
      break;
    }
    TUlohaMiestnost room;
    room.Section = section;
    const std::string start = Required(ini, fault, section, "Start");
    const std::string goal = Required(ini, fault, section, "Ciel");
    room.Start = LoadRoom(folder, start, fault, section, "Start", room.StartFile);
    room.Goal = LoadRoom(folder, goal, fault, section, "Ciel", room.GoalFile);
    for (auto [key, pose] :
         {std::pair{"SmerStart", &room.Start}, std::pair{"SmerCiel", &room.Goal}}) {
      if (!ini.HasKey(section, key)) continue;
      const std::string text = ini.ReadString(section, key, "");
      const auto direction = ParseDirection(text);
      if (!direction) fault.BadValue(section, key, text, "má byť JUH, ZAPAD, SEVER alebo VYCHOD");
      pose->Direction = *direction;
    }
    room.CheckDirection = checkDirection;
    if (ini.HasKey(section, "Smer")) {
      const std::string text = ini.ReadString(section, "Smer", "");
      const auto flag = ParseFlag(text);
      if (!flag) fault.BadValue(section, "Smer", text, "má byť 0 alebo 1");
      room.CheckDirection = *flag;
    }
    if (room.Start.SizeX != room.Goal.SizeX || room.Start.SizeY != room.Goal.SizeY ||
        room.Start.SizeZ != room.Goal.SizeZ) {
      fault.Fail("miestnosti Start a Ciel v časti [" + section +
                 "] majú rôzne rozmery, program ich nemôže zmeniť.");
    }
    task.Rooms.push_back(std::move(room));
  }
  if (task.Rooms.empty()) fault.Fail("úloha nemá žiadnu miestnosť (chýba časť [Miestnost1]).");
  return task;
}

TUloha ZubalLoadTask(const std::filesystem::path& fileName) {
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(fileName, ec)) in.open(fileName, std::ios::binary);
  if (!in) throw TTaskError("Súbor úlohy " + fileName.string() + " sa nedá otvoriť.");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw TTaskError("Súbor úlohy " + fileName.string() + " sa nedá čítať.");
  return ZubalParseTask(fileName, bytes);
}
