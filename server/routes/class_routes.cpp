// A teacher's classes: GET/POST /api/classes, GET /api/classes/{id} (with its pupils),
// POST /api/classes/{id}/pupils (a pasted list; the answer shows their new words once),
// POST /api/classes/{id}/cards (new words on login cards, a page to print).
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/login_cards.h"
#include "server/routes/router.h"
#include "server/services/class_service.h"
#include "server/services/clock.h"

namespace {

// Where the pupils open the server: the address the teacher's browser used.
std::string ServerAddress(const TCall& call, bool secure) {
  const std::string host = call.Request.Header("host");
  return (secure ? "https://" : "http://") + (host.empty() ? std::string("localhost") : host) + "/";
}

}  // namespace

void ZubalAddClassRoutes(TRouter& router, TServices& s) {
  router.Add("GET", "/api/classes", [&s](TCall& call) {
    boost::json::array list;
    for (const TClass& c : s.Classes.OfTeacher(call.Teacher())) list.push_back(ZubalClassJson(c));
    return ZubalJsonResponse(list);
  });
  router.Add("POST", "/api/classes", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    const auto body = ZubalJsonBody(call.Request);
    return ZubalJsonResponse(
        ZubalClassJson(s.Classes.Create(teacher, ZubalJsonString(body, "name"), ZubalNowMs())),
        201);
  });
  router.Add("GET", "/api/classes/{id}", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    const TClass c = s.Classes.Owned(teacher, call.Id(0));
    boost::json::object o = ZubalClassJson(c);
    boost::json::array pupils;
    for (const TPupil& p : s.Classes.Pupils(teacher, c.Id)) pupils.push_back(ZubalPupilJson(p));
    o["pupils"] = std::move(pupils);
    return ZubalJsonResponse(o);
  });
  router.Add("POST", "/api/classes/{id}/pupils", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    const TId classId = call.Id(0);
    const auto body = ZubalJsonBody(call.Request);
    boost::json::array added;
    for (const TPupilWithWord& p :
         s.Classes.AddPupils(teacher, classId, ZubalJsonString(body, "names"), ZubalNowMs())) {
      added.push_back(ZubalPupilJson(p));
    }
    return ZubalJsonResponse(boost::json::object{{"pupils", std::move(added)}}, 201);
  });
  // The words are hashed in the storage: a card can show only a new one.
  router.Add("POST", "/api/classes/{id}/cards", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    const TClass c = s.Classes.Owned(teacher, call.Id(0));
    const auto body = ZubalJsonBody(call.Request);
    THttpResponse r;
    r.ContentType = "text/html; charset=utf-8";
    r.Body =
        ZubalLoginCardsPage(c, s.Classes.RenewWords(teacher, c.Id, ZubalJsonIds(body, "pupils")),
                            ServerAddress(call, s.SecureCookies));
    r.Headers.emplace_back("Cache-Control", "no-store");
    return r;
  });
}
