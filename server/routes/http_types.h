// A request and its answer as the routes see them: plain values, no Beast. The net layer
// fills a THttpRequest from the wire and writes the THttpResponse back.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct THttpRequest {
  std::string Method;                          // "GET", "POST", ...
  std::string Path;                            // without the query
  std::string Query;                           // after '?', undecoded
  std::map<std::string, std::string> Headers;  // names in lower case
  std::string Body;
  std::string Peer;  // the client's address (the proxy's X-Forwarded-For is not trusted)

  std::string Header(const std::string& lowerName) const;
  std::string Cookie(const std::string& name) const;
  // A query parameter's raw value ("" when absent); only plain values are used.
  std::string QueryParam(const std::string& name) const;
};

struct THttpResponse {
  int Status = 200;
  std::string ContentType = "application/json; charset=utf-8";
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;  // e.g. Set-Cookie
};
