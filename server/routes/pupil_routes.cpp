// One pupil, for his teacher: GET /api/pupils/{id}/submissions (?task=ID),
// GET /api/pupils/{id}/export (everything kept about him), POST /api/pupils/{id}/word (a new
// secret word), PUT /api/pupils/{id} (a new name), DELETE /api/pupils/{id}.
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"
#include "server/services/class_service.h"
#include "server/services/draft_service.h"
#include "server/services/progress_service.h"
#include "server/services/submission_service.h"

namespace {

// Reads the optional ?task= filter. For "?task=42" it returns 42. For an absent, empty or
// non-digit value such as "4x" it returns 0, so a malformed filter is ignored rather than refused.
// The export below passes the same 0 to list every submission. Allowing at most 15 digits keeps
// the value within what std::stoll accepts, so that call never throws.
TId TaskFilter(const TCall& call) {
  const std::string text = call.Request.QueryParam("task");
  if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  return std::stoll(text);
}

}  // namespace

void ZubalAddPupilRoutes(TRouter& router, TServices& s) {
  router.Add("GET", "/api/pupils/{id}/submissions", [&s](TCall& call) {
    boost::json::array list;
    for (const auto& sub :
         s.Submissions.OfPupilForTeacher(call.Teacher(), call.Id(0), TaskFilter(call)))
      list.push_back(ZubalSubmissionJson(sub, false));
    return ZubalJsonResponse(list);
  });
  router.Add("GET", "/api/pupils/{id}/export", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    // OwnedPupil runs before any list is built, so another teacher's pupil is refused before
    // progress, submissions or drafts are read. Every later lookup uses the stored pupil.Id.
    const TPupil pupil = s.Classes.OwnedPupil(teacher, call.Id(0));
    boost::json::object o{{"pupil", ZubalPupilJson(pupil)}};
    boost::json::array progress, submissions, drafts;
    for (const TProgress& p : s.Progress.OfPupil(teacher, pupil.Id))
      progress.push_back(ZubalProgressJson(p));
    for (const auto& sub : s.Submissions.OfPupilForTeacher(teacher, pupil.Id, 0))
      submissions.push_back(ZubalSubmissionJson(sub, true));
    for (const TDraft& d : s.Drafts.OfPupilForTeacher(teacher, pupil.Id))
      drafts.push_back(ZubalDraftJson(d));
    o["progress"] = std::move(progress);
    o["submissions"] = std::move(submissions);
    o["drafts"] = std::move(drafts);
    THttpResponse r = ZubalJsonResponse(o);
    // The file name is built only from the numeric id, so it needs no escaping: pupil 7 downloads
    // as ziak-7.json.
    r.Headers.emplace_back("Content-Disposition",
                           "attachment; filename=\"ziak-" + std::to_string(pupil.Id) + ".json\"");
    return r;
  });
  router.Add("POST", "/api/pupils/{id}/word", [&s](TCall& call) {
    THttpResponse r = ZubalJsonResponse(boost::json::object{
        {"pupil", ZubalPupilJson(s.Classes.RenewWord(call.Teacher(), call.Id(0)))}});
    // Marks the answer carrying the renewed pupil as one that no cache may keep.
    r.Headers.emplace_back("Cache-Control", "no-store");
    return r;
  });
  router.Add("PUT", "/api/pupils/{id}", [&s](TCall& call) {
    // The body is parsed before the rename, so a malformed body fails before the service is
    // reached.
    const auto body = ZubalJsonBody(call.Request);
    return ZubalJsonResponse(boost::json::object{
        {"pupil", ZubalPupilJson(s.Classes.RenamePupil(call.Teacher(), call.Id(0),
                                                       ZubalJsonString(body, "name")))}});
  });
  router.Add("DELETE", "/api/pupils/{id}", [&s](TCall& call) {
    s.Classes.DeletePupil(call.Teacher(), call.Id(0));
    return ZubalNoContent();
  });
}
