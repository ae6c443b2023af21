// What an attacker or a broken client sends: every such request gets a clear status and a
// Slovak message, and nothing of it is stored.
#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <iterator>

#include "tests/server/class_world.h"

namespace {

// Shares one TClassWorld across the suite, since starting the server is slow; each test only
// checks that the server still runs.
class Hostile : public ::testing::Test {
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

  // Counts the pupil's submissions of task T by their ids, to show a refused request stored
  // nothing.
  std::size_t Submissions(THttpClient& pupil) {
    return JsonItems(pupil.Get("/api/my/tasks/" + w.TaskT + "/submissions").Body, "id").size();
  }

  static TClassWorld* world_;
  // Bound when each test object is built, which is after SetUpTestSuite has set world_.
  TClassWorld& w = *world_;
};

TClassWorld* Hostile::world_ = nullptr;

}  // namespace

TEST_F(Hostile, MalformedBodiesAreRefusedWithTheirReason) {
  struct TCase {
    const char* Name;
    std::string Body;
    int Status;
    const char* Error;
    const char* Message;
  };
  // Each case is posted as a new class; the 300 KB name makes the body itself too large, so it is
  // refused before any field is looked at.
  const TCase cases[] = {
      {"not JSON", "{\"name\": ", 400, "bad_json", "Telo požiadavky nie je platný JSON."},
      {"JSON but no object", "[1,2]", 400, "bad_json", "Telo požiadavky má byť objekt JSON."},
      {"bad UTF-8", "{\"name\":\"\xC3\x28\"}", 400, "bad_utf8",
       "Telo požiadavky nie je platný text UTF-8."},
      {"overlong UTF-8", "{\"name\":\"\xC0\xAF\"}", 400, "bad_utf8",
       "Telo požiadavky nie je platný text UTF-8."},
      {"missing field", "{}", 400, "missing_field", "Chýba pole name."},
      {"wrong type", "{\"name\":5}", 400, "bad_field", "Pole name má byť text."},
      {"control character", "{\"name\":\"a\\u0007b\"}", 400, "bad_name",
       "Meno triedy obsahuje riadiaci znak."},
      {"oversized", "{\"name\":\"" + std::string(300 * 1024, 'a') + "\"}", 413, "body_too_large",
       "Telo požiadavky je príliš veľké."},
  };
  // The class count before and after shows that no refused body created a class.
  const std::size_t before = JsonItems(w.Teacher->Get("/api/classes").Body, "id").size();
  for (const TCase& c : cases) {
    const TReply r = w.Teacher->Post("/api/classes", c.Body);
    EXPECT_EQ(r.Status, c.Status) << c.Name << ": " << r.Body;
    EXPECT_EQ(JsonField(r.Body, "error"), c.Error) << c.Name;
    EXPECT_EQ(JsonField(r.Body, "message"), c.Message) << c.Name;
  }
  EXPECT_EQ(JsonItems(w.Teacher->Get("/api/classes").Body, "id").size(), before);
}

TEST_F(Hostile, ProgramsThatAreNoProgramsAreNotStored) {
  const std::size_t before = Submissions(*w.Ann);
  const std::string path = "/api/my/tasks/" + w.TaskT + "/submissions";
  // The explicit length keeps the embedded NUL bytes, which a C string would cut off.
  TReply r = w.Ann->Post(path, std::string("\x7f"
                                           "ELF\x02\x01\x01\0\0\0",
                                           10));
  EXPECT_EQ(r.Status, 400);
  EXPECT_EQ(JsonField(r.Body, "message"),
            "Program nie je textový súbor (obsahuje riadiace znaky).");
  // 65537 bytes, one over 64 KiB.
  r = w.Ann->Post(path, std::string(64 * 1024 + 1, 'K'));
  EXPECT_EQ(r.Status, 413);
  EXPECT_EQ(JsonField(r.Body, "message"), "Program je väčší ako 64 KB.");
  EXPECT_EQ(Submissions(*w.Ann), before);
  // Exactly 64 KB is a program (one long word: a command defined nowhere).
  r = w.Ann->Post(path, std::string(64 * 1024, 'K'));
  EXPECT_EQ(r.Status, 201) << r.Body;
  // Waits the default 10 s for the verdict.
  EXPECT_EQ(WaitForVerdict(*w.Ann, JsonField(r.Body, "id")), "not_solved");
}

TEST_F(Hostile, TaskUploadBeyondItsLimitIsRefused) {
  // 9 MiB of data is over the request body limit, so the body is refused as a whole.
  const std::string huge =
      "{\"files\":[{\"name\":\"a.zul\",\"data\":\"" + std::string(9 * 1024 * 1024, 'A') + "\"}]}";
  const TReply r = w.Teacher->Post("/api/tasks", huge);
  EXPECT_EQ(r.Status, 413);
  EXPECT_EQ(JsonField(r.Body, "error"), "body_too_large");
  // Under the body limit, over the files' limit: the service's own answer.
  const std::string big =
      "{\"files\":[{\"name\":\"a.zul\",\"data\":\"" + std::string(6 * 1024 * 1024, 'A') + "\"}]}";
  const TReply r2 = w.Teacher->Post("/api/tasks", big);
  EXPECT_EQ(r2.Status, 413);
  EXPECT_EQ(JsonField(r2.Body, "message"), "Súbory úlohy majú spolu viac ako 4 MB.");
}

TEST_F(Hostile, ATaskPackageThatClaimsGigabytesIsRefusedUnread) {
  // A zip of a few hundred bytes whose room claims 3 GB (in its local header and in the
  // central directory): refused from the headers with the reader's message, nothing stored.
  const auto file = w.Server.Data() / "bomb.zulp";
  // The package is written into the server's data directory only as a place to build it; it is
  // sent as bytes below.
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  ASSERT_NE(zip, nullptr);
  const std::string zul = ExampleFile("01_k_stene.zul"), room = ExampleFile("01_k_stene1.zmm");
  for (const auto& [name, bytes] : {std::pair{"01_k_stene.zul", &zul}, std::pair{"a.zmm", &room}})
    zip_file_add(zip, name, zip_source_buffer(zip, bytes->data(), bytes->size(), 0), 0);
  ASSERT_EQ(zip_close(zip), 0);
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string claim("\x00\x00\x00\xc0", 4);  // 3 GB, little-endian
  // The entry's name appears once in its local header and once in the central directory; both size
  // fields are changed.
  for (std::size_t at = bytes.find("a.zmm"); at != std::string::npos;
       at = bytes.find("a.zmm", at + 1)) {
    // The name follows the fixed part of a header: 30 bytes locally, 46 in the directory.
    const bool central = at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0;
    // The uncompressed size sits at offset 22 of the 30-byte local header and at offset 24 of the
    // 46-byte central header, so 8 or 22 bytes before the name.
    bytes.replace(at - (central ? 46 - 24 : 30 - 22), 4, claim);
  }
  // The task count before and after shows that nothing of the package was stored.
  const std::size_t before = JsonItems(w.Teacher->Get("/api/tasks").Body, "id").size();
  const TReply r = w.Teacher->Post("/api/tasks", FilesJson({{"bomba.zulp", bytes}}));
  EXPECT_EQ(r.Status, 400);
  EXPECT_EQ(JsonField(r.Body, "error"), "bad_task");
  EXPECT_EQ(JsonField(r.Body, "message"),
            "Balík úlohy bomba.zulp: súbor a.zmm má po rozbalení viac ako 4 MB.");
  EXPECT_EQ(JsonItems(w.Teacher->Get("/api/tasks").Body, "id").size(), before);
}

TEST_F(Hostile, SubmissionFloodFromOnePupilIsCut) {
  // A client of its own keeps this session apart from w.Cyril's.
  auto cyril = w.Client();
  ASSERT_EQ(cyril->JoinPupil(w.CodeY, "Cyril", w.CyrilWord), 200);
  // Cyril's class gets a task of its own teacher.
  const TReply up = w.OtherTeacher->Post("/api/tasks", TaskJson("01_k_stene"));
  const std::string task = JsonField(up.Body, "id");
  ASSERT_EQ(
      w.OtherTeacher->Put("/api/classes/" + w.ClassY + "/tasks/" + task, R"({"open":true})").Status,
      200);
  int stored = 0, refused = 0;
  // Of 15 quick submissions the first 10 are stored and the last 5 get 429.
  for (int i = 0; i < 15; ++i) {
    const TReply r = cyril->Post("/api/my/tasks/" + task + "/submissions", "KROK\r\n");
    if (r.Status == 201) ++stored;
    if (r.Status == 429) {
      ++refused;
      EXPECT_EQ(JsonField(r.Body, "message"),
                "Odovzdávaš príliš často. Počkaj chvíľu a skús to znova.");
    }
  }
  EXPECT_EQ(stored, 10);
  EXPECT_EQ(refused, 5);
  EXPECT_EQ(JsonItems(cyril->Get("/api/my/tasks/" + task + "/submissions").Body, "id").size(), 10u);
}
