/*
 * Validates and stores pupils' drafts. Save and Get both require the task to be assigned to the
 * pupil's class and open, while the teacher view goes through TClassService's ownership check
 * instead.
 */
#include "server/services/draft_service.h"

#include "server/services/class_service.h"
#include "server/services/service_error.h"
#include "server/services/submission_service.h"

void TDraftService::RequireOpenTask(TId classId, TId task) {
  const std::optional<TAssignment> a = storage_.GetAssignment(task, classId);
  // A missing assignment, a closed one and a deleted task all give the same NotFound.
  if (!a || !a->Open || !storage_.GetTask(task)) {
    throw TServiceError(TFault::NotFound, "no_task", "Taká úloha neexistuje.");
  }
}

TTimeMs TDraftService::Save(TId pupil, TId classId, TId task, const std::string& program,
                            TTimeMs now) {
  if (program.size() > TSubmissionService::kMaxProgramBytes) {
    throw TServiceError(TFault::TooLarge, "program_too_large", "Program je väčší ako 64 KB.");
  }
  if (const std::string problem = ZubalProgramProblem(program); !problem.empty()) {
    throw TServiceError(TFault::Invalid, "not_text", problem);
  }
  // A deadline does not stop saving: the work is the pupil's own and handing in is refused
  // anyway.
  RequireOpenTask(classId, task);
  // The limit is consulted last, so rejected saves spend none of the pupil's 30 a minute; the key
  // is the pupil id alone.
  if (!limiter_.Allow(std::to_string(pupil), now)) {
    throw TServiceError(TFault::TooMany, "rate_limited",
                        "Program sa ukladá príliš často. Počkaj chvíľu a skús to znova.");
  }
  storage_.SaveDraft(TDraft{pupil, task, classId, program, now});
  return now;
}

TDraft TDraftService::Get(TId pupil, TId classId, TId task) {
  // Run first, so a stored draft of a closed task answers no_task rather than the draft.
  RequireOpenTask(classId, task);
  std::optional<TDraft> found = storage_.GetDraft(pupil, task);
  if (!found) {
    throw TServiceError(TFault::NotFound, "no_draft", "V tejto úlohe nie je uložený program.");
  }
  return std::move(*found);
}

std::vector<TDraft> TDraftService::OfPupilForTeacher(TId teacher, TId pupil) {
  classes_.OwnedPupil(teacher, pupil);
  return storage_.DraftsOfPupil(pupil);
}
