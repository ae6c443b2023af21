// Logging in and out: POST /api/teacher/login, GET /api/join/{code}, POST /api/join,
// POST /api/logout, GET /api/me.
#include <boost/json.hpp>

#include "server/routes/api_routes.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"
#include "server/services/auth_service.h"
#include "server/services/clock.h"
#include "server/storage/storage.h"

namespace {

// Max-Age is in seconds and the division truncates, so 1500 ms gives Max-Age=1. Passing 0 gives
// Max-Age=0, which makes the browser drop the cookie at once.
std::string SessionCookie(const std::string& token, TTimeMs maxAgeMs, bool secure) {
  return std::string(TRouter::kSessionCookie) + "=" + token +
         "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(maxAgeMs / 1000) +
         (secure ? "; Secure" : "");
}

THttpResponse LoggedIn(const TLogin& login, boost::json::object body, bool secure) {
  // The CSRF value goes in the JSON body for the script to read. The session token goes only into
  // the HttpOnly cookie, which scripts cannot read.
  body["csrf"] = login.Session.Csrf;
  THttpResponse r = ZubalJsonResponse(body);
  r.Headers.emplace_back("Set-Cookie",
                         SessionCookie(login.Token, TAuthService::kSessionMs, secure));
  return r;
}

}  // namespace

void ZubalAddAuthRoutes(TRouter& router, TServices& s) {
  router.Add(
      "POST", "/api/teacher/login",
      [&s](TCall& call) {
        const auto body = ZubalJsonBody(call.Request);
        // The name is kept in a variable because the answer echoes it back.
        const std::string name = ZubalJsonString(body, "name");
        const TLogin login = s.Auth.LoginTeacher(name, ZubalJsonString(body, "password"),
                                                 call.Request.Peer, ZubalNowMs());
        // Unlike most routes here, this one and POST /api/join pass false as the last argument to
        // Add.
        return LoggedIn(login, {{"role", "teacher"}, {"name", name}}, s.SecureCookies);
      },
      false);
  router.Add("GET", "/api/join/{code}", [&s](TCall& call) {
    boost::json::array names;
    // The join code is taken raw from Params[0], not through Id(), because it is a code and not a
    // number. The peer address and the time go to ClassNames as well.
    for (const std::string& n : s.Auth.ClassNames(call.Params[0], call.Request.Peer, ZubalNowMs()))
      names.push_back(boost::json::value(n));
    return ZubalJsonResponse(boost::json::object{{"pupils", std::move(names)}});
  });
  router.Add(
      "POST", "/api/join",
      [&s](TCall& call) {
        const auto body = ZubalJsonBody(call.Request);
        const std::string name = ZubalJsonString(body, "name");
        const TLogin login =
            s.Auth.JoinPupil(ZubalJsonString(body, "code"), name, ZubalJsonString(body, "word"),
                             call.Request.Peer, ZubalNowMs());
        return LoggedIn(login,
                        {{"role", "pupil"}, {"name", name}, {"classId", login.Session.ClassId}},
                        s.SecureCookies);
      },
      false);
  router.Add("POST", "/api/logout", [&s](TCall& call) {
    // The stored session is ended only when the request carried one.
    if (call.Session) s.Auth.Logout(call.Request.Cookie(TRouter::kSessionCookie));
    THttpResponse r = ZubalNoContent();
    // The cookie is cleared either way, with an empty value and Max-Age=0.
    r.Headers.emplace_back("Set-Cookie", SessionCookie("", 0, s.SecureCookies));
    return r;
  });
  router.Add("GET", "/api/me", [&s](TCall& call) {
    // This route does not use Teacher()/Pupil(); it answers 401 itself when there is no session.
    if (!call.Session) return ZubalErrorResponse(401, "login_required", "Najprv sa prihlás.");
    boost::json::object o{{"csrf", call.Session->Csrf}, {"id", call.Session->Subject}};
    if (call.Session->Role == TRole::Teacher) {
      o["role"] = "teacher";
    } else {
      o["role"] = "pupil";
      o["classId"] = call.Session->ClassId;
      // Only a pupil's answer carries a name, and only when the pupil record is still found. A
      // teacher's answer has none.
      if (auto p = s.Storage.GetPupil(call.Session->Subject)) o["name"] = p->Name;
    }
    return ZubalJsonResponse(o);
  });
}
