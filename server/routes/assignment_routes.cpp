// Tasks given to classes: for the teacher GET /api/classes/{id}/tasks and
// PUT /api/classes/{id}/tasks/{taskId} {open, deadline}; for the pupil GET /api/my/tasks
// (the open tasks of his class) and GET /api/my/tasks/{id} (one, with its files).
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"
#include "server/services/clock.h"
#include "server/services/task_service.h"

namespace {

// A task with its assignment nested under "assignment"; the teacher's list and the pupil's lists
// share this shape.
boost::json::object PupilTaskJson(const TPupilTask& t) {
  boost::json::object o = ZubalTaskJson(t.Task);
  o["assignment"] = ZubalAssignmentJson(t.Assignment);
  return o;
}

}  // namespace

void ZubalAddAssignmentRoutes(TRouter& router, TServices& s) {
  router.Add("GET", "/api/classes/{id}/tasks", [&s](TCall& call) {
    boost::json::array list;
    // OfClass is given the teacher's id along with the class id from the path.
    for (const TPupilTask& t : s.Tasks.OfClass(call.Teacher(), call.Id(0)))
      list.push_back(PupilTaskJson(t));
    return ZubalJsonResponse(list);
  });
  router.Add("PUT", "/api/classes/{id}/tasks/{task}", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    const TId classId = call.Id(0);
    const TId task = call.Id(1);
    const auto body = ZubalJsonBody(call.Request);
    // The path gives the class before the task, but Assign takes the task first. "open" is
    // required and must be a bool. A missing or null "deadline" passes nullopt.
    const TAssignment a = s.Tasks.Assign(teacher, task, classId, ZubalJsonBool(body, "open"),
                                         ZubalJsonInt(body, "deadline"), ZubalNowMs());
    return ZubalJsonResponse(ZubalAssignmentJson(a));
  });
  router.Add("GET", "/api/my/tasks", [&s](TCall& call) {
    boost::json::array list;
    // Only the class id from the pupil's session goes to ForPupil; the pupil's own id is not
    // passed.
    for (const TPupilTask& t : s.Tasks.ForPupil(call.Pupil().ClassId))
      list.push_back(PupilTaskJson(t));
    return ZubalJsonResponse(list);
  });
  router.Add("GET", "/api/my/tasks/{id}", [&s](TCall& call) {
    const TSession& pupil = call.Pupil();
    // The pupil's id, class and the current time all go to OpenForPupil together with the task id
    // from the path.
    const auto [task, files] =
        s.Tasks.OpenForPupil(pupil.Subject, pupil.ClassId, call.Id(0), ZubalNowMs());
    boost::json::object o = PupilTaskJson(task);
    // ZubalFilesJson wraps its list in {"files": [...]}, so only the inner array is taken out
    // here.
    o["files"] = ZubalFilesJson(files)["files"];
    return ZubalJsonResponse(o);
  });
}
