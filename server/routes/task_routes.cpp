// A teacher's tasks: GET/POST /api/tasks, GET /api/tasks/{id} (with its files),
// PUT /api/tasks/{id}/files (new files: every submission is checked again),
// PUT /api/tasks/{id}/description.
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"
#include "server/services/clock.h"
#include "server/services/task_service.h"

namespace {

// Turns each warning into a JSON string, keeping the order the service reported them in.
boost::json::array WarningsJson(const std::vector<std::string>& warnings) {
  boost::json::array list;
  for (const std::string& w : warnings) list.push_back(boost::json::value(w));
  return list;
}

}  // namespace

void ZubalAddTaskRoutes(TRouter& router, TServices& s) {
  router.Add("GET", "/api/tasks", [&s](TCall& call) {
    boost::json::array list;
    for (const TTask& t : s.Tasks.OfTeacher(call.Teacher())) list.push_back(ZubalTaskJson(t));
    return ZubalJsonResponse(list);
  });
  router.Add("POST", "/api/tasks", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    // Both teacher and body are checked before upload: a pupil or an unparsable body is refused
    // before anything is stored.
    const auto files = ZubalJsonFiles(ZubalJsonBody(call.Request));
    std::vector<std::string> warnings;
    boost::json::object o = ZubalTaskJson(s.Tasks.Upload(teacher, files, ZubalNowMs(), &warnings));
    // The warnings member is always present; it is an empty array when the service reported
    // nothing.
    o["warnings"] = WarningsJson(warnings);
    return ZubalJsonResponse(o, 201);
  });
  router.Add("GET", "/api/tasks/{id}", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    // Owned refuses another teacher's task before its files are read. Only the "files" member of
    // ZubalFilesJson is copied into the answer.
    boost::json::object o = ZubalTaskJson(s.Tasks.Owned(teacher, call.Id(0)));
    o["files"] = ZubalFilesJson(s.Tasks.Files(teacher, call.Id(0)))["files"];
    return ZubalJsonResponse(o);
  });
  router.Add("PUT", "/api/tasks/{id}/files", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    const TId task = call.Id(0);
    const auto files = ZubalJsonFiles(ZubalJsonBody(call.Request));
    std::vector<std::string> warnings;
    // Replace fills the same warnings list as Upload; its answer is 200, not 201.
    boost::json::object o =
        ZubalTaskJson(s.Tasks.Replace(teacher, task, files, ZubalNowMs(), &warnings));
    o["warnings"] = WarningsJson(warnings);
    return ZubalJsonResponse(o);
  });
  router.Add("PUT", "/api/tasks/{id}/description", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    const TId task = call.Id(0);
    // A missing or malformed description is left for ZubalJsonString to refuse; on success the
    // answer has no body.
    s.Tasks.SetDescription(teacher, task,
                           ZubalJsonString(ZubalJsonBody(call.Request), "description"));
    return ZubalNoContent();
  });
}
