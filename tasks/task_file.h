// The task file NAME.zul: a profile text (code page 1250, UTF-8 when the bytes are valid
// UTF-8, or UTF-16 with a byte-order mark; any line ends; ';' begins a comment line) with a
// section [Uloha] and one section per room, [Miestnost1], [Miestnost2], ...
//
//   [Uloha]
//   Nazov=Schody                 required
//   Popis=Postav schody ...      optional
//   MaxKrokov=100000             optional: the step limit of each room (1,000,000; at most
//                                100,000,000)
//   Smer=1                       optional: the robot's direction must match too (0)
//   Pouzi=NAME                   optional: the program must use the library NAME
//   [Miestnost1]
//   Start=schody1.zmm            required, relative to the task file, inside its folder
//   Ciel=schody1.ciel.zmm        required
//   SmerStart=JUH                optional: the robot's direction at the start (JUH)
//   SmerCiel=SEVER               optional: the direction the goal wants (JUH)
//   Smer=1                       optional: overrides [Uloha]'s Smer for this room
//
// Room files do not store the robot's direction, hence SmerStart and SmerCiel.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/room_snapshot.h"
#include "world/file_error.h"

// A task file that cannot be read or is not a task; the text (UTF-8) names the file and,
// where one is at fault, the section and the key.
class TTaskError : public TFileError {
 public:
  using TFileError::TFileError;
};

struct TUlohaMiestnost {
  std::string Section;  // "Miestnost1"
  std::filesystem::path StartFile, GoalFile;
  TRoomSnapshot Start, Goal;
  bool CheckDirection = false;
};

struct TUloha {
  static constexpr std::uint64_t kDefaultMaxSteps = 1000000;
  // The largest MaxKrokov a task may ask for: about a second of running per room even on a
  // slow machine. A lesson's solutions take thousands of steps; a higher limit would only
  // let a looping program hold up a whole class.
  static constexpr std::uint64_t kMaxMaxSteps = 100000000;

  std::filesystem::path FileName;
  std::string Name;         // code page 1250
  std::string Description;  // code page 1250
  std::uint64_t MaxSteps = kDefaultMaxSteps;
  std::string Library;  // empty: none required
  // The libraries a package brings, by upper-cased name (code page 1250 texts); a check finds
  // them before those in the task's folder and beside the program.
  std::map<std::string, std::string> Libraries;
  std::vector<TUlohaMiestnost> Rooms;
  // What the teacher should know although the task can be used (UTF-8, each naming the file
  // and, where one is at fault, the line): a key or a section that is not read, a line
  // without "=", SmerCiel that is not checked, a start room that is already its goal, a
  // library missing beside the task.
  std::vector<std::string> Warnings;
};

// Reads a task and every room it names. All or nothing: any fault throws TTaskError and
// nothing is returned. A section or a key that stands twice is a fault, and so is a room
// or library path that leads out of the task's folder (absolute, or through "..").
TUloha ZubalLoadTask(const std::filesystem::path& fileName);
// The same from the file's bytes; room paths are relative to fileName's folder.
TUloha ZubalParseTask(const std::filesystem::path& fileName, std::string_view bytes);
