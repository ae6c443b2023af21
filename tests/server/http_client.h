// A small HTTP client for the tests: one connection per request to 127.0.0.1, the session
// cookie kept like a browser keeps it, and the CSRF token sent on changing requests.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct TReply {
  int Status = 0;
  std::string Body;
  std::map<std::string, std::string> Headers;  // lower-case names
};

class THttpClient {
 public:
  explicit THttpClient(std::uint16_t port) : port_(port) {}

  TReply Get(const std::string& path) { return Send("GET", path, ""); }
  TReply Post(const std::string& path, const std::string& body) { return Send("POST", path, body); }
  TReply Put(const std::string& path, const std::string& body) { return Send("PUT", path, body); }
  TReply Delete(const std::string& path) { return Send("DELETE", path, ""); }
  TReply Send(const std::string& method, const std::string& path, const std::string& body,
              const std::map<std::string, std::string>& headers = {});

  // Logs in: the cookie and the CSRF token of the answer are kept. Returns the status.
  int LoginTeacher(const std::string& name, const std::string& password);
  int JoinPupil(const std::string& code, const std::string& name, const std::string& word);

  std::string Cookie;  // "zubal_session=..." or empty
  std::string Csrf;
  bool SendCsrf = true;

 private:
  std::uint16_t port_;
};

// A JSON value's field as text, for short assertions ("" when absent).
std::string JsonField(const std::string& json, const std::string& key);

// A teacher's live event stream over WebSocket.
class TEventClient {
 public:
  // Connects and upgrades; false (and Status set) when the server refuses.
  TEventClient(std::uint16_t port, const std::string& path, const std::string& cookie);
  ~TEventClient();
  bool Connected() const;
  // The next event's text, or "" when none comes within `ms` (the connection is then closed).
  std::string Next(int ms);

 private:
  struct TImpl;
  TImpl* impl_;
};
