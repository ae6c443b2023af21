#include "server/services/class_service.h"

#include <set>

#include "server/services/secrets.h"
#include "server/services/service_error.h"
#include "server/services/text_rules.h"

namespace {

constexpr std::size_t kMaxPupilsPerList = 200;

[[noreturn]] void NoClass() {
  throw TServiceError(TFault::NotFound, "no_class", "Taká trieda neexistuje.");
}

}  // namespace

TClass TClassService::Create(TId teacher, const std::string& name, TTimeMs now) {
  const std::string checked = ZubalCheckedName(name, "Meno triedy");
  // 22^6 codes: a collision is rare, a few tries make it vanishingly so.
  for (int attempt = 0;; ++attempt) {
    try {
      return storage_.AddClass(teacher, checked, ZubalJoinCode(), now);
    } catch (const TStorageTaken&) {
      if (attempt == 20) throw;
    }
  }
}

std::vector<TClass> TClassService::OfTeacher(TId teacher) {
  return storage_.ClassesOfTeacher(teacher);
}

TClass TClassService::Owned(TId teacher, TId classId) {
  const std::optional<TClass> found = storage_.GetClass(classId);
  if (!found || found->TeacherId != teacher) NoClass();
  return *found;
}

std::vector<TPupil> TClassService::AddPupils(TId teacher, TId classId, const std::string& list,
                                             TTimeMs now) {
  Owned(teacher, classId);
  std::vector<std::pair<std::string, std::string>> namesAndWords;
  std::set<std::string> seen;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const std::string name = ZubalCheckedName(line, "Meno žiaka");
    if (!seen.insert(name).second) {
      throw TServiceError(TFault::Taken, "duplicate_pupil",
                          "Meno " + name + " je v zozname dvakrát.");
    }
    if (storage_.FindPupil(classId, name)) {
      throw TServiceError(TFault::Taken, "duplicate_pupil", "Žiak " + name + " už v triede je.");
    }
    namesAndWords.emplace_back(name, ZubalSecretWord());
  }
  if (namesAndWords.empty()) {
    throw TServiceError(TFault::Invalid, "no_pupils", "Zoznam žiakov je prázdny.");
  }
  if (namesAndWords.size() > kMaxPupilsPerList) {
    throw TServiceError(TFault::Invalid, "too_many_pupils",
                        "Naraz sa dá pridať najviac 200 žiakov.");
  }
  try {
    return storage_.AddPupils(classId, namesAndWords, now);
  } catch (const TStorageTaken&) {
    // Someone added the same name meanwhile.
    throw TServiceError(TFault::Taken, "duplicate_pupil", "Niektorý žiak už v triede je.");
  }
}

std::vector<TPupil> TClassService::Pupils(TId teacher, TId classId) {
  Owned(teacher, classId);
  return storage_.PupilsOfClass(classId);
}

TPupil TClassService::OwnedPupil(TId teacher, TId pupil) {
  const std::optional<TPupil> found = storage_.GetPupil(pupil);
  if (!found) throw TServiceError(TFault::NotFound, "no_pupil", "Taký žiak neexistuje.");
  const std::optional<TClass> owner = storage_.GetClass(found->ClassId);
  if (!owner || owner->TeacherId != teacher) {
    throw TServiceError(TFault::NotFound, "no_pupil", "Taký žiak neexistuje.");
  }
  return *found;
}

void TClassService::DeletePupil(TId teacher, TId pupil) {
  OwnedPupil(teacher, pupil);
  storage_.DeletePupil(pupil);
}
