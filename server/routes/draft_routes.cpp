// Drafts: a pupil's PUT /api/my/tasks/{id}/draft (the body is the program's bytes as saved)
// and GET /api/my/tasks/{id}/draft.
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"
#include "server/services/clock.h"
#include "server/services/draft_service.h"

void ZubalAddDraftRoutes(TRouter& router, TServices& s) {
  router.Add("PUT", "/api/my/tasks/{id}/draft", [&s](TCall& call) {
    const TSession& pupil = call.Pupil();
    // The body is not parsed as JSON: the raw request bytes are saved as the draft. The answer is
    // the saved time that Save returns.
    const TTimeMs saved =
        s.Drafts.Save(pupil.Subject, pupil.ClassId, call.Id(0), call.Request.Body, ZubalNowMs());
    return ZubalJsonResponse(boost::json::object{{"saved", saved}});
  });
  router.Add("GET", "/api/my/tasks/{id}/draft", [&s](TCall& call) {
    const TSession& pupil = call.Pupil();
    // The pupil's id and class come from the session and the task id from the path, as in Save.
    return ZubalJsonResponse(
        ZubalDraftJson(s.Drafts.Get(pupil.Subject, pupil.ClassId, call.Id(0))));
  });
}
