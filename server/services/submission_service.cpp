/*
 * Accepts pupils' hand-ins and reads them back. Submit checks the program, the assignment and a
 * per-minute count, then stores the submission, wakes the checking queue and announces it on the
 * event bus. The readers check only that the caller may see the pupil or the submission.
 */
#include "server/services/submission_service.h"

#include "server/events/event_bus.h"
#include "server/queue/job_queue.h"
#include "server/services/class_service.h"
#include "server/services/service_error.h"

std::string ZubalProgramProblem(const std::string& bytes) {
  for (unsigned char c : bytes) {
    // Tab, line feed, carriage return and form feed pass; bytes from 0x20 up, UTF-8 included, are
    // not inspected.
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
      return "Program nie je textový súbor (obsahuje riadiace znaky).";
    }
  }
  return {};
}

TSubmission TSubmissionService::Submit(TId pupil, TId classId, TId task, const std::string& program,
                                       TTimeMs now) {
  if (program.size() > kMaxProgramBytes) {
    throw TServiceError(TFault::TooLarge, "program_too_large", "Program je väčší ako 64 KB.");
  }
  if (const std::string problem = ZubalProgramProblem(program); !problem.empty()) {
    throw TServiceError(TFault::Invalid, "not_text", problem);
  }
  const std::optional<TAssignment> a = storage_.GetAssignment(task, classId);
  const std::optional<TTask> found = storage_.GetTask(task);
  if (!a || !found) throw TServiceError(TFault::NotFound, "no_task", "Taká úloha neexistuje.");
  if (!a->Open) throw TServiceError(TFault::Closed, "task_closed", "Úloha je zatvorená.");
  // A hand-in at exactly the deadline is still accepted, since only now > deadline refuses.
  if (a->Deadline && now > *a->Deadline) {
    throw TServiceError(TFault::Closed, "past_deadline", "Termín odovzdania už uplynul.");
  }
  // Counted from stored submissions over the last 60 s rather than by an in-memory limiter;
  // refused hand-ins are never stored, so they do not count.
  if (storage_.CountSubmissionsSince(pupil, now - 60 * 1000) >= kMaxPerMinute) {
    throw TServiceError(TFault::TooMany, "rate_limited",
                        "Odovzdávaš príliš často. Počkaj chvíľu a skús to znova.");
  }
  const TSubmission stored =
      storage_.AddSubmission(TSubmission{0, pupil, task, classId, program, now}, found->Version);
  // The queue is told only after the row exists, so a woken worker can find it.
  queue_.Added();
  events_.Publish(TEvent{classId, "submission", pupil, task, stored.Id, "", now});
  return stored;
}

std::vector<TSubmissionWithVerdict> TSubmissionService::OfPupil(TId pupil, TId classId, TId task) {
  // Only the assignment's existence is checked, so the history stays readable after the task
  // closes.
  if (!storage_.GetAssignment(task, classId)) {
    throw TServiceError(TFault::NotFound, "no_task", "Taká úloha neexistuje.");
  }
  return storage_.SubmissionsOfPupil(pupil, task);
}

TSubmissionWithVerdict TSubmissionService::OwnOne(TId pupil, TId submission) {
  const auto found = storage_.GetSubmission(submission);
  if (!found || found->Submission.PupilId != pupil) {
    throw TServiceError(TFault::NotFound, "no_submission", "Také odovzdanie neexistuje.");
  }
  return *found;
}

std::vector<TSubmissionWithVerdict> TSubmissionService::OfPupilForTeacher(TId teacher, TId pupil,
                                                                          TId task) {
  classes_.OwnedPupil(teacher, pupil);
  return storage_.SubmissionsOfPupil(pupil, task);
}
