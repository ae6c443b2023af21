// Who is calling: teachers log in with a name and a password, pupils join with their
// class's code, their name and their secret word. Both get a session: a random token for an
// HttpOnly cookie and a CSRF token the page sends back on every changing request. Failed
// attempts are limited per address (and, for joining, per class): a guesser is refused for
// a while whatever he tries.
#pragma once

#include <string>
#include <vector>

#include "server/services/rate_limiter.h"
#include "server/storage/storage.h"

struct TLogin {
  std::string Token;  // for the cookie; never stored
  TSession Session;
};

class TAuthService {
 public:
  static constexpr TTimeMs kSessionMs = 12LL * 3600 * 1000;

  explicit TAuthService(TStorage& storage);

  // Throws TServiceError: TooMany, Unauthenticated.
  TLogin LoginTeacher(const std::string& name, const std::string& password,
                      const std::string& address, TTimeMs now);
  // The names a pupil picks from after typing the code. Throws TooMany, NotFound.
  std::vector<std::string> ClassNames(const std::string& code, const std::string& address,
                                      TTimeMs now);
  // Throws TooMany, NotFound (no such code), Unauthenticated (name or word wrong).
  TLogin JoinPupil(const std::string& code, const std::string& name, const std::string& word,
                   const std::string& address, TTimeMs now);
  std::optional<TSession> Authenticate(const std::string& token, TTimeMs now);
  void Logout(const std::string& token);

  // Adds a teacher (the command line's `teacher add`), or sets the password of one who
  // exists. Returns true when the teacher is new.
  bool SetTeacher(const std::string& name, const std::string& password);

 private:
  TClass FindClass(const std::string& code, const std::string& address, TTimeMs now);
  TLogin Open(TRole role, TId subject, TId classId, TTimeMs now);

  TStorage& storage_;
  TRateLimiter loginFailures_;
  TRateLimiter joinFailuresByAddress_;
  TRateLimiter joinFailuresByClass_;
};

// The join code as typed: upper case, without spaces and dashes.
std::string ZubalNormaliseJoinCode(const std::string& typed);
