/*
 * Turns a task file's bytes into a TUloha in two passes. CheckLayout scans the raw lines to refuse
 * a section or key that stands twice and to warn of lines that are not read; TProfileText then
 * reads the values. TTaskFault prefixes every error and warning with the file's name, and each
 * error throws TTaskError, so a load yields a whole task or nothing. Rooms are read from
 * [Miestnost1] upward until the first missing number. Each room loads its Start and Ciel snapshots
 * from inside the task's folder, takes its directions and Smer flag, and must keep the same size.
 */
#include "tasks/task_file.h"

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>

#include "language/cp1250.h"
#include "language/parser.h"
#include "tasks/goal_compare.h"
#include "tasks/task_file_text.h"
#include "world/direction_names.h"
#include "world/profile_text.h"

namespace {

constexpr std::string_view kTaskSection = "Uloha";
constexpr std::string_view kRoomSection = "Miestnost";

// What goes wrong in one task file; every text starts with the file's name.
class TTaskFault {
 public:
  // Keeps the file's name as text, for the start of every message.
  explicit TTaskFault(const std::filesystem::path& file) : file_(file.string()) {}

  // Never returns, so callers use a parsed value right after a check that may fail.
  [[noreturn]] void Fail(const std::string& what) const {
    throw TTaskError("Súbor úlohy " + file_ + ": " + what);
  }
  [[noreturn]] void FailAt(std::size_t line, const std::string& what) const {
    Fail("riadok " + std::to_string(line) + ": " + what);
  }
  std::string Warning(const std::string& what) const {
    return "Súbor úlohy " + file_ + ": " + what;
  }
  std::string WarningAt(std::size_t line, const std::string& what) const {
    return Warning("riadok " + std::to_string(line) + ": " + what);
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

// At most 18 digits, so v * 10 + digit stays below 10^18 and cannot overflow uint64. "100000"
// gives 100000; "0", "", "+5" and " 5" return false and leave value untouched.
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
  // ASCII only; cp1250 bytes above 127 are left unchanged.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

std::string_view Trimmed(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = s.find_first_not_of(kBlanks);
  // An empty or all-blank text gives an empty view.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// A line quoted in a message: UTF-8, long ones cut.
std::string Quoted(std::string_view line) {
  constexpr std::size_t kShown = 60;
  // Cuts before converting because cp1250 has one byte per character, so the cut never splits a
  // character. A 70-byte line shows 60 characters and "…".
  std::string text = Cp1250ToUtf8(line.substr(0, kShown));
  if (line.size() > kShown) text += "…";
  return "„" + text + "“";
}

constexpr std::string_view kTaskKeys[] = {"Nazov", "Popis", "MaxKrokov", "Smer", "Pouzi"};
constexpr std::string_view kRoomKeys[] = {"Start", "Ciel", "SmerStart", "SmerCiel", "Smer"};

std::string KeyList(std::span<const std::string_view> keys) {
  std::string list;
  // Joins with commas, e.g. "Start, Ciel, SmerStart, SmerCiel, Smer".
  for (std::string_view key : keys) list += (list.empty() ? "" : ", ") + std::string(key);
  return list;
}

// "MIESTNOST12" -> true: a room section's name, numbered from 1 without leading zeros.
bool IsRoomSection(std::string_view upper) {
  const std::string prefix = Upper(kRoomSection);
  // The name must already be upper-cased. "MIESTNOST" alone fails, and "MIESTNOST0", "MIESTNOST01"
  // and "MIESTNOST1A" fail at 461.
  if (!upper.starts_with(prefix) || upper.size() == prefix.size()) return false;
  const std::string_view number = upper.substr(prefix.size());
  return number.front() != '0' && number.find_first_not_of("0123456789") == std::string_view::npos;
}

// The lines as the profile reader sees them, checked before any value is read: a section
// or a key that stands twice would make the reader take the first and silently drop the
// other (a second [Miestnost1] with other rooms, a second Nazov), so both are refused with
// their lines. Lines the reader skips and keys it never asks for are probably typing
// mistakes ("MaxKroku=5"): the teacher gets a warning and the task is read without them.
void CheckLayout(std::string_view text, const TTaskFault& fault,
                 std::vector<std::string>& warnings) {
  std::map<std::string, std::size_t> sections;  // upper-cased name -> its line
  std::map<std::string, std::size_t> keys;      // of the current section
  std::string section;                          // as written; empty before the first
  std::span<const std::string_view> known;      // keys of the current section; none: unknown
  bool inSection = false;
  std::size_t number = 0;
  // Lines are split at CR LF only; number counts from 0, so at is the 1-based line a teacher sees.
  for (std::size_t start = 0; start < text.size(); ++number) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(start, end - start));
    // After the last line, end is text.size(), so start passes it and the loop ends.
    start = end + 2;
    const std::size_t at = number + 1;
    if (line.empty() || line.front() == ';') continue;
    const std::size_t close = line.find(']');
    // A line starting with '[' but lacking ']' is not a section; it falls through to the key=value
    // test.
    if (line.front() == '[' && close != std::string_view::npos) {
      // The name lies between '[' and the first ']', trimmed; anything after ']' is ignored.
      section = std::string(Trimmed(line.substr(1, close - 1)));
      const std::string upper = Upper(section);
      // Keyed upper-cased, so [uloha] after [Uloha] is refused as the same section.
      const auto [first, added] = sections.emplace(upper, at);
      if (!added) {
        fault.FailAt(at, "časť [" + Cp1250ToUtf8(section) +
                             "] je v súbore druhý raz (prvý raz na riadku " +
                             std::to_string(first->second) + ").");
      }
      // Keys are tracked per section, so one key may appear in several sections.
      keys.clear();
      inSection = true;
      if (upper == Upper(kTaskSection)) {
        known = kTaskKeys;
      } else if (IsRoomSection(upper)) {
        known = kRoomKeys;
      } else {
        known = {};
        warnings.push_back(fault.WarningAt(
            at, "neznáma časť [" + Cp1250ToUtf8(section) +
                    "] sa nečíta (časti sú [Uloha], [Miestnost1], [Miestnost2], …)."));
      }
      continue;
    }
    const std::size_t eq = line.find('=');
    // eq == 0 is a line such as "=5" that has no key.
    if (eq == std::string_view::npos || eq == 0) {
      warnings.push_back(fault.WarningAt(
          at, Quoted(line) + " nie je ani časť [Názov], ani kľúč=hodnota; riadok sa nečíta."));
      continue;
    }
    const std::string key(Trimmed(line.substr(0, eq)));
    if (!inSection) {
      warnings.push_back(fault.WarningAt(
          at, "kľúč " + Cp1250ToUtf8(key) + " stojí pred prvou časťou a nečíta sa."));
      continue;
    }
    const auto [first, added] = keys.emplace(Upper(key), at);
    if (!added) {
      fault.FailAt(at, "kľúč " + Cp1250ToUtf8(key) + " je v časti [" + Cp1250ToUtf8(section) +
                           "] druhý raz (prvý raz na riadku " + std::to_string(first->second) +
                           ").");
    }
    if (known.empty()) continue;  // the unknown section was warned of
    bool isKnown = false;
    // Compared after upper-casing both sides, so "maxkrokov" counts as MaxKrokov.
    for (std::string_view name : known) isKnown = isKnown || Upper(name) == Upper(key);
    if (!isKnown) {
      warnings.push_back(fault.WarningAt(
          at, "neznámy kľúč " + Cp1250ToUtf8(key) + " v časti [" + Cp1250ToUtf8(section) +
                  "] sa nečíta (kľúče tam sú " + KeyList(known) + ")."));
    }
  }
}

// A file named in the task stays in the task's folder or below it, so that a task handed
// on with its folder is whole and cannot reach files elsewhere.
bool LeavesFolder(const std::string& cp1250Name) {
  // Converted to UTF-8 for std::filesystem. A path with a root, such as "/a" or on Windows "C:\a",
  // counts as leaving. So does any ".." component, even in "a/../b".
  const std::filesystem::path path(Cp1250ToUtf8(cp1250Name));
  if (path.has_root_path()) return true;
  for (const auto& part : path) {
    if (part == "..") return true;
  }
  return false;
}

std::optional<std::int8_t> ParseDirection(std::string text) {
  // Upper-cases ASCII letters before the name is looked up, so the file's letter case does not
  // matter to that lookup.
  for (char& c : text) c = AsciiUpper(c);
  return ZubalDirectionOf(text);
}

// "má byť JUH, ZAPAD, SEVER alebo VYCHOD"
std::string DirectionExpected() {
  const auto& names = kZubalDirectionNames;
  std::string text = "má byť ";
  // With four names the separators go ", ", ", ", " alebo ", and the last name is appended after
  // the loop.
  for (std::size_t d = 0; d + 1 < names.size(); ++d) {
    text += names[d];
    text += d + 2 < names.size() ? ", " : " alebo ";
  }
  text += names.back();
  return text;
}

std::optional<bool> ParseFlag(const std::string& text) {
  // Only the exact texts "0" and "1" count; "01" or "true" give nullopt.
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

std::string Required(const TProfileText& ini, const TTaskFault& fault, std::string_view section,
                     std::string_view key) {
  // An empty value counts as missing, so "Nazov=" fails just as a missing Nazov does.
  const std::string value = ini.ReadString(section, key, "");
  if (value.empty()) fault.MissingKey(section, key);
  return value;
}

// Sets path before loading, so the caller's StartFile or GoalFile holds the joined path.
TRoomSnapshot LoadRoom(const std::filesystem::path& folder, const std::string& name,
                       const TTaskFault& fault, const std::string& section, std::string_view key,
                       std::filesystem::path& path) {
  // Refused before the path is joined with the folder.
  if (LeavesFolder(name)) {
    fault.Fail(std::string(key) + "=" + Cp1250ToUtf8(name) + " v časti [" + section +
               "] vedie mimo priečinka úlohy; skopíruj súbor k úlohe.");
  }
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
  std::string text, problem;
  // Bytes that cannot be decoded end the load with the decoder's own message.
  if (!ZubalTaskFileText(bytes, text, problem)) fault.Fail(problem + ".");
  TUloha task;
  // Runs before the profile reader, so duplicates are refused before the reader could drop them.
  CheckLayout(text, fault, task.Warnings);
  TProfileText ini;
  ini.SetText(text);
  if (!ini.HasSection(kTaskSection)) fault.Fail("chýba časť [Uloha].");

  task.FileName = fileName;
  task.Name = Required(ini, fault, kTaskSection, "Nazov");
  task.Description = ini.ReadString(kTaskSection, "Popis", "");
  // With no key the default of 1,000,000 stays. An empty value fails ParsePositive, and
  // "200000000" parses but is above kMaxMaxSteps, so both are faults.
  if (ini.HasKey(kTaskSection, "MaxKrokov")) {
    const std::string text = ini.ReadString(kTaskSection, "MaxKrokov", "");
    if (!ParsePositive(text, task.MaxSteps) || task.MaxSteps > TUloha::kMaxMaxSteps) {
      fault.BadValue(kTaskSection, "MaxKrokov", text,
                     "má byť celé číslo od 1 do " + std::to_string(TUloha::kMaxMaxSteps) +
                         " (riadok " + std::to_string(ini.KeyLine(kTaskSection, "MaxKrokov")) +
                         ")");
    }
  }
  // The task-wide default, which each room may override with its own Smer.
  bool checkDirection = false;
  if (ini.HasKey(kTaskSection, "Smer")) {
    const std::string text = ini.ReadString(kTaskSection, "Smer", "");
    const auto flag = ParseFlag(text);
    if (!flag) fault.BadValue(kTaskSection, "Smer", text, "má byť 0 alebo 1");
    checkDirection = *flag;
  }
  if (ini.HasKey(kTaskSection, "Pouzi")) {
    // Required turns an empty "Pouzi=" into a missing-key fault. The name is upper-cased to match
    // how Libraries is keyed.
    task.Library = Required(ini, fault, kTaskSection, "Pouzi");
    for (char& c : task.Library) c = AsciiUpper(c);
    if (LeavesFolder(task.Library)) {
      fault.Fail("Pouzi=" + Cp1250ToUtf8(task.Library) +
                 " vedie mimo priečinka úlohy; skopíruj knižnicu k úlohe.");
    }
    // Only a warning: the library may still come beside each program.
    if (ZubalFindLibrary(fileName.string(), task.Library).empty()) {
      task.Warnings.push_back(fault.Warning(
          "knižnica " + Cp1250ToUtf8(task.Library) +
          ".ZPP nie je v priečinku úlohy; každý program ju potom musí mať pri sebe."));
    }
  }

  const std::filesystem::path folder = fileName.parent_path();
  // Rooms are numbered from 1. With [Miestnost1] and [Miestnost3], the missing 2 is found and the
  // next number, 3, exists, so the load fails.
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
    // The joined paths are kept in StartFile and GoalFile.
    room.Start = LoadRoom(folder, start, fault, section, "Start", room.StartFile);
    room.Goal = LoadRoom(folder, goal, fault, section, "Ciel", room.GoalFile);
    for (auto [key, pose] :
         {std::pair{"SmerStart", &room.Start}, std::pair{"SmerCiel", &room.Goal}}) {
      if (!ini.HasKey(section, key)) continue;
      const std::string text = ini.ReadString(section, key, "");
      const auto direction = ParseDirection(text);
      if (!direction) fault.BadValue(section, key, text, DirectionExpected());
      pose->Direction = *direction;
    }
    // The room inherits the task's flag unless its own Smer replaces it.
    room.CheckDirection = checkDirection;
    if (ini.HasKey(section, "Smer")) {
      const std::string text = ini.ReadString(section, "Smer", "");
      const auto flag = ParseFlag(text);
      if (!flag) fault.BadValue(section, "Smer", text, "má byť 0 alebo 1");
      room.CheckDirection = *flag;
    }
    // Compares all three dimensions, because a run cannot change the room's size.
    if (room.Start.SizeX != room.Goal.SizeX || room.Start.SizeY != room.Goal.SizeY ||
        room.Start.SizeZ != room.Goal.SizeZ) {
      fault.Fail("miestnosti Start a Ciel v časti [" + section +
                 "] majú rôzne rozmery, program ich nemôže zmeniť.");
    }
    if (ini.HasKey(section, "SmerCiel") && !room.CheckDirection) {
      task.Warnings.push_back(
          fault.Warning("SmerCiel v časti [" + section + "] sa nekontroluje, lebo chýba Smer=1."));
    }
    // Uses the same comparison as the checker with this room's direction setting, so a room
    // already solved at the start is caught.
    if (ZubalCompareGoal(room.Start, room.Goal, room.CheckDirection).empty()) {
      task.Warnings.push_back(fault.Warning(
          "v časti [" + section +
          "] je Start už cieľom: túto miestnosť splní aj program, ktorý nič nerobí."));
    }
    task.Rooms.push_back(std::move(room));
  }
  // A task without [Miestnost1] is refused even if later room sections exist.
  if (task.Rooms.empty()) fault.Fail("úloha nemá žiadnu miestnosť (chýba časť [Miestnost1]).");
  return task;
}

TUloha ZubalLoadTask(const std::filesystem::path& fileName) {
  std::error_code ec;
  std::ifstream in;
  // is_regular_file with an error_code does not throw. A directory or missing file leaves the
  // stream closed, giving the open error.
  if (std::filesystem::is_regular_file(fileName, ec)) in.open(fileName, std::ios::binary);
  if (!in) throw TTaskError("Súbor úlohy " + fileName.string() + " sa nedá otvoriť.");
  // Reads the whole file in binary, so the decoder sees the bytes and line ends unchanged.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() after the read marks a read failure, which is reported apart from a failure to open.
  if (in.bad()) throw TTaskError("Súbor úlohy " + fileName.string() + " sa nedá čítať.");
  return ZubalParseTask(fileName, bytes);
}
