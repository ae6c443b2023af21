// A teacher's tasks: a task is the .zul with its rooms and libraries, read by the same
// reader as `zubal-run --task` (a file it refuses is refused with its Slovak message), kept
// in the storage and given to classes, opened and closed, with an optional deadline.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/storage.h"

class TClassService;

struct TPupilTask {
  TTask Task;
  TAssignment Assignment;
};

class TTaskService {
 public:
  static constexpr std::size_t kMaxFiles = 64;
  static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

  // `scratch`: a folder where uploads are unpacked for the reader (emptied after each).
  TTaskService(TStorage& storage, TClassService& classes, std::filesystem::path scratch)
      : storage_(storage), classes_(classes), scratch_(std::move(scratch)) {}

  // Throws Invalid (bad names, no .zul, the reader's message: a room outside the package
  // among others), TooLarge.
  // `warnings` gets what the reader says the teacher should know though the task is usable.
  TTask Upload(TId teacher, const std::vector<TTaskFile>& files, TTimeMs now,
               std::vector<std::string>* warnings = nullptr);
  // New files for a task: every submission of it is checked again.
  TTask Replace(TId teacher, TId task, const std::vector<TTaskFile>& files, TTimeMs now,
                std::vector<std::string>* warnings = nullptr);
  void SetDescription(TId teacher, TId task, const std::string& description);
  std::vector<TTask> OfTeacher(TId teacher);
  TTask Owned(TId teacher, TId task);
  std::vector<TTaskFile> Files(TId teacher, TId task);

  // Opens or closes a task for a class of the same teacher.
  TAssignment Assign(TId teacher, TId task, TId classId, bool open, std::optional<TTimeMs> deadline,
                     TTimeMs now);
  std::vector<TPupilTask> OfClass(TId teacher, TId classId);

  // The open tasks of a pupil's class.
  std::vector<TPupilTask> ForPupil(TId classId);
  // One open task of the pupil's class with its files; marks it opened in the progress.
  std::pair<TPupilTask, std::vector<TTaskFile>> OpenForPupil(TId pupil, TId classId, TId task,
                                                             TTimeMs now);

 private:
  TTask Read(TId teacher, const std::vector<TTaskFile>& files, std::vector<std::string>* warnings);

  TStorage& storage_;
  TClassService& classes_;
  std::filesystem::path scratch_;
};

// A file name a task package may hold: plain (no folders), printable UTF-8, at most 100
// bytes, not "." or "..".
bool ZubalIsPackageFileName(const std::string& name);
