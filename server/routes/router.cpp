/*
 * Matches each request against the registered routes, segment by segment, and calls the first
 * route whose literals, parameter count and method all fit. That handler receives the decoded
 * {parameters} and the session found from the cookie. Paths outside /api/ go to the fallback when
 * one is set. Changing methods on CSRF-guarded routes must echo the session's token. Every service
 * refusal becomes its status and JSON error; any other exception is logged and answered with 500.
 */
#include "server/routes/router.h"

#include <boost/json.hpp>
#include <iostream>
#include <optional>

#include "server/services/auth_service.h"
#include "server/services/clock.h"
#include "server/services/secrets.h"
#include "server/services/service_error.h"

namespace {

// Skips the first character, taken as the leading slash: "/api/tasks/7" gives {"api","tasks","7"}.
// A trailing slash adds an empty last segment ("/api/tasks/" gives {"api","tasks",""}), so that
// path cannot match "/api/tasks". An empty path gives no segments.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> out;
  std::size_t at = 1;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    out.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// A parameter comes as the page encoded it (a join code typed with a space arrives as
// "%20"); nullopt for a broken escape, which no route can mean.
std::optional<std::string> PercentDecoded(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // A '%' needs two more characters: "a%20b" decodes to "a b", while "%2" and "%zz" give
    // nullopt. Decoding runs after splitting, so "%2F" becomes a '/' inside one parameter instead
    // of starting a new segment.
    if (i + 2 >= text.size()) return std::nullopt;
    const auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const int high = hex(text[i + 1]);
    const int low = hex(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// Every method except GET, HEAD and OPTIONS counts as changing and so needs the CSRF token.
bool Changes(const std::string& method) {
  return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

}  // namespace

int ZubalFaultStatus(int fault) {
  switch (static_cast<TFault>(fault)) {
    case TFault::Invalid:
      return 400;
    case TFault::Unauthenticated:
      return 401;
    case TFault::Forbidden:
      return 403;
    case TFault::NotFound:
      return 404;
    case TFault::Taken:
    case TFault::Closed:
      return 409;
    case TFault::TooLarge:
      return 413;
    case TFault::TooMany:
      return 429;
  }
  // An int that matches no TFault falls through the switch to 500.
  return 500;
}

THttpResponse ZubalErrorResponse(int status, const std::string& code, const std::string& message) {
  THttpResponse r;
  r.Status = status;
  r.Body = boost::json::serialize(boost::json::object{{"error", code}, {"message", message}});
  return r;
}

TId TCall::Id(std::size_t i) const {
  const std::string& text = Params.at(i);
  TId id = 0;
  // Leading zeros pass, so "007" gives 7. "0", a negative value, a value longer than 15 digits or
  // any non-digit text is answered as NotFound rather than Invalid, so a bad id reads like an
  // unknown address. The 15-digit cap keeps std::stoll within range.
  if (text.empty() || text.size() > 15 ||
      text.find_first_not_of("0123456789") != std::string::npos || (id = std::stoll(text)) <= 0) {
    throw TServiceError(TFault::NotFound, "not_found", "Taká adresa neexistuje.");
  }
  return id;
}

// Without a session the caller gets 401; a pupil's session gets 403.
TId TCall::Teacher() const {
  if (!Session) {
    throw TServiceError(TFault::Unauthenticated, "login_required", "Najprv sa prihlás.");
  }
  if (Session->Role != TRole::Teacher) {
    throw TServiceError(TFault::Forbidden, "teachers_only", "Toto môže len učiteľ.");
  }
  return Session->Subject;
}

const TSession& TCall::Pupil() const {
  if (!Session) {
    throw TServiceError(TFault::Unauthenticated, "login_required", "Najprv sa prihlás.");
  }
  if (Session->Role != TRole::Pupil) {
    throw TServiceError(TFault::Forbidden, "pupils_only", "Toto môže len žiak.");
  }
  return *Session;
}

void TRouter::Add(const std::string& method, const std::string& pattern, THandler handler,
                  bool csrf) {
  routes_.push_back(TRoute{method, Split(pattern), std::move(handler), csrf});
}

std::optional<TSession> TRouter::SessionOf(const THttpRequest& request) const {
  return auth_.Authenticate(request.Cookie(kSessionCookie), ZubalNowMs());
}

THttpResponse TRouter::Handle(const THttpRequest& request) const {
  try {
    // rfind with position 0 tests only for the prefix. The fallback gets no parameters and no
    // session. Without a fallback, such paths go through the table below and end in 404.
    if (fallback_ && request.Path.rfind("/api/", 0) != 0) {
      TCall call{request, {}, std::nullopt};
      return fallback_(call);
    }
    const std::vector<std::string> segments = Split(request.Path);
    bool pathKnown = false;
    for (const TRoute& route : routes_) {
      if (route.Segments.size() != segments.size()) continue;
      std::vector<std::string> params;
      bool match = true;
      for (std::size_t i = 0; i < segments.size() && match; ++i) {
        const std::string& want = route.Segments[i];
        if (!want.empty() && want.front() == '{') {
          const std::optional<std::string> decoded = PercentDecoded(segments[i]);
          // An empty parameter, as in "/api/pupils//word", or a broken escape makes the route not
          // match instead of reaching the handler.
          match = decoded && !decoded->empty();
          if (match) params.push_back(*decoded);
        } else {
          match = want == segments[i];
        }
      }
      if (!match) continue;
      // This is set before the method test, so a path that exists under another method is answered
      // 405, not 404.
      pathKnown = true;
      if (route.Method != request.Method) continue;
      // The session is looked up only once path and method both match, so unknown addresses never
      // touch storage.
      TCall call{request, std::move(params), SessionOf(request)};
      // Only guarded routes with a session and a changing method are checked. A call without a
      // session passes here and is refused by the handler's Teacher() or Pupil().
      if (route.Csrf && call.Session && Changes(request.Method) &&
          !ZubalSameSecret(request.Header("x-csrf-token"), call.Session->Csrf)) {
        return ZubalErrorResponse(403, "csrf",
                                  "Požiadavke chýba platný token CSRF (obnov stránku).");
      }
      // The first matching route wins, so when patterns overlap, registration order decides.
      return route.Handler(call);
    }
    if (pathKnown) {
      return ZubalErrorResponse(405, "method_not_allowed", "Táto adresa túto metódu nepozná.");
    }
    return ZubalErrorResponse(404, "not_found", "Taká adresa neexistuje.");
  } catch (const TServiceError& e) {
    return ZubalErrorResponse(ZubalFaultStatus(static_cast<int>(e.Fault)), e.Code, e.what());
  } catch (const std::exception& e) {
    std::cerr << "{\"level\":\"error\",\"path\":"
              << boost::json::serialize(boost::json::value(request.Path))
              << ",\"error\":" << boost::json::serialize(boost::json::value(e.what())) << "}\n";
    return ZubalErrorResponse(500, "server_error", "Chyba servera. Skús to znova o chvíľu.");
  }
}
