// Every endpoint against every kind of caller: who is let in and who is refused. One
// table; a row's request runs once per caller, in the order of the table (rows that change
// something come where the change harms no later row).
#include <gtest/gtest.h>

#include "tests/server/class_world.h"

namespace {

enum TCaller { kAnonymous, kPupil, kOtherPupil, kTeacher, kOtherTeacher, kCallers };
const char* const kCallerNames[] = {"anonymous", "pupil of the class", "pupil of another class",
                                    "the class's teacher", "another teacher"};

struct TRow {
  const char* Method;
  const char* Path;     // {class} {task} {pupil} {sub} {code} {bob} are replaced
  const char* Body;     // "task" for a task upload
  const char* Allowed;  // one letter per caller: A P O T X (anonymous, pupil, other pupil, ...)
};

const TRow kTable[] = {
    {"GET", "/api/health", "", "APOTX"},
    {"GET", "/api/me", "", "POTX"},
    {"GET", "/api/join/{code}", "", "APOTX"},
    {"GET", "/api/classes", "", "TX"},
    {"POST", "/api/classes", R"({"name":"nova"})", "TX"},
    {"GET", "/api/classes/{class}", "", "T"},
    {"POST", "/api/classes/{class}/pupils", R"({"names":"Nový žiak"})", "T"},
    {"POST", "/api/classes/{class}/cards", R"({"pupils":[{bob}]})", "T"},
    {"GET", "/api/classes/{class}/tasks", "", "T"},
    {"PUT", "/api/classes/{class}/tasks/{task}", R"({"open":true})", "T"},
    {"GET", "/api/classes/{class}/progress", "", "T"},
    {"GET", "/api/classes/{class}/progress.csv", "", "T"},
    {"GET", "/api/classes/{class}/events", "", "T"},
    {"GET", "/api/tasks", "", "TX"},
    {"POST", "/api/tasks", "task", "TX"},
    {"GET", "/api/tasks/{task}", "", "T"},
    {"PUT", "/api/tasks/{task}/description", R"({"description":"Nový popis"})", "T"},
    {"PUT", "/api/tasks/{task}/files", "task", "T"},
    {"GET", "/api/pupils/{pupil}/submissions", "", "T"},
    {"GET", "/api/pupils/{pupil}/export", "", "T"},
    {"POST", "/api/pupils/{bob}/word", "", "T"},
    {"PUT", "/api/pupils/{bob}", R"({"name":"Bob"})", "T"},
    {"GET", "/api/my/tasks", "", "PO"},
    {"GET", "/api/my/tasks/{task}", "", "P"},
    {"POST", "/api/my/tasks/{task}/submissions", "KROK\r\n", "P"},
    {"GET", "/api/my/tasks/{task}/submissions", "", "P"},
    {"PUT", "/api/my/tasks/{task}/draft", "KROK\r\n", "P"},
    {"GET", "/api/my/tasks/{task}/draft", "", "P"},
    {"GET", "/api/submissions/{sub}", "", "PT"},
    {"DELETE", "/api/pupils/{bob}", "", "T"},
};

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at; (at = text.find(what)) != std::string::npos;)
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

TEST(Authorization, EveryEndpointByEveryCaller) {
  TClassWorld w;
  w.SetUp();
  if (HasFatalFailure()) return;
  THttpClient* callers[kCallers] = {w.Anonymous.get(), w.Ann.get(), w.Cyril.get(), w.Teacher.get(),
                                    w.OtherTeacher.get()};
  const std::string letters = "APOTX";
  const std::string task = TaskJson("01_k_stene");
  for (const TRow& row : kTable) {
    std::string path = row.Path;
    path = Replace(path, "{class}", w.ClassX);
    path = Replace(path, "{task}", w.TaskT);
    path = Replace(path, "{pupil}", w.AnnId);
    path = Replace(path, "{bob}", w.BobId);
    path = Replace(path, "{sub}", w.AnnSubmission);
    path = Replace(path, "{code}", w.CodeX);
    const std::string body =
        std::string(row.Body) == "task" ? task : Replace(row.Body, "{bob}", w.BobId);
    for (int c = 0; c < kCallers; ++c) {
      const bool allowed = std::string(row.Allowed).find(letters[c]) != std::string::npos;
      // Refusals first: a refused DELETE must not have removed what the allowed one removes.
      if (allowed) continue;
      const TReply r = callers[c]->Send(row.Method, path, body);
      EXPECT_TRUE(r.Status == 401 || r.Status == 403 || r.Status == 404)
          << row.Method << " " << row.Path << " by " << kCallerNames[c] << ": " << r.Status << " "
          << r.Body;
      // A refusal carries nothing of what it refuses (Ann's program, the pupils' words).
      EXPECT_EQ(r.Body.find("KYM"), std::string::npos);
      EXPECT_EQ(r.Body.find(w.AnnWord), std::string::npos);
    }
    for (int c = 0; c < kCallers; ++c) {
      const bool allowed = std::string(row.Allowed).find(letters[c]) != std::string::npos;
      if (!allowed) continue;
      const TReply r = callers[c]->Send(row.Method, path, body);
      // The events endpoint lets its teacher in and then asks for a WebSocket.
      const bool ok = (r.Status >= 200 && r.Status < 300) ||
                      (r.Status == 426 && std::string(row.Path).ends_with("/events"));
      EXPECT_TRUE(ok) << row.Method << " " << row.Path << " by " << kCallerNames[c] << ": "
                      << r.Status << " " << r.Body;
    }
  }
}
