/*
 * Small lookups over a parsed request. A header is found by its lower-case name. Cookie splits the
 * Cookie header on ';' and QueryParam splits the query on '&'. Each returns the raw value of the
 * first exact name match, or "" when there is none.
 */
#include "server/routes/http_types.h"

// The name must already be in lower case, because the map keys are.
std::string THttpRequest::Header(const std::string& lowerName) const {
  const auto it = Headers.find(lowerName);
  return it == Headers.end() ? std::string() : it->second;
}

std::string THttpRequest::Cookie(const std::string& name) const {
  const std::string all = Header("cookie");
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find(';', at);
    if (end == std::string::npos) end = all.size();
    // Spaces after a ';' are skipped, so "a=1; sid=x" still finds "sid".
    std::size_t start = all.find_first_not_of(' ', at);
    if (start < end) {
      const std::size_t eq = all.find('=', start);
      // The whole name must match, so asking for "sid" does not match "sidx=1". The value runs to
      // the next ';' as it stands.
      if (eq < end && all.compare(start, eq - start, name) == 0 && eq - start == name.size()) {
        return all.substr(eq + 1, end - eq - 1);
      }
    }
    at = end + 1;
  }
  return {};
}

std::string THttpRequest::QueryParam(const std::string& name) const {
  std::size_t at = 0;
  // The condition uses <= so the last segment is also checked when it is empty. Unlike Cookie,
  // spaces are not skipped and nothing is percent-decoded.
  while (at <= Query.size()) {
    std::size_t end = Query.find('&', at);
    if (end == std::string::npos) end = Query.size();
    const std::size_t eq = Query.find('=', at);
    if (eq < end && Query.compare(at, eq - at, name) == 0 && eq - at == name.size()) {
      return Query.substr(eq + 1, end - eq - 1);
    }
    at = end + 1;
  }
  return {};
}
