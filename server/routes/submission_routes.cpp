// Submissions: a pupil's POST /api/my/tasks/{id}/submissions (the body is the program's
// bytes as saved) and GET /api/my/tasks/{id}/submissions; GET /api/submissions/{id} (with
// the program) for the pupil who made it and for his teacher.
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"
#include "server/services/class_service.h"
#include "server/services/clock.h"
#include "server/services/service_error.h"
#include "server/services/submission_service.h"
#include "server/storage/storage.h"

void ZubalAddSubmissionRoutes(TRouter& router, TServices& s) {
  router.Add("POST", "/api/my/tasks/{id}/submissions", [&s](TCall& call) {
    const TSession& pupil = call.Pupil();
    // Pupil() refuses anyone but a pupil. The body is stored exactly as received, and the 201
    // answer carries no verdict yet.
    const TSubmission sub = s.Submissions.Submit(pupil.Subject, pupil.ClassId, call.Id(0),
                                                 call.Request.Body, ZubalNowMs());
    return ZubalJsonResponse(ZubalSubmissionJson(TSubmissionWithVerdict{sub, std::nullopt}, false),
                             201);
  });
  router.Add("GET", "/api/my/tasks/{id}/submissions", [&s](TCall& call) {
    boost::json::array list;
    for (const auto& sub :
         s.Submissions.OfPupil(call.Pupil().Subject, call.Pupil().ClassId, call.Id(0)))
      list.push_back(ZubalSubmissionJson(sub, false));
    return ZubalJsonResponse(list);
  });
  router.Add("GET", "/api/submissions/{id}", [&s](TCall& call) {
    // A pupil is served only through OwnOne, with his own id. Every other caller goes through
    // Teacher(), which answers 401 without a session and 403 for any other role.
    if (call.Session && call.Session->Role == TRole::Pupil) {
      return ZubalJsonResponse(
          ZubalSubmissionJson(s.Submissions.OwnOne(call.Session->Subject, call.Id(0)), true));
    }
    const TId teacher = call.Teacher();
    // Existence is checked first and ownership second; both refusals read as NotFound.
    const auto found = s.Storage.GetSubmission(call.Id(0));
    if (!found)
      throw TServiceError(TFault::NotFound, "no_submission", "Také odovzdanie neexistuje.");
    s.Classes.OwnedPupil(teacher, found->Submission.PupilId);  // NotFound for another's pupil
    return ZubalJsonResponse(ZubalSubmissionJson(*found, true));
  });
}
