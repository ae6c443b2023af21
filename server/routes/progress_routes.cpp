// The class's progress: GET /api/classes/{id}/progress (the grid in JSON) and
// GET /api/classes/{id}/progress.csv (for a spreadsheet).
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"
#include "server/services/progress_service.h"

void ZubalAddProgressRoutes(TRouter& router, TServices& s) {
  router.Add("GET", "/api/classes/{id}/progress", [&s](TCall& call) {
    // Grid receives the teacher's id together with the class id, as the other teacher routes do.
    const TGrid grid = s.Progress.Grid(call.Teacher(), call.Id(0));
    boost::json::array pupils, tasks, rows;
    for (const TPupil& p : grid.Pupils) pupils.push_back(ZubalPupilJson(p));
    // Tasks take the same shape as in the assignment routes: the task with its assignment under
    // "assignment".
    for (const TPupilTask& t : grid.Tasks) {
      boost::json::object o = ZubalTaskJson(t.Task);
      o["assignment"] = ZubalAssignmentJson(t.Assignment);
      tasks.push_back(std::move(o));
    }
    // Cells keep Grid's nesting as an array of arrays. Each cell's progress object carries its own
    // pupilId and taskId.
    for (const auto& row : grid.Cells) {
      boost::json::array cells;
      for (const TProgress& cell : row) cells.push_back(ZubalProgressJson(cell));
      rows.push_back(std::move(cells));
    }
    return ZubalJsonResponse(boost::json::object{{"class", ZubalClassJson(grid.Class)},
                                                 {"pupils", std::move(pupils)},
                                                 {"tasks", std::move(tasks)},
                                                 {"cells", std::move(rows)}});
  });
  router.Add("GET", "/api/classes/{id}/progress.csv", [&s](TCall& call) {
    THttpResponse r;
    r.ContentType = "text/csv; charset=utf-8";
    // The service builds the CSV text, and the route only labels it.
    r.Body = s.Progress.Csv(call.Teacher(), call.Id(0));
    // Every class downloads under the same file name, "trieda.csv".
    r.Headers.emplace_back("Content-Disposition", "attachment; filename=\"trieda.csv\"");
    return r;
  });
}
