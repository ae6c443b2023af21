// The class's progress grid: pupils (in Slovak alphabetical order) by the tasks given to
// the class. The squares are kept by the storage as each submission and verdict arrives,
// so the grid is read, never recomputed from the submissions.
#pragma once

#include <string>
#include <vector>

#include "server/services/task_service.h"
#include "server/storage/storage.h"

class TClassService;

struct TGrid {
  TClass Class;
  std::vector<TPupil> Pupils;
  std::vector<TPupilTask> Tasks;
  std::vector<std::vector<TProgress>> Cells;  // [pupil][task]; NotOpened where none is stored
};

class TProgressService {
 public:
  TProgressService(TStorage& storage, TClassService& classes, TTaskService& tasks)
      : storage_(storage), classes_(classes), tasks_(tasks) {}

  TGrid Grid(TId teacher, TId classId);
  // The grid for a spreadsheet: UTF-8 with a byte-order mark, ';' between fields (what
  // Slovak spreadsheets expect), one line per pupil.
  std::string Csv(TId teacher, TId classId);
  // The squares of one pupil of the teacher's classes.
  std::vector<TProgress> OfPupil(TId teacher, TId pupil);

 private:
  TStorage& storage_;
  TClassService& classes_;
  TTaskService& tasks_;
};

// "splnená", "nesplnená", ... as the grid and the CSV name the states.
const char* ZubalProgressStateText(TProgressState state);
// "solved", "failed", ... for programs.
const char* ZubalProgressStateCode(TProgressState state);
