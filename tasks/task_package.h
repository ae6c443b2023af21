// The task package NAME.zulp: one zip file holding a task file (.zul), the rooms it names and
// the library its Pouzi= names, with paths relative to the task file's folder, so that a
// teacher hands out a task as one file. Both editions open it, and zubal-run checks with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "tasks/task_file.h"

// What a package may hold, checked against the sizes its zip headers give before anything is
// unpacked (a zip of a few kilobytes can claim gigabytes): at most kMaxPackageEntries
// entries; each entry at most its kind's bound (a program or library 1 MB, as the parser
// takes; a room 4 MB, as the room reader takes; the task file 1 MB; anything else 1 MB); all
// of them together at most kMaxPackageBytes.
inline constexpr std::size_t kMaxPackageEntries = 256;
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{64} << 20;
// The bound of one entry, by its name's extension.
std::uint64_t ZubalPackageEntryBound(const std::filesystem::path& name);

// True for a name ending in .zulp, in any case.
bool ZubalIsTaskPackage(const std::filesystem::path& fileName);

// Reads a package: the task file nearest its top (several at one level: the first by name),
// the rooms it names and every library (.zpp) in it, which go into TUloha::Libraries.
// Throws TTaskError for a file that is no package, a path that would leave the package
// (../, absolute), a package beyond the bounds above (before unpacking) and a bad task.
TUloha ZubalLoadTaskPackage(const std::filesystem::path& packageName);

// A task file or a package, by its name.
TUloha ZubalOpenTask(const std::filesystem::path& fileName);

// Writes the package of the task file `taskFile`: the task, its rooms under the names the
// task gives them and the library Pouzi= names when it lies beside the task. Throws
// TTaskError: a bad task, a room outside the task's folder, a package that cannot be written.
void ZubalPackTask(const std::filesystem::path& taskFile, const std::filesystem::path& packageName);
