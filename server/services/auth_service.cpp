/*
 * Issues sessions for teachers, who log in with a name and password, and for pupils, who join with
 * a class code, name and secret word. Each session also carries a separate CSRF token. Failures
 * are counted in three limiters: teacher logins per address, joins per address and joins per
 * class. Every attempt first asks the relevant limiter whether it is blocked. A success deletes
 * expired sessions and stores a new one keyed by the hash of a random token. Only the caller
 * receives that token itself.
 */
#include "server/services/auth_service.h"

#include "server/services/secrets.h"
#include "server/services/service_error.h"

namespace {

// Ten minutes: 10 * 60 * 1000 = 600000 ms, the window shared by all three limiters.
constexpr TTimeMs kWindowMs = 10 * 60 * 1000;

[[noreturn]] void TooMany() {
  throw TServiceError(TFault::TooMany, "rate_limited",
                      "Príliš veľa neúspešných pokusov. Skús to znova o niekoľko minút.");
}

}  // namespace

// Drops spaces and dashes and upper-cases ASCII letters only: "ab-12 cd" becomes "AB12CD".
std::string ZubalNormaliseJoinCode(const std::string& typed) {
  std::string code;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    code += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return code;
}

TAuthService::TAuthService(TStorage& storage)
    : storage_(storage),
      loginFailures_(10, kWindowMs),
      joinFailuresByAddress_(20, kWindowMs),
      joinFailuresByClass_(50, kWindowMs) {}

// The token goes back only to the caller; the stored session holds its hash. A second random token
// becomes the CSRF token. The session lasts kSessionMs, 12 hours, from now.
TLogin TAuthService::Open(TRole role, TId subject, TId classId, TTimeMs now) {
  TLogin login;
  login.Token = ZubalRandomToken();
  login.Session = TSession{
      ZubalTokenHash(login.Token), role, subject, classId, ZubalRandomToken(), now + kSessionMs};
  storage_.AddSession(login.Session);
  return login;
}

TLogin TAuthService::LoginTeacher(const std::string& name, const std::string& password,
                                  const std::string& address, TTimeMs now) {
  // A blocked address is refused before any lookup, so even the right password fails until the
  // window passes.
  if (loginFailures_.Blocked(address, now)) TooMany();
  const std::optional<TTeacher> teacher = storage_.FindTeacher(name);
  // An unknown name and a wrong password give the same answer and both count, so known names
  // cannot be told apart.
  if (!teacher || !ZubalVerifyPassword(teacher->PasswordHash, password)) {
    loginFailures_.Count(address, now);
    throw TServiceError(TFault::Unauthenticated, "bad_login", "Nesprávne meno alebo heslo.");
  }
  storage_.DeleteExpiredSessions(now);
  return Open(TRole::Teacher, teacher->Id, 0, now);
}

TClass TAuthService::FindClass(const std::string& typed, const std::string& address, TTimeMs now) {
  if (joinFailuresByAddress_.Blocked(address, now)) TooMany();
  const std::string code = ZubalNormaliseJoinCode(typed);
  std::optional<TClass> found;
  // A code of the wrong shape never reaches storage but still counts as a failure for the address.
  if (ZubalIsJoinCodeShape(code)) found = storage_.FindClassByCode(code);
  if (!found) {
    joinFailuresByAddress_.Count(address, now);
    throw TServiceError(TFault::NotFound, "no_class", "Trieda s týmto kódom neexistuje.");
  }
  // A blocked class is refused even to a pupil with the right word. Finding the class adds nothing
  // to any count.
  if (joinFailuresByClass_.Blocked(std::to_string(found->Id), now)) TooMany();
  return *found;
}

std::vector<std::string> TAuthService::ClassNames(const std::string& code,
                                                  const std::string& address, TTimeMs now) {
  // Listing names goes through FindClass, so it shares the per-address and per-class limits with
  // joining.
  const TClass found = FindClass(code, address, now);
  std::vector<std::string> names;
  for (const TPupil& p : storage_.PupilsOfClass(found.Id)) names.push_back(p.Name);
  return names;
}

TLogin TAuthService::JoinPupil(const std::string& code, const std::string& name,
                               const std::string& word, const std::string& address, TTimeMs now) {
  const TClass found = FindClass(code, address, now);
  const std::optional<TPupil> pupil = storage_.FindPupil(found.Id, name);
  // A wrong name and a wrong word count alike, against both the address and the class.
  if (!pupil || !ZubalVerifyPassword(pupil->WordHash, word)) {
    joinFailuresByAddress_.Count(address, now);
    joinFailuresByClass_.Count(std::to_string(found.Id), now);
    throw TServiceError(TFault::Unauthenticated, "bad_join", "Meno alebo tajné slovo nesedí.");
  }
  storage_.DeleteExpiredSessions(now);
  return Open(TRole::Pupil, pupil->Id, found.Id, now);
}

std::optional<TSession> TAuthService::Authenticate(const std::string& token, TTimeMs now) {
  // An empty cookie yields no session without querying storage.
  if (token.empty()) return std::nullopt;
  return storage_.FindSession(ZubalTokenHash(token), now);
}

void TAuthService::Logout(const std::string& token) {
  // The token is hashed because only its hash is stored.
  storage_.DeleteSession(ZubalTokenHash(token));
}

bool TAuthService::SetTeacher(const std::string& name, const std::string& password) {
  // Returns false when the name already exists, after replacing that teacher's password hash.
  const std::string hash = ZubalHashPassword(password);
  if (const auto teacher = storage_.FindTeacher(name)) {
    storage_.SetTeacherPassword(teacher->Id, hash);
    return false;
  }
  storage_.AddTeacher(name, hash);
  return true;
}
