// Finds the handler of a request by its method and path, looks up the caller's session
// from the cookie, insists on the CSRF token for changing requests, and turns a service's
// refusal into its HTTP status with a JSON body {"error": code, "message": Slovak text}.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/routes/http_types.h"
#include "server/storage/storage.h"

class TAuthService;

// What a handler gets: the request, the path's {parameters} in order, and the session.
struct TCall {
  const THttpRequest& Request;
  std::vector<std::string> Params;
  std::optional<TSession> Session;

  // Parameter i as an id; a path with anything else names nothing (NotFound).
  TId Id(std::size_t i) const;
  // The caller's teacher id, or Unauthenticated / Forbidden.
  TId Teacher() const;
  // The caller as a pupil, or Unauthenticated / Forbidden.
  const TSession& Pupil() const;
};

using THandler = std::function<THttpResponse(TCall&)>;

class TRouter {
 public:
  static constexpr const char* kSessionCookie = "zubal_session";

  explicit TRouter(TAuthService& auth) : auth_(auth) {}

  // `pattern` is a path whose segments are literal or "{name}". `csrf` false only for the
  // requests that open a session (they use none).
  void Add(const std::string& method, const std::string& pattern, THandler handler,
           bool csrf = true);
  // What answers the paths outside /api/ (the web edition's files).
  void SetFallback(THandler handler) { fallback_ = std::move(handler); }
  // Never throws: every failure is an answer.
  THttpResponse Handle(const THttpRequest& request) const;
  // The session of the request's cookie, if any.
  std::optional<TSession> SessionOf(const THttpRequest& request) const;

 private:
  struct TRoute {
    std::string Method;
    std::vector<std::string> Segments;
    THandler Handler;
    bool Csrf = true;
  };
  TAuthService& auth_;
  std::vector<TRoute> routes_;
  THandler fallback_;
};

// A JSON error answer.
THttpResponse ZubalErrorResponse(int status, const std::string& code, const std::string& message);
// The HTTP status of a service's refusal.
int ZubalFaultStatus(int fault);
