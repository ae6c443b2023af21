// GET /api/classes/{id}/events: the class's live events over a WebSocket, for its teacher.
// The route only authorises: it answers 101 with the class id when the net layer may
// upgrade the connection, and 426 to a request that is no WebSocket upgrade.
#include <cctype>

#include "server/routes/api_routes.h"
#include "server/routes/router.h"
#include "server/services/class_service.h"

void ZubalAddEventRoutes(TRouter& router, TServices& s) {
  router.Add("GET", "/api/classes/{id}/events", [&s](TCall& call) {
    const TClass c = s.Classes.Owned(call.Teacher(), call.Id(0));
    std::string upgrade = call.Request.Header("upgrade");
    for (char& ch : upgrade) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (upgrade != "websocket") {
      return ZubalErrorResponse(426, "websocket_only", "Udalosti sa posielajú len cez WebSocket.");
    }
    THttpResponse r;
    r.Status = 101;
    r.ContentType.clear();
    r.Body = std::to_string(c.Id);
    return r;
  });
}
