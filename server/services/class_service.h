// A teacher's classes and the pupils in them. A class is reached only through its teacher:
// every call takes the caller's teacher id and answers NotFound for a class of another
// teacher, so nobody learns which classes exist.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/storage/storage.h"

// A pupil with his new secret word: the only moment the word is known (the storage keeps
// only its hash), to show it to the teacher once.
struct TPupilWithWord {
  TPupil Pupil;
  std::string Word;
};

class TClassService {
 public:
  explicit TClassService(TStorage& storage) : storage_(storage) {}

  // A new class with a fresh join code. Throws Invalid.
  TClass Create(TId teacher, const std::string& name, TTimeMs now);
  std::vector<TClass> OfTeacher(TId teacher);
  // The class if `teacher` owns it; throws NotFound otherwise.
  TClass Owned(TId teacher, TId classId);

  // Pupils from a pasted list, one name a line (blank lines skipped, names trimmed); each
  // gets a secret word. All or none: a name twice in the list or already in the class is
  // refused with its name (Taken).
  std::vector<TPupilWithWord> AddPupils(TId teacher, TId classId, const std::string& list,
                                        TTimeMs now);
  std::vector<TPupil> Pupils(TId teacher, TId classId);
  // New secret words for pupils of the teacher's class (`pupils` nullopt: all of them): the
  // old words stop working and the pupils' sessions end. All or none; NotFound when a pupil
  // is not in the class, Invalid when there is nobody.
  std::vector<TPupilWithWord> RenewWords(TId teacher, TId classId,
                                         const std::optional<std::vector<TId>>& pupils);
  TPupilWithWord RenewWord(TId teacher, TId pupil);
  // Hashes the words a database from before hashing keeps as typed; returns how many.
  std::size_t HashClearWords();
  // The pupil if he is in a class of `teacher`; NotFound otherwise.
  TPupil OwnedPupil(TId teacher, TId pupil);
  void DeletePupil(TId teacher, TId pupil);
  // A new name for a pupil of the teacher's class (the name he picks when he joins); Taken
  // when another pupil of the class has it, Invalid as for a new pupil.
  TPupil RenamePupil(TId teacher, TId pupil, const std::string& name);

 private:
  TStorage& storage_;
};
