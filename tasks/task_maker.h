// Making a task from a model solution, as a teacher does in a workbench: each start room's
// goal is the room the model solution leaves, and the task file with its rooms is written so
// that the task reader takes it back as it was made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tasks/room_snapshot.h"
#include "tasks/task_file.h"

// What the model solution did from one start room.
struct TModelRun {
  // It ran to its end by itself, reported nothing and stayed within the step limit: only
  // then does the room it leaves make a goal.
  bool Ok = false;
  // Why not (code page 1250, as the message list shows them): the compile messages, or the
  // run's messages followed by the step limit's text when it was cut there.
  std::vector<std::string> Messages;
  std::uint64_t Steps = 0;
  TRoomSnapshot Goal;  // the room as the run left it (also when not Ok), with the robot's pose
};

// Runs `text` (code page 1250, CR LF) once from `start` with the checker that pupils' programs
// get, without drawing, at most `maxSteps` statements. Libraries are found in `libraries`
// (upper-cased name → text) first, then beside `programFileName`.
TModelRun ZubalRunModelSolution(const TRoomSnapshot& start, const std::string& text,
                                const std::string& programFileName, std::uint64_t maxSteps,
                                const std::map<std::string, std::string>& libraries = {});

// The stem of a new task's files from its name (code page 1250): Slovak and Czech letters
// without their marks, lower case, digits kept, every other run of characters one '_'; at
// most 40 characters; "uloha" when nothing of the name is left. Plain ASCII, so the files
// keep their names in any zip tool and on any system.
std::string ZubalTaskFileStem(const std::string& name);

// The task file's text (code page 1250, CR LF): [Uloha] with Nazov, Popis (its lines joined
// by spaces, since a value is one line), MaxKrokov, and Pouzi when the task names a library;
// per room Start and Ciel (the file names of StartFile and GoalFile), SmerStart, and Smer=1
// with SmerCiel when the room checks the robot's direction.
std::string ZubalTaskText(const TUloha& task);

// Writes `task` as the task file `taskFile` with each room beside it as STEM1.zmm and
// STEM1.ciel.zmm (STEM: the task file's stem), and reads it back with the task reader: the
// task returned is what every checker of it will read, its rooms naming the files written.
// Throws TTaskError for what the reader refuses (no name, no room, a step limit out of its
// range, rooms of different sizes) and TFileError for a file that cannot be written.
TUloha ZubalSaveTask(TUloha task, const std::filesystem::path& taskFile);
