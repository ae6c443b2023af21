/*
 * Teacher-facing operations on classes and pupils over TStorage. Every method that takes a teacher
 * first proves ownership through Owned or OwnedPupil, which give the same NotFound for a missing
 * record and for another teacher's record. Secret words come from ZubalSecretWord and are handed
 * back once in TPupilWithWord; they reach the storage only as hashes from ZubalHashSecretWord. The
 * storage repeats the duplicate-name checks made here before writing. Its TStorageTaken is caught
 * and turned into the same Taken error when someone else added the name meanwhile.
 */
#include "server/services/class_service.h"

#include <set>

#include "server/services/secrets.h"
#include "server/services/service_error.h"
#include "server/services/text_rules.h"

namespace {

// Caps both a pasted list in AddPupils and a selection in RenewWords; the user-facing texts spell
// out the same 200.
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
      // Attempts run 0 through 20, so up to 21 codes are tried; the 21st TStorageTaken leaves
      // Create unchanged.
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

std::vector<TPupilWithWord> TClassService::AddPupils(TId teacher, TId classId,
                                                     const std::string& list, TTimeMs now) {
  // Called only for its NotFound; the class itself is not needed here.
  Owned(teacher, classId);
  std::vector<std::pair<std::string, std::string>> namesAndWords;
  std::set<std::string> seen;
  std::size_t start = 0;
  // Using <= lets the text after the last newline be read as a final line: for "Anna\r\nBoris\n"
  // the lines are "Anna", "Boris" and an empty one that is skipped.
  while (start <= list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const std::string name = ZubalCheckedName(line, "Meno žiaka");
    // Duplicates are compared after ZubalCheckedName, so two spellings it maps to one name count
    // as the same pupil.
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
  // All words are hashed before the storage call, so a hashing failure throws before anything is
  // written.
  std::vector<std::pair<std::string, std::string>> namesAndHashes;
  for (const auto& [name, word] : namesAndWords)
    namesAndHashes.emplace_back(name, ZubalHashSecretWord(word));
  try {
    std::vector<TPupilWithWord> out;
    const std::vector<TPupil> added = storage_.AddPupils(classId, namesAndHashes, now);
    // Words are paired with the stored pupils by position, which relies on added coming back in
    // the order of namesAndHashes.
    for (std::size_t i = 0; i < added.size(); ++i)
      out.push_back({added[i], namesAndWords[i].second});
    return out;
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
  // The same text for a missing pupil and for another teacher's pupil keeps pupil ids of other
  // classes from being confirmed.
  if (!owner || owner->TeacherId != teacher) {
    throw TServiceError(TFault::NotFound, "no_pupil", "Taký žiak neexistuje.");
  }
  return *found;
}

std::vector<TPupilWithWord> TClassService::RenewWords(
    TId teacher, TId classId, const std::optional<std::vector<TId>>& pupils) {
  Owned(teacher, classId);
  std::vector<TPupil> chosen;
  if (!pupils) {
    chosen = storage_.PupilsOfClass(classId);
    if (chosen.empty())
      throw TServiceError(TFault::Invalid, "no_pupils", "Trieda nemá žiadnych žiakov.");
  } else {
    if (pupils->empty())
      throw TServiceError(TFault::Invalid, "no_pupils", "Nie je vybraný žiadny žiak.");
    // The limit counts the ids as given, duplicates included, so 201 ids naming fewer pupils are
    // still refused.
    if (pupils->size() > kMaxPupilsPerList) {
      throw TServiceError(TFault::Invalid, "too_many_pupils",
                          "Naraz sa dá vybrať najviac 200 žiakov.");
    }
    std::set<TId> seen;
    for (TId id : *pupils) {
      // A repeated id is renewed once.
      if (!seen.insert(id).second) continue;
      const std::optional<TPupil> found = storage_.GetPupil(id);
      if (!found || found->ClassId != classId) {
        throw TServiceError(TFault::NotFound, "no_pupil", "Taký žiak v triede nie je.");
      }
      chosen.push_back(*found);
    }
  }
  std::vector<TPupilWithWord> out;
  std::vector<std::pair<TId, std::string>> hashes;
  for (const TPupil& p : chosen) {
    // A new word must not be the old one, which is to stop working.
    std::string word;
    // Each pass runs a full Argon2id verify against the old hash; the loop ends on the first word
    // the old hash rejects.
    do {
      word = ZubalSecretWord();
    } while (ZubalVerifyPassword(p.WordHash, word));
    out.push_back({p, word});
    hashes.emplace_back(p.Id, ZubalHashSecretWord(out.back().Word));
    // The returned pupil carries the new hash, matching what is written below.
    out.back().Pupil.WordHash = hashes.back().second;
  }
  // One storage call with every hash, made only after words for the whole selection exist.
  storage_.RenewWords(hashes);
  return out;
}

TPupilWithWord TClassService::RenewWord(TId teacher, TId pupil) {
  const TPupil found = OwnedPupil(teacher, pupil);
  // RenewWords checks the class again and returns exactly one entry for the single id.
  return RenewWords(teacher, found.ClassId, std::vector<TId>{found.Id}).at(0);
}

std::size_t TClassService::HashClearWords() {
  // Each entry is a pupil id with its word as typed; the word is passed back along with its hash,
  // and the result is how many entries were found.
  const std::vector<std::pair<TId, std::string>> clear = storage_.ClearWords();
  for (const auto& [pupil, word] : clear)
    storage_.HashClearWord(pupil, word, ZubalHashSecretWord(word));
  return clear.size();
}

void TClassService::DeletePupil(TId teacher, TId pupil) {
  OwnedPupil(teacher, pupil);
  storage_.DeletePupil(pupil);
}

TPupil TClassService::RenamePupil(TId teacher, TId pupil, const std::string& name) {
  TPupil found = OwnedPupil(teacher, pupil);
  const std::string checked = ZubalCheckedName(name, "Meno žiaka");
  // An unchanged name returns early; otherwise FindPupil would find the pupil himself and report
  // Taken.
  if (checked == found.Name) return found;
  const auto taken = [&] {
    return TServiceError(TFault::Taken, "duplicate_pupil", "Žiak " + checked + " už v triede je.");
  };
  // The lookup gives the usual error early; the catch below covers a name taken between it and the
  // write.
  if (storage_.FindPupil(found.ClassId, checked)) throw taken();
  try {
    storage_.RenamePupil(pupil, checked);
  } catch (const TStorageTaken&) {
    throw taken();  // someone took the name meanwhile
  }
  found.Name = checked;
  return found;
}
