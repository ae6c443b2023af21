// Drafts: what a pupil is typing in a task, saved by the page every few seconds so that
// another computer brings it back. A draft replaces the one before; it is no submission
// (no check, no try, no event) and marks the grid's square at most as opened.
#pragma once

#include <string>
#include <vector>

#include "server/services/rate_limiter.h"
#include "server/storage/storage.h"

class TClassService;

class TDraftService {
 public:
  // A page saves a few seconds after typing stops; this leaves room for switching tasks
  // and leaving the page while keeping a hostile page from writing without pause.
  static constexpr std::size_t kMaxPerMinute = 30;

  TDraftService(TStorage& storage, TClassService& classes)
      : storage_(storage), classes_(classes), limiter_(kMaxPerMinute, 60 * 1000) {}

  // Throws TooLarge, Invalid (not a text file), NotFound (no such open task of the pupil's
  // class), TooMany (more than kMaxPerMinute in a minute). Returns the draft's time.
  TTimeMs Save(TId pupil, TId classId, TId task, const std::string& program, TTimeMs now);
  // The pupil's draft of an open task of his class; NotFound ("no_draft") when he has none.
  TDraft Get(TId pupil, TId classId, TId task);
  // For the teacher: every draft of a pupil of one of his classes.
  std::vector<TDraft> OfPupilForTeacher(TId teacher, TId pupil);

 private:
  void RequireOpenTask(TId classId, TId task);

  TStorage& storage_;
  TClassService& classes_;
  TRateLimiter limiter_;
};
