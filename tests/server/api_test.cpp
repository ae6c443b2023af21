// The API's behaviours, each through the running server as a page would use it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tasks/task_package.h"
#include "tests/server/class_world.h"
#include "tests/server/temp_postgres.h"

namespace {

// Fixture for every Api test: one TClassWorld is built for the whole suite and kept, so each test
// runs against the same server and sees whatever classes, pupils, tasks and submissions the
// earlier tests left behind.
class Api : public ::testing::Test {
 protected:
  // Runs once before the first test's fixture is constructed, which is why the reference w below
  // can bind to world_ without finding it null.
  static void SetUpTestSuite() {
    world_ = new TClassWorld;
    world_->SetUp();
  }
  // Runs once after the last test; the pointer is reset so nothing can reach the deleted world.
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
  // is not up.
  void SetUp() override { ASSERT_TRUE(world_->Server.Running()); }

  static TClassWorld* world_;
  // Bound per test object; every test reaches the shared world through this short name.
  TClassWorld& w = *world_;
};

TClassWorld* Api::world_ = nullptr;

// Reads the machine-readable "error" code of a reply, as opposed to the Slovak "message" shown to
// people.
std::string Error(const TReply& r) {
  return JsonField(r.Body, "error");
}

}  // namespace

TEST_F(Api, TeacherLoginSessionAndLogout) {
  auto client = w.Client();
  EXPECT_EQ(client->LoginTeacher("ucitel", "zle-heslo"), 401);
  // LoginTeacher yields only a status, so the wrong login is sent again by hand to read the
  // message it carries.
  const TReply wrong = client->Post("/api/teacher/login", R"({"name":"ucitel","password":"x"})");
  EXPECT_EQ(JsonField(wrong.Body, "message"), "Nesprávne meno alebo heslo.");

  ASSERT_EQ(client->LoginTeacher("ucitel", "tajne-heslo-1"), 200);
  // Sent by hand for the same reason: the reply's headers are needed to inspect the session
  // cookie.
  const TReply login =
      client->Post("/api/teacher/login", R"({"name":"ucitel","password":"tajne-heslo-1"})");
  // The header is looked up under its lower-case name.
  const std::string cookie = login.Headers.at("set-cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  EXPECT_EQ(JsonField(client->Get("/api/me").Body, "role"), "teacher");

  EXPECT_EQ(client->Post("/api/logout", "").Status, 204);
  // After logout the old cookie opens neither the session query nor the class list.
  EXPECT_EQ(client->Get("/api/me").Status, 401);
  EXPECT_EQ(client->Get("/api/classes").Status, 401);
}

TEST_F(Api, ChangingRequestWithoutCsrfTokenIsRefusedAndStoresNothing) {
  // The class count before the attempt; comparing it afterwards proves the refused request stored
  // nothing.
  const std::size_t before = JsonItems(w.Teacher->Get("/api/classes").Body, "id").size();
  w.Teacher->SendCsrf = false;
  const TReply r = w.Teacher->Post("/api/classes", R"({"name":"bez tokenu"})");
  // Turned back on at once, because the Teacher client is shared with every later test.
  w.Teacher->SendCsrf = true;
  EXPECT_EQ(r.Status, 403);
  EXPECT_EQ(Error(r), "csrf");
  EXPECT_EQ(JsonItems(w.Teacher->Get("/api/classes").Body, "id").size(), before);
}

// Five classes in a row give several generated codes to check, not just one.
TEST_F(Api, ClassesHaveJoinCodesWithoutLookAlikes) {
  for (int i = 0; i < 5; ++i) {
    const TReply r = w.OtherTeacher->Post("/api/classes", R"({"name":"kód"})");
    ASSERT_EQ(r.Status, 201);
    const std::string code = JsonField(r.Body, "joinCode");
    EXPECT_EQ(code.size(), 6u);
    // find_first_of returns npos only when none of the listed characters occurs anywhere in the
    // code.
    EXPECT_EQ(code.find_first_of("0O1IL2Z5S8B6G"), std::string::npos) << code;
  }
  // A name of only spaces counts as no name and is refused.
  EXPECT_EQ(w.Teacher->Post("/api/classes", R"({"name":"   "})").Status, 400);
}

TEST_F(Api, PupilsFromAPastedListAllOrNone) {
  const TReply made = w.Teacher->Post("/api/classes", R"({"name":"zoznam"})");
  const std::string id = JsonField(made.Body, "id");
  TReply r = w.Teacher->Post("/api/classes/" + id + "/pupils",
                             R"({"names":"  Zuzana Malá \r\n\r\nÁron <b>Veľký</b>\n"})");
  ASSERT_EQ(r.Status, 201) << r.Body;
  EXPECT_EQ(JsonItems(JsonField(r.Body, "pupils"), "name"),
            (std::vector<std::string>{"Zuzana Malá", "Áron <b>Veľký</b>"}));
  for (const std::string& word : JsonItems(JsonField(r.Body, "pupils"), "word")) {
    // Sizes are counted in bytes, as std::string::size reports them.
    EXPECT_GE(word.size(), 4u);
    EXPECT_LE(word.size(), 12u);
  }
  // The pupils come back in list order, so item 0 is Zuzana.
  const std::string zuzana = JsonItems(JsonField(r.Body, "pupils"), "id").at(0);
  // A name already there, or twice in the list: nothing of the list is stored.
  r = w.Teacher->Post("/api/classes/" + id + "/pupils", R"({"names":"Eva\nZuzana Malá"})");
  EXPECT_EQ(r.Status, 409);
  EXPECT_NE(JsonField(r.Body, "message").find("Zuzana Malá"), std::string::npos);
  r = w.Teacher->Post("/api/classes/" + id + "/pupils", R"({"names":"Eva\nEva"})");
  EXPECT_EQ(r.Status, 409);
  // Neither refused list added anyone: the class still holds only its first two pupils.
  EXPECT_EQ(JsonItems(JsonField(w.Teacher->Get("/api/classes/" + id).Body, "pupils"), "id").size(),
            2u);
  // A pupil renamed: the new name is the one to join with; a name taken is refused.
  r = w.Teacher->Put("/api/pupils/" + zuzana, R"({"name":" Zuzana Veľká "})");
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(JsonField(JsonField(r.Body, "pupil"), "name"), "Zuzana Veľká");
  // Renaming onto another pupil's name of the same class is a conflict, just as in a pasted list.
  EXPECT_EQ(w.Teacher->Put("/api/pupils/" + zuzana, R"({"name":"Áron <b>Veľký</b>"})").Status, 409);
  EXPECT_EQ(w.Teacher->Put("/api/pupils/" + zuzana, R"({"name":""})").Status, 400);
  // The join page, open to anyone, already lists the pupil under the new name.
  EXPECT_NE(
      w.Anonymous->Get("/api/join/" + JsonField(made.Body, "joinCode")).Body.find("Zuzana Veľká"),
      std::string::npos);
  // The login cards escape what the teacher typed.
  const TReply cards = w.Teacher->Post("/api/classes/" + id + "/cards", "{}");
  EXPECT_EQ(cards.Headers.at("content-type"), "text/html; charset=utf-8");
  // The escaped form must appear and the raw tag must not, so the cards cannot inject markup.
  EXPECT_NE(cards.Body.find("Áron &lt;b&gt;Veľký&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(cards.Body.find("<b>Veľký"), std::string::npos);
}

TEST_F(Api, PupilJoinsWithCodeNameAndWord) {
  auto pupil = w.Client();
  // The join query lists the class's pupil names as JSON strings.
  const TReply names = pupil->Get("/api/join/" + w.CodeX);
  EXPECT_EQ(names.Status, 200);
  EXPECT_NE(names.Body.find("\"Bob\""), std::string::npos);
  // The page sends the code as typed, encoded: a space arrives as %20.
  const TReply spaced = pupil->Get("/api/join/" + w.CodeX.substr(0, 3) + "%20" + w.CodeX.substr(3));
  EXPECT_EQ(spaced.Status, 200) << spaced.Body;
  EXPECT_NE(spaced.Body.find("\"Bob\""), std::string::npos);
  // A lone %, a % with one hex digit, or non-hex digits after % make no valid code and end in 404.
  for (const std::string broken : {"%", "%2", "%zz"})
    EXPECT_EQ(pupil->Get("/api/join/" + w.CodeX + broken).Status, 404) << broken;
  // A right code and name with the wrong word is refused as unauthenticated.
  EXPECT_EQ(pupil->JoinPupil(w.CodeX, "Bob", "nie-to-slovo"), 401);
  // The code as a child types it: lower case, with a space.
  std::string typed = w.CodeX;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A space after the third character, as a child might type it.
  typed.insert(3, " ");
  ASSERT_EQ(pupil->JoinPupil(typed, "Bob", w.BobWord), 200);
  EXPECT_EQ(JsonField(pupil->Get("/api/me").Body, "name"), "Bob");
  // After joining, the pupil sees exactly one task, the world's TaskT.
  EXPECT_EQ(JsonItems(pupil->Get("/api/my/tasks").Body, "id"), std::vector<std::string>{w.TaskT});
}

TEST_F(Api, TaskUploadUsesTheTaskReaderAndItsMessages) {
  // TaskJson builds the upload from the example task of that name.
  const TReply ok = w.Teacher->Post("/api/tasks", TaskJson("03_schody"));
  ASSERT_EQ(ok.Status, 201) << ok.Body;
  EXPECT_EQ(JsonField(ok.Body, "name"), "Schody");
  // JsonField returns field text, so the room count is compared as the string "2".
  EXPECT_EQ(JsonField(ok.Body, "rooms"), "2");
  EXPECT_EQ(JsonField(ok.Body, "warnings"), "[]");
  // A usable task with something the teacher should know: the reader's warning, by file name.
  const TReply warned = w.Teacher->Post(
      "/api/tasks", TaskJson("01_k_stene", "", ExampleFile("01_k_stene.zul") + "Farba=modra\r\n"));
  ASSERT_EQ(warned.Status, 201) << warned.Body;
  EXPECT_NE(JsonField(warned.Body, "warnings").find("01_k_stene.zul"), std::string::npos)
      << warned.Body;
  // The warning refers to the file by the name it was uploaded under and contains no "upload-"
  // text.
  EXPECT_EQ(JsonField(warned.Body, "warnings").find("upload-"), std::string::npos) << warned.Body;

  // One refused upload: the expected error code and a fragment that the message must contain.
  struct TCase {
    const char* Name;
    std::string Json;
    const char* Error;
    const char* Message;  // a part of it
  };
  const TCase cases[] = {
      {"no [Uloha]", TaskJson("01_k_stene", "", "[Miestnost1]\r\nStart=01_k_stene1.zmm\r\n"),
       "bad_task", "Súbor úlohy 01_k_stene.zul: chýba časť [Uloha]."},
      {"bad MaxKrokov",
       TaskJson("01_k_stene", "",
                "[Uloha]\r\nNazov=X\r\nMaxKrokov=-5\r\n[Miestnost1]\r\nStart=01_k_stene1.zmm\r\n"
                "Ciel=01_k_stene1.ciel.zmm\r\n"),
       "bad_task", "MaxKrokov"},
      {"room outside the package",
       TaskJson("01_k_stene", "",
                "[Uloha]\r\nNazov=X\r\n[Miestnost1]\r\nStart=../../zubal.sqlite\r\n"
                "Ciel=01_k_stene1.ciel.zmm\r\n"),
       "bad_task", "vedie mimo priečinka úlohy"},
      {"no .zul", R"({"files":[{"name":"a.zmm","data":"AAAA"}]})", "no_zul", "chýba súbor úlohy"},
      {"a folder in a name", R"({"files":[{"name":"../a.zul","data":"AAAA"}]})", "bad_file_name",
       "nie je dovolený"},
      {"bad base64", R"({"files":[{"name":"a.zul","data":"***"}]})", "bad_base64", "base64"},
      {"no files", R"({"files":[]})", "no_files", "žiadny súbor"},
  };
  // Counted before the refused uploads so the final check shows that none of them created a task.
  const std::size_t before = JsonItems(w.Teacher->Get("/api/tasks").Body, "id").size();
  for (const TCase& c : cases) {
    const TReply r = w.Teacher->Post("/api/tasks", c.Json);
    EXPECT_EQ(r.Status, 400) << c.Name << ": " << r.Body;
    EXPECT_EQ(Error(r), c.Error) << c.Name;
    EXPECT_NE(JsonField(r.Body, "message").find(c.Message), std::string::npos)
        << c.Name << ": " << r.Body;
  }
  EXPECT_EQ(JsonItems(w.Teacher->Get("/api/tasks").Body, "id").size(), before);
}

TEST_F(Api, ATaskPackageIsKeptWholeAndChecksAsItsTaskFile) {
  const auto dir = w.Server.Data() / "package";
  std::filesystem::create_directories(dir);
  // Packs the example task file into a single package file inside the server's data folder.
  ZubalPackTask(std::filesystem::path(ZUBAL_EXAMPLES_DIR) / "ulohy" / "01_k_stene.zul",
                dir / "k_stene.zulp");
  std::ifstream in(dir / "k_stene.zulp", std::ios::binary);
  // Read in binary mode so the package bytes reach the upload unchanged.
  const std::string package((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TReply made = w.Teacher->Post("/api/tasks", FilesJson({{"k_stene.zulp", package}}));
  ASSERT_EQ(made.Status, 201) << made.Body;
  // The package itself becomes the task's main file.
  EXPECT_EQ(JsonField(made.Body, "mainFile"), "k_stene.zulp");
  EXPECT_EQ(JsonField(made.Body, "rooms"), "2");
  const std::string task = JsonField(made.Body, "id");
  // The task must be opened for ClassX before Ann, a pupil of that class, can submit to it.
  ASSERT_EQ(
      w.Teacher->Put("/api/classes/" + w.ClassX + "/tasks/" + task, R"({"open":true})").Status,
      200);
  const TReply sub = w.Ann->Post("/api/my/tasks/" + task + "/submissions", kSolvingProgram);
  ASSERT_EQ(sub.Status, 201) << sub.Body;
  // A solved verdict shows the package is checked exactly as its task file would be.
  EXPECT_EQ(WaitForVerdict(*w.Ann, JsonField(sub.Body, "id")), "solved");
  // A package comes alone.
  const TReply two =
      w.Teacher->Post("/api/tasks", FilesJson({{"k_stene.zulp", package}, {"navyse.zmm", "x"}}));
  // A package uploaded together with any other file is refused.
  EXPECT_EQ(JsonField(two.Body, "error"), "package_alone");
}

TEST_F(Api, SubmissionsAreCheckedAndTheGridFollows) {
  auto bob = w.Client();
  ASSERT_EQ(bob->JoinPupil(w.CodeX, "Bob", w.BobWord), 200);
  // The task is opened before the first submission.
  ASSERT_EQ(bob->Get("/api/my/tasks/" + w.TaskT).Status, 200);  // opened
  // A single KROK does not solve the task, so this submission fails.
  TReply r = bob->Post("/api/my/tasks/" + w.TaskT + "/submissions", "KROK\r\n");
  ASSERT_EQ(r.Status, 201) << r.Body;
  const std::string failing = JsonField(r.Body, "id");
  ASSERT_EQ(WaitForVerdict(*bob, failing), "not_solved");
  const TReply detail = bob->Get("/api/submissions/" + failing);
  // The verdict names the first place where the result differs from the goal.
  EXPECT_EQ(JsonField(JsonField(detail.Body, "verdict"), "firstDifference"),
            "Miestnosť 1: Štvorec (1, 5): chýba značka.");
  // The stored program keeps its CRLF line ending exactly as sent.
  EXPECT_EQ(JsonField(detail.Body, "program"), "KROK\r\n");

  const TReply grid = w.Teacher->Get("/api/classes/" + w.ClassX + "/progress");
  ASSERT_EQ(grid.Status, 200);
  // Matched as an exact substring, so it depends on the key order and the absence of spaces in the
  // grid's JSON.
  EXPECT_NE(grid.Body.find("\"pupilId\":" + w.BobId + ",\"taskId\":" + w.TaskT +
                           ",\"state\":\"failed\",\"tries\":1"),
            std::string::npos)
      << grid.Body;

  r = bob->Post("/api/my/tasks/" + w.TaskT + "/submissions", kSolvingProgram);
  ASSERT_EQ(WaitForVerdict(*bob, JsonField(r.Body, "id")), "solved");
  // Solved stays solved after a later failing try.
  r = bob->Post("/api/my/tasks/" + w.TaskT + "/submissions", "VLAVO\r\n");
  ASSERT_EQ(WaitForVerdict(*bob, JsonField(r.Body, "id")), "not_solved");
  EXPECT_NE(w.Teacher->Get("/api/classes/" + w.ClassX + "/progress")
                .Body.find("\"pupilId\":" + w.BobId + ",\"taskId\":" + w.TaskT +
                           ",\"state\":\"solved\",\"tries\":3"),
            std::string::npos);
  EXPECT_EQ(JsonItems(bob->Get("/api/my/tasks/" + w.TaskT + "/submissions").Body, "id").size(), 3u);
}

TEST_F(Api, CsvHasBomAndSlovakOrder) {
  const TReply made = w.Teacher->Post("/api/classes", R"({"name":"abeceda"})");
  const std::string id = JsonField(made.Body, "id");
  // The custom raw-string delimiter is needed because the text contains )" which would end a plain
  // R"( literal.
  ASSERT_EQ(w.Teacher
                ->Post("/api/classes/" + id + "/pupils",
                       R"j({"names":"Čermák\nChudý\nHrubý\nCyprián\nŠimon\nSova\n=SUM(A1)"})j")
                .Status,
            201);
  const TReply csv = w.Teacher->Get("/api/classes/" + id + "/progress.csv");
  ASSERT_EQ(csv.Status, 200);
  // The three bytes are the UTF-8 byte order mark, placed before the header row.
  EXPECT_EQ(csv.Body.substr(0, 3), "\xEF\xBB\xBF");
  std::vector<std::string> names;
  // Skips the BOM and the header row; each later CRLF-separated row must be nothing but a pupil's
  // name.
  std::size_t at = csv.Body.find("\r\n") + 2;
  while (at < csv.Body.size()) {
    const std::size_t end = csv.Body.find("\r\n", at);
    names.push_back(csv.Body.substr(at, end - at));
    at = end + 2;
  }
  // A name like a formula is made text; punctuation sorts before the letters.
  EXPECT_EQ(names, (std::vector<std::string>{"'=SUM(A1)", "Cyprián", "Čermák", "Hrubý", "Chudý",
                                             "Sova", "Šimon"}));
}

TEST_F(Api, DeadlineAndClosedTaskRefuseSubmissions) {
  const TReply up = w.Teacher->Post("/api/tasks", TaskJson("02_obvod"));
  const std::string task = JsonField(up.Body, "id");
  // A deadline of 1000 lies in the past, so an open task still refuses submissions.
  ASSERT_EQ(
      w.Teacher
          ->Put("/api/classes/" + w.ClassX + "/tasks/" + task, R"({"open":true,"deadline":1000})")
          .Status,
      200);
  TReply r = w.Ann->Post("/api/my/tasks/" + task + "/submissions", "KROK\r\n");
  EXPECT_EQ(r.Status, 409);
  EXPECT_EQ(JsonField(r.Body, "message"), "Termín odovzdania už uplynul.");
  ASSERT_EQ(
      w.Teacher->Put("/api/classes/" + w.ClassX + "/tasks/" + task, R"({"open":false})").Status,
      200);
  // Once closed the task disappears from the pupil's view.
  EXPECT_EQ(w.Ann->Get("/api/my/tasks/" + task).Status, 404);
  r = w.Ann->Post("/api/my/tasks/" + task + "/submissions", "KROK\r\n");
  EXPECT_EQ(r.Status, 409);
  // A closed task gives its own message, distinct from the deadline's.
  EXPECT_EQ(JsonField(r.Body, "message"), "Úloha je zatvorená.");
}

TEST_F(Api, NewTaskFilesRecheckEverySubmission) {
  const TReply up = w.Teacher->Post("/api/tasks", TaskJson("01_k_stene"));
  const std::string task = JsonField(up.Body, "id");
  w.Teacher->Put("/api/classes/" + w.ClassX + "/tasks/" + task, R"({"open":true})");
  auto pupil = w.Client();
  ASSERT_EQ(pupil->JoinPupil(w.CodeX, "Bob", w.BobWord), 200);
  const TReply r = pupil->Post("/api/my/tasks/" + task + "/submissions", kSolvingProgram);
  const std::string sub = JsonField(r.Body, "id");
  ASSERT_EQ(WaitForVerdict(*pupil, sub), "solved");
  // The same task now wants the robot to face north at the end: the program no longer solves it.
  const std::string zul = ExampleFile("01_k_stene.zul") + "SmerCiel=SEVER\r\nSmer=1\r\n";
  const TReply changed =
      w.Teacher->Put("/api/tasks/" + task + "/files", TaskJson("01_k_stene", "", zul));
  ASSERT_EQ(changed.Status, 200) << changed.Body;
  // Replacing the files raises the task's version from 1 to 2.
  EXPECT_EQ(JsonField(changed.Body, "version"), "2");
  // Polls for up to ten seconds; if no verdict for version 2 appears, status stays empty and the
  // check below fails.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string status;
  while (std::chrono::steady_clock::now() < until) {
    const std::string verdict = JsonField(pupil->Get("/api/submissions/" + sub).Body, "verdict");
    // A verdict still carrying the old version is passed over; only the recheck against version 2
    // counts.
    if (JsonField(verdict, "taskVersion") == "2") {
      status = JsonField(verdict, "status");
      break;
    }
  }
  EXPECT_EQ(status, "not_solved");
}

TEST_F(Api, TeacherExportsAndDeletesAPupil) {
  const TReply made =
      w.Teacher->Post("/api/classes/" + w.ClassX + "/pupils", R"({"names":"Dana"})");
  // Dana is the only name in this list, so item 0 holds her id and her word.
  const std::string dana = JsonItems(JsonField(made.Body, "pupils"), "id").at(0);
  const std::string word = JsonItems(JsonField(made.Body, "pupils"), "word").at(0);
  auto pupil = w.Client();
  ASSERT_EQ(pupil->JoinPupil(w.CodeX, "Dana", word), 200);
  const TReply sub = pupil->Post("/api/my/tasks/" + w.TaskT + "/submissions", "OZNAC\r\n");
  ASSERT_EQ(sub.Status, 201);
  // The verdict itself is not checked; waiting only ensures the check finished before export and
  // deletion.
  WaitForVerdict(*pupil, JsonField(sub.Body, "id"));

  const TReply exported = w.Teacher->Get("/api/pupils/" + dana + "/export");
  ASSERT_EQ(exported.Status, 200);
  // In the exported JSON the program's CRLF appears as the escapes \r\n.
  EXPECT_NE(exported.Body.find("\"program\":\"OZNAC\\r\\n\""), std::string::npos);
  EXPECT_NE(exported.Body.find("\"name\":\"Dana\""), std::string::npos);

  EXPECT_EQ(w.Teacher->Delete("/api/pupils/" + dana).Status, 204);
  EXPECT_EQ(pupil->Get("/api/me").Status, 401);  // his session went with him
  // Deleting a pupil removes her submissions as well, even for the teacher.
  EXPECT_EQ(w.Teacher->Get("/api/submissions/" + JsonField(sub.Body, "id")).Status, 404);
  EXPECT_EQ(w.Teacher->Get("/api/classes/" + w.ClassX + "/progress")
                .Body.find("\"pupilId\":" + dana + ","),
            std::string::npos);
  // Her old word no longer lets anyone join under her name.
  EXPECT_EQ(pupil->JoinPupil(w.CodeX, "Dana", word), 401);
}

TEST_F(Api, TeacherGetsSubmissionsAndVerdictsLive) {
  TEventClient events(w.Server.Port(), "/api/classes/" + w.ClassX + "/events", w.Teacher->Cookie);
  ASSERT_TRUE(events.Connected());
  // A teacher of another class cannot open this class's event stream.
  TEventClient refused(w.Server.Port(), "/api/classes/" + w.ClassX + "/events",
                       w.OtherTeacher->Cookie);
  EXPECT_FALSE(refused.Connected());
  const TReply r = w.Ann->Post("/api/my/tasks/" + w.TaskT + "/submissions", kSolvingProgram);
  ASSERT_EQ(r.Status, 201);
  const std::string id = JsonField(r.Body, "id");
  // A worker may finish the check before the submission's own event leaves, so the two
  // events are taken in either order. On PostgreSQL an event of the suite's set-up may still
  // be on its way through the database's notifications: others are passed over.
  std::map<std::string, std::string> byKind;
  // At most four events are read, stopping once both kinds for this submission are in; events of
  // other submissions are ignored.
  for (int i = 0; i < 4 && byKind.size() < 2; ++i) {
    const std::string event = events.Next(5000);
    if (JsonField(event, "submissionId") == id) byKind[JsonField(event, "kind")] = event;
  }
  // Exactly one of each kind must have arrived for this submission.
  ASSERT_EQ(byKind.count("submission"), 1u);
  ASSERT_EQ(byKind.count("verdict"), 1u);
  EXPECT_EQ(JsonField(byKind["verdict"], "status"), "solved");
}

TEST_F(Api, HealthAndTheWebPage) {
  const TReply health = w.Anonymous->Get("/api/health");
  EXPECT_EQ(health.Status, 200);
  EXPECT_EQ(JsonField(health.Body, "status"), "ok");
  std::filesystem::create_directories(w.Server.Data() / "web");
  // A page written into the data folder's web directory is what the server serves at "/".
  std::ofstream(w.Server.Data() / "web" / "index.html") << "<!DOCTYPE html><title>Zubal</title>";
  const TReply page = w.Anonymous->Get("/");
  EXPECT_EQ(page.Status, 200);
  EXPECT_EQ(page.Headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_NE(page.Body.find("Zubal"), std::string::npos);
  // Nothing outside the web folder, however the path is spelled.
  for (const char* path : {"/../zubal.sqlite", "/%2e%2e/zubal.sqlite", "/web/../../zubal.sqlite"}) {
    EXPECT_EQ(w.Anonymous->Get(path).Status, 404) << path;
  }
  // An unknown API path gets 404 rather than the web page.
  EXPECT_EQ(w.Anonymous->Get("/api/nothing").Status, 404);
}

TEST_F(Api, BackupWhileRunningRestoresIntoANewDataFolder) {
  if (ZubalTestOnPostgres()) GTEST_SKIP() << "PostgreSQL is backed up with pg_dump";
  const std::filesystem::path copy = w.Server.Data() / "zaloha.sqlite";
  std::string output;
  // The backup is taken while the shared server is still running.
  ASSERT_EQ(w.Server.RunCommand({"backup", copy.string()}, &output), 0) << output;
  TServerProcess restored;
  // Restore runs before the new instance starts, so it starts on the restored data.
  ASSERT_EQ(restored.RunCommand({"restore", copy.string()}, &output), 0) << output;
  restored.Start();
  THttpClient teacher(restored.Port());
  // The teacher's password and Ann's submission from the suite's set-up came across in the copy.
  ASSERT_EQ(teacher.LoginTeacher("ucitel", "tajne-heslo-1"), 200);
  const TReply r = teacher.Get("/api/submissions/" + w.AnnSubmission);
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(JsonField(r.Body, "program"), kSolvingProgram);
  // Not a database: refused, and the data folder's database stays as it was.
  std::ofstream(restored.Data() / "junk.sqlite") << "not a database";
  // A file that is not a database makes restore exit with a non-zero status.
  EXPECT_NE(restored.RunCommand({"restore", (restored.Data() / "junk.sqlite").string()}), 0);
  // The restored instance keeps serving its data after the refused restore.
  EXPECT_EQ(teacher.Get("/api/submissions/" + w.AnnSubmission).Status, 200);
}

// Needs no shared world: each mode is refused with exit status 2 before any server starts.
TEST(CommandLine, WorkersOffAndWorkerOnlyNeedARegionsDatabase) {
  if (ZubalTestOnPostgres()) GTEST_SKIP() << "the refusals are the embedded database's";
  // On the embedded database nothing else would ever check what this instance takes in.
  TServerProcess server;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--worker-only"}, std::vector<std::string>{"--workers", "0"}}) {
    std::string output;
    EXPECT_EQ(server.RunCommand(args, &output), 2) << args[0];
  }
}
