// The pupils' secret words: the database keeps only their hashes (read from its tables
// here, on SQLite and on PostgreSQL), a word is shown only when it is new, a new word ends
// the old one, and a database from before hashing is hashed at start and keeps working.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "server/app/server_app.h"
#include "server/storage/pg_db.h"
#include "server/storage/postgres_migrations.h"
#include "server/storage/sqlite_db.h"
#include "server/storage/sqlite_migrations.h"
#include "tests/server/class_world.h"
#include "tests/server/temp_postgres.h"

namespace {

// SQL without parameters on the server's database, straight, as an old server or an
// intruder with a copy of the file would.
void ExecSql(const TServerProcess& server, const char* sql) {
  if (ZubalTestOnPostgres()) {
    TPgConnection(server.Database()).ExecScript(sql);
  } else {
    TSqliteDb(ZubalDatabaseFile(server.Data()).string()).Exec(sql);
  }
}

// Every pupil's name and what is stored in place of his word.
std::vector<std::pair<std::string, std::string>> StoredWords(const TServerProcess& server) {
  const char* const sql = "SELECT name, word_hash FROM pupils ORDER BY id";
  std::vector<std::pair<std::string, std::string>> out;
  if (ZubalTestOnPostgres()) {
    TPgConnection c(server.Database());
    const TPgResult r = c.Exec(sql);
    for (int i = 0; i < r.Rows(); ++i) out.emplace_back(r.Text(i, 0), r.Text(i, 1));
  } else {
    TSqliteDb db(ZubalDatabaseFile(server.Data()).string());
    TSqliteStatement s(db, sql);
    while (s.Step()) out.emplace_back(s.Text(0), s.Text(1));
  }
  return out;
}

// What the database keeps holds none of the words and is a hash each.
void ExpectNoClearWord(const TServerProcess& server, const std::vector<std::string>& words) {
  const auto stored = StoredWords(server);
  ASSERT_FALSE(stored.empty());
  for (const auto& [name, kept] : stored) {
    EXPECT_TRUE(kept.starts_with("$argon2id$")) << name << ": " << kept;
    for (const std::string& word : words) EXPECT_EQ(kept.find(word), std::string::npos) << name;
  }
}

}  // namespace

TEST(SecretWords, StoredAsHashesShownOnlyWhenNewAndRenewalEndsTheOldOne) {
  TClassWorld w;
  w.SetUp();
  if (HasFatalFailure()) return;
  ExpectNoClearWord(w.Server, {w.AnnWord, w.BobWord, w.CyrilWord});
  const TReply shown = w.Teacher->Get("/api/classes/" + w.ClassX);
  ASSERT_EQ(shown.Status, 200);
  EXPECT_EQ(shown.Body.find("\"word\""), std::string::npos) << shown.Body;
  EXPECT_EQ(shown.Body.find(w.BobWord), std::string::npos);
  const TReply exported = w.Teacher->Get("/api/pupils/" + w.AnnId + "/export");
  EXPECT_EQ(exported.Body.find("\"word\""), std::string::npos);

  // A new word for Bob: his session ends, the old word fails, the new one works.
  auto bob = w.Client();
  ASSERT_EQ(bob->JoinPupil(w.CodeX, "Bob", w.BobWord), 200);
  const TReply renewed = w.Teacher->Post("/api/pupils/" + w.BobId + "/word", "");
  ASSERT_EQ(renewed.Status, 200) << renewed.Body;
  const std::string pupil = JsonField(renewed.Body, "pupil");
  EXPECT_EQ(JsonField(pupil, "id"), w.BobId);
  EXPECT_EQ(JsonField(pupil, "name"), "Bob");
  const std::string word = JsonField(pupil, "word");
  EXPECT_NE(word, w.BobWord);
  EXPECT_EQ(bob->Get("/api/me").Status, 401);
  EXPECT_EQ(bob->JoinPupil(w.CodeX, "Bob", w.BobWord), 401);
  ASSERT_EQ(bob->JoinPupil(w.CodeX, "Bob", word), 200);
  // Ann, whose word did not change, is still in.
  EXPECT_EQ(w.Ann->Get("/api/me").Status, 200);

  // Cards for Bob: a new word again, printed with the code and the address to open.
  const TReply cards =
      w.Teacher->Post("/api/classes/" + w.ClassX + "/cards", "{\"pupils\":[" + w.BobId + "]}");
  ASSERT_EQ(cards.Status, 200) << cards.Body;
  EXPECT_EQ(cards.Headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_NE(cards.Body.find(w.CodeX), std::string::npos);
  EXPECT_NE(cards.Body.find("http://127.0.0.1:" + std::to_string(w.Server.Port()) + "/"),
            std::string::npos);
  EXPECT_EQ(cards.Body.find("Ann"), std::string::npos);  // only the pupils asked for
  const std::string mark = "<span class=\"word\">";
  const auto at = cards.Body.find(mark);
  ASSERT_NE(at, std::string::npos);
  const std::string printed = cards.Body.substr(
      at + mark.size(), cards.Body.find('<', at + mark.size()) - at - mark.size());
  EXPECT_NE(printed, word);
  EXPECT_EQ(bob->Get("/api/me").Status, 401);
  EXPECT_EQ(bob->JoinPupil(w.CodeX, "Bob", word), 401);
  EXPECT_EQ(bob->JoinPupil(w.CodeX, "Bob", printed), 200);
  ExpectNoClearWord(w.Server, {w.AnnWord, word, printed, w.CyrilWord});

  // Refusals: a pupil of another class, an empty choice, not a list; nobody's word changed.
  const std::string path = "/api/classes/" + w.ClassX + "/cards";
  EXPECT_EQ(w.Teacher->Post(path, "{\"pupils\":[" + w.CyrilId + "]}").Status, 404);
  EXPECT_EQ(JsonField(w.Teacher->Post(path, R"({"pupils":[]})").Body, "error"), "no_pupils");
  EXPECT_EQ(JsonField(w.Teacher->Post(path, R"({"pupils":"all"})").Body, "error"), "bad_field");
  EXPECT_EQ(bob->Get("/api/me").Status, 200);
  EXPECT_EQ(w.Teacher->Post("/api/pupils/" + w.CyrilId + "/word", "").Status, 404);
}

TEST(SecretWords, CardsForAWholeClassRenewEveryWord) {
  TClassWorld w;
  w.SetUp();
  if (HasFatalFailure()) return;
  const TReply cards = w.Teacher->Post("/api/classes/" + w.ClassX + "/cards", "{}");
  ASSERT_EQ(cards.Status, 200) << cards.Body;
  std::size_t count = 0;
  for (auto at = cards.Body.find("class=\"card\""); at != std::string::npos;
       at = cards.Body.find("class=\"card\"", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);  // Ann and Bob
  EXPECT_EQ(w.Ann->Get("/api/me").Status, 401);
  EXPECT_EQ(w.Client()->JoinPupil(w.CodeX, "Ann", w.AnnWord), 401);
  EXPECT_EQ(w.Cyril->Get("/api/me").Status, 200);  // another class
}

TEST(SecretWords, ADatabaseWithClearWordsIsHashedAtStartAndKeepsWorking) {
  TServerProcess server;
  // The database as the server before hashing left it: schema 1, words as typed.
  if (ZubalTestOnPostgres()) {
    TPgConnection c(server.Database());
    ZubalMigratePostgres(c, 1);
  } else {
    TSqliteDb db(ZubalDatabaseFile(server.Data()).string());
    ZubalMigrateSqlite(db, 1);
  }
  ExecSql(server,
          "INSERT INTO teachers(name, password_hash) VALUES('stary', 'x');"
          "INSERT INTO classes(teacher_id, name, join_code, created) VALUES(1, '5.A', 'ACDEFH', 1);"
          "INSERT INTO pupils(class_id, name, word, created) VALUES(1, 'Ema', 'lopta42', 1);"
          "INSERT INTO pupils(class_id, name, word, created) VALUES(1, 'Fero', 'kvet17', 1);");
  server.Start();
  ExpectNoClearWord(server, {"lopta42", "kvet17"});
  THttpClient ema(server.Port());
  EXPECT_EQ(ema.JoinPupil("ACDEFH", "Ema", "lopta42"), 200);
  EXPECT_EQ(ema.JoinPupil("ACDEFH", "Fero", "lopta42"), 401);
  EXPECT_EQ(ema.JoinPupil("ACDEFH", "Fero", "kvet17"), 200);
  // A restart finds nothing left to hash and changes nothing.
  const auto before = StoredWords(server);
  server.Stop();
  server.Start();
  EXPECT_EQ(StoredWords(server), before);
}
