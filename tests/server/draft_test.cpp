// Drafts: what a pupil types, saved as he works and read back on another computer. A draft
// replaces the one before and is no submission: no check, no try, no event; the grid shows
// at most that the task was opened.
#include <gtest/gtest.h>

#include "server/app/server_app.h"
#include "server/storage/pg_db.h"
#include "server/storage/sqlite_db.h"
#include "tests/server/class_world.h"
#include "tests/server/temp_postgres.h"

namespace {

class Drafts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = new TClassWorld;
    world_->SetUp();
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(world_->Server.Running()); }

  // A new pupil of class X, joined.
  std::pair<std::string, std::unique_ptr<THttpClient>> NewPupil(const std::string& name) {
    const TReply made =
        w.Teacher->Post("/api/classes/" + w.ClassX + "/pupils", R"({"names":")" + name + "\"}");
    auto pupil = w.Client();
    EXPECT_EQ(
        pupil->JoinPupil(w.CodeX, name, JsonItems(JsonField(made.Body, "pupils"), "word").at(0)),
        200);
    return {JsonItems(JsonField(made.Body, "pupils"), "id").at(0), std::move(pupil)};
  }

  // The pupil's square of task T in the grid, as its JSON text from "state" on.
  std::string Square(const std::string& pupil) {
    const std::string grid = w.Teacher->Get("/api/classes/" + w.ClassX + "/progress").Body;
    const std::string from = "\"pupilId\":" + pupil + ",\"taskId\":" + w.TaskT + ",";
    const auto at = grid.find(from);
    if (at == std::string::npos) return "not_opened";
    return grid.substr(at + from.size(), grid.find('}', at) - at - from.size());
  }

  static TClassWorld* world_;
  TClassWorld& w = *world_;
};

TClassWorld* Drafts::world_ = nullptr;

// Rows of the drafts table of one pupil, read from the database itself.
std::int64_t StoredDrafts(const TServerProcess& server, const std::string& pupil) {
  const std::string sql = "SELECT COUNT(*) FROM drafts WHERE pupil_id = " + pupil;
  if (ZubalTestOnPostgres()) return TPgConnection(server.Database()).Exec(sql.c_str()).Int(0, 0);
  TSqliteDb db(ZubalDatabaseFile(server.Data()).string());
  TSqliteStatement s(db, sql.c_str());
  s.Step();
  return s.Int(0);
}

}  // namespace

TEST_F(Drafts, ReplacedReadBackAndNeverASubmission) {
  auto [eva, pupil] = NewPupil("Eva");
  const std::string path = "/api/my/tasks/" + w.TaskT + "/draft";
  TReply r = pupil->Get(path);
  EXPECT_EQ(r.Status, 404);
  EXPECT_EQ(JsonField(r.Body, "error"), "no_draft");

  TEventClient events(w.Server.Port(), "/api/classes/" + w.ClassX + "/events", w.Teacher->Cookie);
  ASSERT_TRUE(events.Connected());
  r = pupil->Put(path, "KROK\r\n");
  ASSERT_EQ(r.Status, 200) << r.Body;
  const std::int64_t first = std::stoll(JsonField(r.Body, "saved"));
  // Code page 1250 as the page saves it: "č" is the byte E8.
  r = pupil->Put(path,
                 "VLAVO\r\n// \xe8"
                 "aj\r\n");
  ASSERT_EQ(r.Status, 200) << r.Body;
  const std::string saved = JsonField(r.Body, "saved");
  EXPECT_GE(std::stoll(saved), first);

  r = pupil->Get(path);
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(JsonField(r.Body, "program"), "VLAVO\r\n// čaj\r\n");
  EXPECT_EQ(JsonField(r.Body, "programBase64"), "VkxBVk8NCi8vIOhhag0K");
  EXPECT_EQ(JsonField(r.Body, "saved"), saved);
  // Each pupil has his own: Ann has saved none.
  EXPECT_EQ(w.Ann->Get(path).Status, 404);

  // Not handed in: no submission, no event; the square only shows the task opened.
  EXPECT_EQ(pupil->Get("/api/my/tasks/" + w.TaskT + "/submissions").Body, "[]");
  EXPECT_EQ(events.Next(300), "");
  const std::string square = Square(eva);
  EXPECT_TRUE(square.starts_with(R"("state":"working","tries":0,"opened":)" +
                                 std::to_string(first) + R"(,"lastSubmitted":0,)"))
      << square;
  // A square further on stays as it is (Ann handed in a solving program).
  ASSERT_EQ(WaitForVerdict(*w.Ann, w.AnnSubmission), "solved");
  const std::string ann = Square(w.AnnId);
  ASSERT_EQ(w.Ann->Put(path, "KROK\r\n").Status, 200);
  EXPECT_EQ(Square(w.AnnId), ann);

  // The teacher's export has it; deleting the pupil deletes it.
  const std::string exported = w.Teacher->Get("/api/pupils/" + eva + "/export").Body;
  EXPECT_NE(
      exported.find(R"("drafts":[{"taskId":)" + w.TaskT + R"(,"program":"VLAVO\r\n// čaj\r\n")"),
      std::string::npos)
      << exported;
  EXPECT_EQ(StoredDrafts(w.Server, eva), 1);
  EXPECT_EQ(w.Teacher->Delete("/api/pupils/" + eva).Status, 204);
  EXPECT_EQ(StoredDrafts(w.Server, eva), 0);
}

TEST_F(Drafts, RefusedOutsideAnOpenTaskOverItsLimitsAndTooOften) {
  auto [fero, pupil] = NewPupil("Fero");
  const std::string path = "/api/my/tasks/" + w.TaskT + "/draft";
  ASSERT_EQ(pupil->Put(path, "KROK\r\n").Status, 200);
  // A task of the teacher that is not open for the class.
  const std::string closed =
      JsonField(w.Teacher->Post("/api/tasks", TaskJson("01_k_stene")).Body, "id");
  ASSERT_EQ(
      w.Teacher->Put("/api/classes/" + w.ClassX + "/tasks/" + closed, R"({"open":false})").Status,
      200);
  struct TCase {
    std::string Path, Body;
    int Status;
    const char* Error;
  };
  const TCase cases[] = {
      {"/api/my/tasks/" + closed + "/draft", "KROK\r\n", 404, "no_task"},
      {path, std::string(64 * 1024 + 1, 'K'), 413, "program_too_large"},
      {path, std::string("KROK\0\r\n", 7), 400, "not_text"},
  };
  for (const TCase& c : cases) {
    const TReply r = pupil->Put(c.Path, c.Body);
    EXPECT_EQ(r.Status, c.Status) << c.Error;
    EXPECT_EQ(JsonField(r.Body, "error"), c.Error);
  }
  EXPECT_EQ(pupil->Get("/api/my/tasks/" + closed + "/draft").Status, 404);
  EXPECT_EQ(JsonField(pupil->Get(path).Body, "program"), "KROK\r\n");

  // A page that saves without pause is cut at 30 a minute; the last one stored stays.
  int stored = 1, refused = 0;
  for (int i = 0; i < 32; ++i) {
    const TReply r = pupil->Put(path, "VPRAVO " + std::to_string(i) + "\r\n");
    if (r.Status == 200) ++stored;
    if (r.Status == 429) ++refused;
  }
  EXPECT_EQ(stored, 30);
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(JsonField(pupil->Get(path).Body, "program"), "VPRAVO 28\r\n");
}
