// A teacher's classes: GET/POST /api/classes, GET /api/classes/{id} (with its pupils and
// their words), POST /api/classes/{id}/pupils (a pasted list), GET /api/classes/{id}/cards
// (the pupils' login cards, a page to print).
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"
#include "server/services/class_service.h"
#include "server/services/clock.h"

namespace {

std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string CardsPage(const TClass& c, const std::vector<TPupil>& pupils) {
  std::string page =
      "<!DOCTYPE html><html lang=\"sk\"><head><meta charset=\"utf-8\"><title>Prihlasovacie "
      "kartičky: " +
      Html(c.Name) +
      "</title><style>body{font-family:sans-serif}.card{display:inline-block;width:17em;"
      "border:1px dashed #888;margin:.4em;padding:.8em;page-break-inside:avoid}"
      ".code,.word{font-family:monospace;font-size:1.4em;font-weight:bold}</style></head><body>";
  for (const TPupil& p : pupils) {
    page += "<div class=\"card\"><div>Trieda: " + Html(c.Name) + "</div><div>Meno: <b>" +
            Html(p.Name) + "</b></div><div>Kód triedy: <span class=\"code\">" + Html(c.JoinCode) +
            "</span></div><div>Tajné slovo: <span class=\"word\">" + Html(p.Word) +
            "</span></div></div>";
  }
  return page + "</body></html>";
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
    for (const TPupil& p : s.Classes.Pupils(teacher, c.Id))
      pupils.push_back(ZubalPupilJson(p, true));
    o["pupils"] = std::move(pupils);
    return ZubalJsonResponse(o);
  });
  router.Add("POST", "/api/classes/{id}/pupils", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    const TId classId = call.Id(0);
    const auto body = ZubalJsonBody(call.Request);
    boost::json::array added;
    for (const TPupil& p :
         s.Classes.AddPupils(teacher, classId, ZubalJsonString(body, "names"), ZubalNowMs())) {
      added.push_back(ZubalPupilJson(p, true));
    }
    return ZubalJsonResponse(boost::json::object{{"pupils", std::move(added)}}, 201);
  });
  router.Add("GET", "/api/classes/{id}/cards", [&s](TCall& call) {
    const TId teacher = call.Teacher();
    const TClass c = s.Classes.Owned(teacher, call.Id(0));
    THttpResponse r;
    r.ContentType = "text/html; charset=utf-8";
    r.Body = CardsPage(c, s.Classes.Pupils(teacher, c.Id));
    return r;
  });
}
