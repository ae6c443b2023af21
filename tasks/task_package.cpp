/*
 * Reads and writes task packages, which are zip files, with libzip. Loading opens the zip, checks
 * every entry's declared size and count in CheckBounds, and then unpacks each entry into a scratch
 * folder after InsidePackage has vetted its path. It then loads the task file nearest the top,
 * adds every .zpp entry as a library, and rewrites scratch paths in messages as package names. The
 * scratch folder is removed when loading returns or throws. Packing loads the task, collects the
 * task, its rooms and its library as paths relative to the task's folder, and writes them all into
 * a new zip.
 */
#include "tasks/task_package.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "language/cp1250.h"
#include "language/parser.h"
#include "world/engine.h"

namespace fs = std::filesystem;

namespace {

// ASCII letters only; bytes of code page 1250 letters with marks stay as they are.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A name inside the package as a relative path, or empty when it would leave the package.
fs::path InsidePackage(std::string name) {
  // Backslashes become '/', so paths in zips made on Windows are split into their parts as well.
  std::replace(name.begin(), name.end(), '\\', '/');
  // Normalizing folds ".." early, so "a/../../b" becomes "../b" and is refused by the ".." test
  // below.
  const fs::path path = fs::path(name).lexically_normal();
  if (name.empty() || name.front() == '/' || path.has_root_name() || path.has_root_directory() ||
      path.empty() || *path.begin() == ".." ||
      (name.size() > 1 && name[1] == ':'))  // a drive letter, on any system
    return {};
  return path;
}

// A fresh folder of its own under the system's temporary folder, removed with this.
class TScratchFolder {
 public:
  // create_directory returns false for a name that already exists, so a taken name is retried with
  // a new random number, at most 100 times.
  TScratchFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path candidate =
          fs::temp_directory_path() / ("zubal-uloha-" + std::to_string(random()));
      std::error_code ec;
      if (fs::create_directory(candidate, ec)) {
        path_ = candidate;
        return;
      }
    }
    throw TTaskError("Dočasný priečinok pre balík úlohy sa nedá vytvoriť.");
  }
  ~TScratchFolder() {
    std::error_code ec;
    // Removal errors are swallowed, since a destructor must not throw.
    fs::remove_all(path_, ec);
  }
  // Not copyable, so one owner alone removes the folder.
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

class TZipReader {
 public:
  explicit TZipReader(const fs::path& file) : name_(file.string()) {
    int error = 0;
    zip_ = zip_open(name_.c_str(), ZIP_RDONLY, &error);
    if (zip_ == nullptr) {
      std::error_code ec;
      // An existing file that libzip cannot open is reported as a damaged package; a missing one
      // is reported as a file that cannot be opened.
      throw TTaskError(fs::exists(file, ec)
                           ? "Súbor " + name_ + " nie je balík úlohy (poškodený zip)."
                           : "Balík úlohy " + name_ + " sa nedá otvoriť.");
    }
  }
  // The zip is opened read-only, so it is discarded rather than closed with changes.
  ~TZipReader() { zip_discard(zip_); }
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  zip_int64_t Count() const { return zip_get_num_entries(zip_, 0); }
  // The unpacked size the zip's central directory gives (checked against the data while
  // reading: an entry never yields more).
  zip_uint64_t Size(zip_int64_t i) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0)
      Damaged();
    return stat.size;
  }
  std::string Name(zip_int64_t i) const {
    const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    return name != nullptr ? name : "";
  }
  std::string Read(zip_int64_t i) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_file_t* file = nullptr;
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) != 0) {
      file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(i), 0);
    }
    if (file == nullptr) Damaged();
    // The buffer is sized from the declared size; a short read or a read error below counts as
    // damage.
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) Damaged();
    return bytes;
  }

 private:
  [[noreturn]] void Damaged() const {
    throw TTaskError("Súbor " + name_ + " nie je balík úlohy (poškodený zip).");
  }
  std::string name_;
  zip_t* zip_ = nullptr;
};

// Reads the whole file in binary, with no conversion of its bytes or line ends.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TTaskError("Súbor " + file.string() + " sa nedá otvoriť.");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

bool ZubalIsTaskPackage(const fs::path& fileName) {
  return Lower(fileName.extension().string()) == ".zulp";
}

std::uint64_t ZubalPackageEntryBound(const fs::path& name) {
  const std::string extension = Lower(name.extension().string());
  // The extension is compared in lower case, so ".ZMM" also gets the room bound.
  if (extension == ".zmm") return kMaxRoomFileBytes;
  return kZubalMaxProgramText;  // .zpp, .zul and anything else
}

namespace {

std::string Megabytes(std::uint64_t bytes) {
  // Whole megabytes, rounded down: 4194304 bytes give "4 MB".
  return std::to_string(bytes >> 20) + " MB";
}

// Refuses a package beyond its bounds from its headers alone, before any entry is unpacked.
void CheckBounds(const TZipReader& zip, const fs::path& packageName) {
  const std::string package = "Balík úlohy " + packageName.string();
  // A negative count is libzip's error value and is refused like too many entries.
  if (zip.Count() < 0 || static_cast<zip_uint64_t>(zip.Count()) > kMaxPackageEntries) {
    throw TTaskError(package + " má viac ako " + std::to_string(kMaxPackageEntries) + " súborov.");
  }
  std::uint64_t total = 0;
  // Folder entries are counted too; Size throws for an entry whose size cannot be read.
  for (zip_int64_t i = 0; i < zip.Count(); ++i) {
    const std::string name = zip.Name(i);
    const std::uint64_t size = zip.Size(i);
    const std::uint64_t bound = ZubalPackageEntryBound(name);
    if (size > bound) {
      throw TTaskError(package + ": súbor " + name + " má po rozbalení viac ako " +
                       Megabytes(bound) + ".");
    }
    total += size;  // each at most 4 MB, at most 256 of them: no overflow
    if (total > kMaxPackageBytes) {
      throw TTaskError(package + " má po rozbalení viac ako " + Megabytes(kMaxPackageBytes) + ".");
    }
  }
}

}  // namespace

TUloha ZubalLoadTaskPackage(const fs::path& packageName) {
  const TZipReader zip(packageName);
  // The bounds are checked before the scratch folder exists, so a refused package unpacks nothing.
  CheckBounds(zip, packageName);
  // Declared after the reader, so it is destroyed first, on return and on throw alike.
  const TScratchFolder scratch;
  std::vector<fs::path> tasks;
  std::map<std::string, std::string> libraries;
  for (zip_int64_t i = 0; i < zip.Count(); ++i) {
    const std::string name = zip.Name(i);
    // An empty name is not skipped here; InsidePackage refuses it below.
    if (!name.empty() && name.back() == '/') continue;  // a folder's own entry
    const fs::path inside = InsidePackage(name);
    if (inside.empty()) {
      throw TTaskError("Balík úlohy " + packageName.string() + ": súbor " + name +
                       " leží mimo priečinka úlohy.");
    }
    const std::string bytes = zip.Read(i);
    const fs::path target = scratch.Path() / inside;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::ofstream(target, std::ios::binary) << bytes;
    const std::string extension = Lower(inside.extension().string());
    if (extension == ".zul") tasks.push_back(inside);
    // Libraries are keyed by their upper-cased stem in code page 1250, with the bytes as they are.
    // A later entry with the same stem replaces an earlier one.
    if (extension == ".zpp") libraries[Upper(Utf8ToCp1250(inside.stem().string()))] = bytes;
  }
  if (tasks.empty()) {
    throw TTaskError("Balík úlohy " + packageName.string() + " neobsahuje súbor úlohy (.zul).");
  }
  // Fewer path parts sort first, then by path: "uloha.zul" comes before "a/b.zul", and "a.zul"
  // before "b.zul".
  std::sort(tasks.begin(), tasks.end(), [](const fs::path& a, const fs::path& b) {
    const auto depth = [](const fs::path& p) { return std::distance(p.begin(), p.end()); };
    return depth(a) != depth(b) ? depth(a) < depth(b) : a < b;
  });
  // Files named as the teacher knows them: inside the package, not in the scratch folder.
  const auto named = [&](std::string text) {
    const std::string scratchName = scratch.Path().string() + "/";
    // Replaces every occurrence of the scratch folder plus '/' with the package name and ": ".
    for (std::size_t at; (at = text.find(scratchName)) != std::string::npos;) {
      text.replace(at, scratchName.size(), packageName.string() + ": ");
    }
    return text;
  };
  try {
    // The task file is read from the scratch folder, so the room names it holds resolve there.
    TUloha task = ZubalLoadTask(scratch.Path() / tasks.front());
    task.FileName = packageName;
    for (auto& [name, text] : libraries) task.Libraries[name] = std::move(text);
    for (std::string& warning : task.Warnings) warning = named(warning);
    return task;
  } catch (const TFileError& e) {
    // File errors are turned into task errors, with their paths named inside the package.
    throw TTaskError(named(e.what()));
  }
}

TUloha ZubalOpenTask(const fs::path& fileName) {
  // Chosen by extension alone: a package with another extension is read as a task file.
  return ZubalIsTaskPackage(fileName) ? ZubalLoadTaskPackage(fileName) : ZubalLoadTask(fileName);
}

void ZubalPackTask(const fs::path& taskFile, const fs::path& packageName) {
  // Loading first makes a bad task throw before any package is written.
  const TUloha task = ZubalLoadTask(taskFile);
  const fs::path folder = taskFile.parent_path();
  // (name in the package, file) in the order the task names them, each once.
  std::vector<std::pair<std::string, fs::path>> files{{taskFile.filename().string(), taskFile}};
  // The set keeps each name in the package once, so a room file named twice is added once.
  std::set<std::string> names{files.front().first};
  const auto add = [&](const fs::path& file, const std::string& what) {
    // A file outside the task's folder gets a relative path starting with "..", and a file on
    // another root gets an empty one; InsidePackage refuses both.
    const fs::path inside = InsidePackage(file.lexically_relative(folder).generic_string());
    if (inside.empty()) {
      throw TTaskError("Súbor úlohy " + taskFile.string() + ": " + what + " " + file.string() +
                       " leží mimo priečinka úlohy, balík ju nemôže obsahovať.");
    }
    if (names.insert(inside.generic_string()).second)
      files.emplace_back(inside.generic_string(), file);
  };
  for (const TUlohaMiestnost& room : task.Rooms) {
    add(room.StartFile, "miestnosť");
    add(room.GoalFile, "miestnosť");
  }
  if (!task.Library.empty()) {
    const std::string library = ZubalFindLibrary(taskFile.string(), task.Library);
    // A library that is not found is left out without an error.
    if (!library.empty()) add(library, "knižnica");
  }

  std::vector<std::string> contents;  // alive until the zip is written
  contents.reserve(files.size());
  for (const auto& [name, file] : files) contents.push_back(ReadFile(file));

  int error = 0;
  // ZIP_TRUNCATE replaces an existing package of that name.
  zip_t* zip = zip_open(packageName.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  const std::string cannotWrite = "Balík úlohy " + packageName.string() + " sa nedá zapísať.";
  if (zip == nullptr) throw TTaskError(cannotWrite);
  for (std::size_t i = 0; i < files.size(); ++i) {
    zip_source_t* source = zip_source_buffer(zip, contents[i].data(), contents[i].size(), 0);
    if (source == nullptr || zip_file_add(zip, files[i].first.c_str(), source,
                                          ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      // Only a source that zip_file_add did not take is freed here; an added source belongs to the
      // zip.
      if (source != nullptr) zip_source_free(source);
      zip_discard(zip);
      throw TTaskError(cannotWrite);
    }
  }
  // The archive is written to a temporary file and renamed only now: a failure leaves no
  // half-written package.
  if (zip_close(zip) != 0) {
    // A failed zip_close leaves the handle open, so it is discarded.
    zip_discard(zip);
    throw TTaskError(cannotWrite);
  }
}
