// GET /api/health: for monitors and load balancers; anybody may ask. 200 while the
// database answers, 503 when it does not.
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"
#include "server/storage/storage.h"

void ZubalAddHealthRoutes(TRouter& router, TServices& s) {
  router.Add("GET", "/api/health", [&s](TCall&) {
    try {
      return ZubalJsonResponse(
          boost::json::object{{"status", "ok"}, {"jobs", s.Storage.CountJobs()}});
    } catch (const TStorageError&) {
      return ZubalErrorResponse(503, "storage", "Databáza neodpovedá.");
    }
  });
}
