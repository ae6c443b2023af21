// Pupils hand in programs: each submission is stored with its check job in one transaction
// before the answer (the answer means it is kept), and kept for good. A pupil sees only his
// own; the teacher sees those of his classes.
#pragma once

#include <string>
#include <vector>

#include "server/storage/storage.h"

class TEventBus;
class TJobQueue;
class TClassService;

class TSubmissionService {
 public:
  static constexpr std::size_t kMaxProgramBytes = 64 * 1024;
  static constexpr std::int64_t kMaxPerMinute = 10;

  TSubmissionService(TStorage& storage, TClassService& classes, TJobQueue& queue, TEventBus& events)
      : storage_(storage), classes_(classes), queue_(queue), events_(events) {}

  // Throws TooLarge, Invalid (not a text file), NotFound (no such open task), Closed (past
  // the deadline), TooMany (more than kMaxPerMinute in a minute).
  TSubmission Submit(TId pupil, TId classId, TId task, const std::string& program, TTimeMs now);
  // The pupil's own submissions of a task given to his class, newest first.
  std::vector<TSubmissionWithVerdict> OfPupil(TId pupil, TId classId, TId task);
  // One of the pupil's own.
  TSubmissionWithVerdict OwnOne(TId pupil, TId submission);
  // For the teacher: a pupil of one of his classes.
  std::vector<TSubmissionWithVerdict> OfPupilForTeacher(TId teacher, TId pupil, TId task);

 private:
  TStorage& storage_;
  TClassService& classes_;
  TJobQueue& queue_;
  TEventBus& events_;
};

// Why bytes are no program: "" when they are one (text in code page 1250 or UTF-8: no NUL
// and no control characters but tab, line ends and form feed).
std::string ZubalProgramProblem(const std::string& bytes);
