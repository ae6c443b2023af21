// The class server's answers as the class menu reads them: a hostile or broken server gets
// nothing past the reader (no file outside its folder, no wrong type taken for a value), and
// the address a pupil types becomes the API's base or nothing.
#include "workbench/class_answers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

#include "workbench/class_client.h"

namespace {

struct TAddressCase {
  const char* Typed;
  const char* Base;  // "" for refused
};

TEST(ClassAnswers, OnlyHttpAddressesBecomeTheApisBase) {
  const TAddressCase cases[] = {
      {"server:8080", "http://server:8080/api/"},
      {"  http://10.0.0.5:8080  ", "http://10.0.0.5:8080/api/"},
      {"https://skola.sk/zubal", "https://skola.sk/zubal/api/"},
      {"https://skola.sk/zubal/api/", "https://skola.sk/zubal/api/"},
      {"http://server:8080/?x=1#y", "http://server:8080/api/"},
      {"", ""},
      {"ftp://server/", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"http://", ""},
      {"http://ziak:heslo@server/", ""},
  };
  for (const TAddressCase& c : cases) {
    EXPECT_EQ(ClassApiBase(c.Typed).toString(), QString(c.Base)) << c.Typed;
  }
}

QJsonObject File(const QString& name, const QByteArray& data) {
  return {{"name", name}, {"data", QString::fromLatin1(data.toBase64())}};
}

QJsonObject GoodTask() {
  return {{"name", "K stene"},
          {"mainFile", "k_stene.zul"},
          {"files", QJsonArray{File("k_stene.zul", "[Uloha]\r\n"), File("a.zmm", "room")}}};
}

TEST(ClassAnswers, TaskFilesAreReadWithTheirBytes) {
  const auto task = ReadTaskFiles(QJsonDocument(GoodTask()));
  ASSERT_TRUE(task);
  EXPECT_EQ(task->MainFile, "k_stene.zul");
  ASSERT_EQ(task->Files.size(), 2u);
  EXPECT_EQ(task->Files[1].Name, "a.zmm");
  EXPECT_EQ(task->Files[1].Data, "room");
}

struct TTaskCase {
  const char* Name;
  std::function<void(QJsonObject&)> Spoil;
};

void SetFiles(QJsonObject& task, const QJsonArray& files) {
  task["files"] = files;
}

TEST(ClassAnswers, AHostileTaskIsRefusedWhole) {
  const QJsonObject zul = File("k_stene.zul", "x");
  const TTaskCase cases[] = {
      {"a folder above",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, File("../a.zmm", "x")});
       }},
      {"an absolute path",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, File("/tmp/a.zmm", "x")});
       }},
      {"a folder inside",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, File("sub/a.zmm", "x")});
       }},
      {"a backslash",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, File("..\\a.zmm", "x")});
       }},
      {"dot dot",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, File("..", "x")});
       }},
      {"a line break",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, File("a\n.zmm", "x")});
       }},
      {"a name too long",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, File(QString(101, 'a'), "x")});
       }},
      {"the same name twice",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, File("K_STENE.ZUL", "x")});
       }},
      {"no main file among them", [&](QJsonObject& t) { SetFiles(t, {File("a.zmm", "x")}); }},
      {"a main file that is no task",
       [&](QJsonObject& t) {
         t["mainFile"] = "a.zmm";
         SetFiles(t, {File("a.zmm", "x")});
       }},
      {"data not base64",
       [&](QJsonObject& t) {
         SetFiles(t, {QJsonObject{{"name", "k_stene.zul"}, {"data", "*?!"}}});
       }},
      {"data a number",
       [&](QJsonObject& t) {
         SetFiles(t, {QJsonObject{{"name", "k_stene.zul"}, {"data", 5}}});
       }},
      {"a name a number",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, QJsonObject{{"name", 7}, {"data", ""}}});
       }},
      {"files an object", [&](QJsonObject& t) { t["files"] = zul; }},
      {"a file a text",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, "a.zmm"});
       }},
      {"more than 64 files",
       [&](QJsonObject& t) {
         QJsonArray files{zul};
         for (int i = 0; i < 64; ++i) files.append(File(QString("r%1.zmm").arg(i), "x"));
         SetFiles(t, files);
       }},
      {"more than 4 MB",
       [&](QJsonObject& t) {
         SetFiles(t, {zul, File("a.zmm", QByteArray(3 << 20, 'a')),
                      File("b.zmm", QByteArray(2 << 20, 'b'))});
       }},
      {"no name", [](QJsonObject& t) { t.remove("name"); }},
  };
  for (const TTaskCase& c : cases) {
    QJsonObject task = GoodTask();
    c.Spoil(task);
    EXPECT_FALSE(ReadTaskFiles(QJsonDocument(task))) << c.Name;
  }
  EXPECT_FALSE(ReadTaskFiles(QJsonDocument(QJsonArray{GoodTask()})));
}

TEST(ClassAnswers, IdsAreWholePositiveExactNumbers) {
  const auto read = [](const QJsonValue& id) {
    return ReadSubmissions(
        QJsonDocument(QJsonArray{QJsonObject{{"id", id}, {"taskId", 3}, {"created", 5}}}));
  };
  ASSERT_TRUE(read(12));
  EXPECT_EQ(read(12)->front().Id, 12);
  EXPECT_FALSE(read(12)->front().Verdict);
  for (const QJsonValue& bad : {QJsonValue(0), QJsonValue(-4), QJsonValue(1.5), QJsonValue("12"),
                                QJsonValue(1e300), QJsonValue(QJsonValue::Null)}) {
    EXPECT_FALSE(read(bad)) << QJsonDocument(QJsonArray{bad}).toJson().toStdString();
  }
}

TEST(ClassAnswers, AVerdictMustHaveItsTypes) {
  const auto read = [](const QJsonValue& verdict) {
    return ReadSubmission(
        QJsonDocument(QJsonObject{{"id", 1}, {"taskId", 2}, {"created", 5}, {"verdict", verdict}}));
  };
  const QJsonObject good{{"status", "not_solved"},
                         {"roomsSolved", 1},
                         {"roomsTotal", 2},
                         {"firstMessage", "Narazil som na stenu."}};
  const auto s = read(good);
  ASSERT_TRUE(s && s->Verdict);
  EXPECT_EQ(VerdictLine(s->Verdict),
            "Server: nesplnená · miestnosti 1 z 2 · Narazil som na stenu.");
  EXPECT_EQ(VerdictLine(std::nullopt), "Server: kontroluje sa…");
  QJsonObject noRooms = good;
  noRooms["roomsTotal"] = "2";
  QJsonObject badMessage = good;
  badMessage["firstMessage"] = QJsonArray{1};
  EXPECT_FALSE(read(noRooms));
  EXPECT_FALSE(read(badMessage));
  EXPECT_FALSE(read("solved"));
}

TEST(ClassAnswers, OnlyAPupilsSessionIsTaken) {
  QJsonObject me{{"role", "pupil"}, {"id", 4}, {"classId", 2}, {"name", "Ema"}, {"csrf", "t"}};
  ASSERT_TRUE(ReadPupil(QJsonDocument(me)));
  me["role"] = "teacher";
  EXPECT_FALSE(ReadPupil(QJsonDocument(me)));
  EXPECT_FALSE(ReadJoinNames(QJsonDocument(QJsonObject{{"pupils", QJsonArray{"Ema", 3}}})));
}

TEST(ClassAnswers, ThePupilsOwnStateInATask) {
  const TClassVerdict solved{"solved", 2, 2, {}};
  const TClassVerdict failed{"not_solved", 1, 2, {}};
  const struct {
    std::vector<TClassSubmission> Newest;
    const char* State;
  } cases[] = {
      {{}, "neodovzdaná"},
      {{{2, 1, 0, std::nullopt}, {1, 1, 0, failed}}, "kontroluje sa"},
      {{{2, 1, 0, failed}}, "nesplnená (pokusov: 1)"},
      // Solved once stays solved, as in the teacher's grid.
      {{{3, 1, 0, failed}, {2, 1, 0, solved}, {1, 1, 0, failed}}, "splnená (pokusov: 3)"},
  };
  for (const auto& c : cases) EXPECT_EQ(OwnTaskState(c.Newest), QString(c.State));
}

}  // namespace
