/*
 * Turns a teacher's uploaded files into a stored task and hands tasks to classes and pupils.
 * Upload and Replace both go through Read, which checks names, counts and sizes, writes the files
 * into a fresh scratch folder, lets the task reader open the .zul or .zulp there and builds the
 * task record from what it read; the folder is removed when Read returns or throws. The
 * teacher-side calls that take a task or class id check ownership first, so a foreign one fails
 * like a missing one, and the pupil-side calls see only assignments marked open.
 */
#include "server/services/task_service.h"

#include <atomic>
#include <fstream>
#include <set>

#include "language/cp1250.h"
#include "server/services/class_service.h"
#include "server/services/secrets.h"
#include "server/services/service_error.h"
#include "server/services/text_rules.h"
#include "tasks/task_file.h"
#include "tasks/task_package.h"

namespace {

[[noreturn]] void Invalid(const std::string& code, const std::string& message) {
  throw TServiceError(TFault::Invalid, code, message);
}

// Lowers ASCII letters of the tail only, so "Task.ZUL" matches ".zul", while "a.zulp" does not
// match ".zul" because its last four bytes are "zulp".
bool EndsWith(const std::string& name, const std::string& lowerExtension) {
  if (name.size() < lowerExtension.size()) return false;
  std::string ext = name.substr(name.size() - lowerExtension.size());
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return ext == lowerExtension;
}

// The reader names files by their paths; the teacher knows them by their names.
std::string WithoutFolder(std::string text, const std::filesystem::path& folder) {
  // Every occurrence of the folder plus a slash is cut, searching again from the front after each
  // cut, so "<folder>/room1.txt: ..." becomes "room1.txt: ...".
  const std::string prefix = folder.string() + "/";
  for (std::size_t at; (at = text.find(prefix)) != std::string::npos;)
    text.erase(at, prefix.size());
  return text;
}

// The destructor passes an error_code, so removing the tree cannot throw while Read is already
// unwinding from an exception.
struct TScratchFolder {
  std::filesystem::path Path;
  ~TScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
};

}  // namespace

// Refusing '/', '\', ':', "." and ".." means that a name appended to the scratch folder denotes an
// entry directly inside it. Bytes from 0x80 up pass the loop and are judged by the UTF-8 check
// instead.
bool ZubalIsPackageFileName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  }
  return ZubalIsUtf8(name);
}

// The checks run in a fixed order, and the first rule that fails decides the error. The order is:
// no files, more than kMaxFiles, then for each file a bad name, a repeated name or a second task
// file, then a package with other files, a total over kMaxBytes, and last no task file at all.
TTask TTaskService::Read(TId teacher, const std::vector<TTaskFile>& files,
                         std::vector<std::string>* warnings) {
  if (files.empty()) Invalid("no_files", "Úloha neobsahuje žiadny súbor.");
  if (files.size() > kMaxFiles) {
    throw TServiceError(TFault::TooLarge, "too_many_files", "Úloha má viac ako 64 súborov.");
  }
  std::size_t bytes = 0;
  std::set<std::string> names;
  const TTaskFile* zul = nullptr;
  for (const TTaskFile& f : files) {
    if (!ZubalIsPackageFileName(f.Name)) {
      Invalid("bad_file_name", "Názov súboru „" + Cp1250ToUtf8(Utf8ToCp1250(f.Name)) +
                                   "“ nie je dovolený (bez priečinkov, najviac 100 bajtov).");
    }
    if (!names.insert(f.Name).second)
      Invalid("duplicate_file", "Súbor " + f.Name + " je tam dvakrát.");
    bytes += f.Bytes.size();
    // A .zul and a .zulp count alike, so one of each is refused as two tasks.
    if (EndsWith(f.Name, ".zul") || EndsWith(f.Name, ".zulp")) {
      if (zul)
        Invalid("two_tasks", "Úloha môže mať len jeden súbor .zul (alebo jeden balík .zulp).");
      zul = &f;
    }
  }
  // A package holds the task, its rooms and libraries itself; it is kept whole.
  if (zul && EndsWith(zul->Name, ".zulp") && files.size() > 1) {
    Invalid("package_alone", "Balík úlohy " + zul->Name + " sa nahráva sám, bez ďalších súborov.");
  }
  if (bytes > kMaxBytes) {
    throw TServiceError(TFault::TooLarge, "too_large", "Súbory úlohy majú spolu viac ako 4 MB.");
  }
  if (!zul) Invalid("no_zul", "Medzi súbormi chýba súbor úlohy .zul (alebo balík .zulp).");

  // The reader takes files from a folder, as zubal-run does: unpack into a fresh one.
  static std::atomic<unsigned> counter{0};
  // A random prefix plus a process-wide atomic counter gives each call its own folder, so uploads
  // running at once on different threads do not share files.
  TScratchFolder folder{
      scratch_ / ("upload-" + ZubalRandomToken().substr(0, 16) + "-" + std::to_string(counter++))};
  std::filesystem::create_directories(folder.Path);
  for (const TTaskFile& f : files) {
    std::ofstream out(folder.Path / f.Name, std::ios::binary);
    out.write(f.Bytes.data(), static_cast<std::streamsize>(f.Bytes.size()));
    // A failed write is the server's fault and not the teacher's, so it leaves as a runtime_error
    // rather than a TServiceError; the folder is still removed.
    if (!out) throw std::runtime_error("cannot write " + (folder.Path / f.Name).string());
  }
  TUloha uloha;
  try {
    // A package's entries are bounded by their headers before anything is unpacked.
    uloha = ZubalOpenTask(folder.Path / zul->Name);
  } catch (const TTaskError& e) {
    Invalid("bad_task", WithoutFolder(e.what(), folder.Path));
  }
  if (warnings) {
    for (const std::string& w : uloha.Warnings) warnings->push_back(WithoutFolder(w, folder.Path));
  }
  // Id, Version and Created are left unset here. Upload gets them from AddTask, while Replace
  // copies Id and Created from the owned task and takes Version from ReplaceTaskFiles. The
  // reader's name and description are in code page 1250 and are stored as UTF-8.
  TTask task;
  task.TeacherId = teacher;
  task.Name = Cp1250ToUtf8(uloha.Name);
  task.Description = Cp1250ToUtf8(uloha.Description);
  task.MainFile = zul->Name;
  task.Rooms = static_cast<std::int64_t>(uloha.Rooms.size());
  task.MaxSteps = static_cast<std::int64_t>(uloha.MaxSteps);
  return task;
}

TTask TTaskService::Upload(TId teacher, const std::vector<TTaskFile>& files, TTimeMs now,
                           std::vector<std::string>* warnings) {
  return storage_.AddTask(Read(teacher, files, warnings), files, now);
}

TTask TTaskService::Replace(TId teacher, TId task, const std::vector<TTaskFile>& files, TTimeMs now,
                            std::vector<std::string>* warnings) {
  // Ownership is checked before the files are read, so a foreign or missing task fails as NotFound
  // without touching the scratch folder.
  TTask owned = Owned(teacher, task);
  TTask read = Read(teacher, files, warnings);
  read.Id = owned.Id;
  read.Created = owned.Created;
  // The storage raises the version and queues every submission of the task again; its returned
  // number becomes the task's version.
  read.Version = storage_.ReplaceTaskFiles(read, files, now);
  return read;
}

void TTaskService::SetDescription(TId teacher, TId task, const std::string& description) {
  Owned(teacher, task);
  if (description.size() > 20000) {
    throw TServiceError(TFault::TooLarge, "too_large", "Popis úlohy je dlhší ako 20 000 bajtov.");
  }
  if (!ZubalIsUtf8(description)) Invalid("bad_utf8", "Popis nie je platný text UTF-8.");
  storage_.SetTaskDescription(task, description);
}

std::vector<TTask> TTaskService::OfTeacher(TId teacher) {
  return storage_.TasksOfTeacher(teacher);
}

// A missing task and another teacher's task raise the same NotFound.
TTask TTaskService::Owned(TId teacher, TId task) {
  const std::optional<TTask> found = storage_.GetTask(task);
  if (!found || found->TeacherId != teacher) {
    throw TServiceError(TFault::NotFound, "no_task", "Taká úloha neexistuje.");
  }
  return *found;
}

std::vector<TTaskFile> TTaskService::Files(TId teacher, TId task) {
  Owned(teacher, task);
  return storage_.TaskFiles(task);
}

TAssignment TTaskService::Assign(TId teacher, TId task, TId classId, bool open,
                                 std::optional<TTimeMs> deadline, TTimeMs now) {
  Owned(teacher, task);
  // The task and the class must both belong to the teacher. The assignment then overwrites any
  // earlier one for the same task and class, with Changed set to now.
  classes_.Owned(teacher, classId);
  const TAssignment assignment{task, classId, open, deadline, now};
  storage_.SetAssignment(assignment);
  return assignment;
}

std::vector<TPupilTask> TTaskService::OfClass(TId teacher, TId classId) {
  classes_.Owned(teacher, classId);
  std::vector<TPupilTask> out;
  for (const TAssignment& a : storage_.AssignmentsOfClass(classId)) {
    if (auto task = storage_.GetTask(a.TaskId)) out.push_back({*task, a});
  }
  return out;
}

// There is no ownership check here: the caller passes the pupil's own class. Closed assignments
// are left out, and the deadline is not looked at.
std::vector<TPupilTask> TTaskService::ForPupil(TId classId) {
  std::vector<TPupilTask> out;
  for (const TAssignment& a : storage_.AssignmentsOfClass(classId)) {
    if (!a.Open) continue;
    if (auto task = storage_.GetTask(a.TaskId)) out.push_back({*task, a});
  }
  return out;
}

std::pair<TPupilTask, std::vector<TTaskFile>> TTaskService::OpenForPupil(TId pupil, TId classId,
                                                                         TId task, TTimeMs now) {
  const std::optional<TAssignment> a = storage_.GetAssignment(task, classId);
  const std::optional<TTask> found = storage_.GetTask(task);
  // A missing assignment, a closed one and a missing task all fail alike.
  if (!a || !a->Open || !found) {
    throw TServiceError(TFault::NotFound, "no_task", "Taká úloha neexistuje.");
  }
  // A progress row is inserted only when none exists, so the first opening time is kept.
  storage_.MarkOpened(classId, pupil, task, now);
  return {TPupilTask{*found, *a}, storage_.TaskFiles(task)};
}
