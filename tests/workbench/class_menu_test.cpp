// The class menu against a real zubal-server: a teacher makes a class, a pupil and a task
// through the API; the pupil joins from the window's menu, lists the class's tasks, opens
// one, and F10 checks it here and hands it in, with the server's verdict shown beside the
// local one. What is typed goes to the server as a draft, and the newer of a computer's file
// and the draft comes back on opening. The failing paths: a wrong word, and a server gone
// while a program is handed in (it waits on disk and goes when the server is back).
//
// Under a display (scripts/screenshot-class.sh runs this under Xvfb) with
// ZUBAL_SCREENSHOTS=FOLDER, the join form, the task list and the verdict are photographed
// there.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "tasks/task_file.h"
#include "tasks/task_package.h"
#include "tests/workbench/class_server_fixture.h"
#include "tests/workbench/form_fixture.h"
#include "workbench/class_client.h"
#include "workbench/class_controller.h"
#include "workbench/class_dialogs.h"
#include "workbench/command_table.h"
#include "workbench/settings_file.h"
#include "workbench/task_controller.h"

namespace {

const QString kExamples =
    QDir::cleanPath(QStringLiteral(ZUBAL_TEST_DATA_DIR "/../../../examples/ulohy")) + "/";
const char* const kTaskFiles[] = {"01_k_stene.zul", "01_k_stene1.zmm", "01_k_stene1.ciel.zmm",
                                  "01_k_stene2.zmm", "01_k_stene2.ciel.zmm"};
const QString kRight = "KYM NIE JE STENA ROB\n  KROK\n*KYM\nOZNAC\n";
const QString kLearntByHeart = "KROK\nKROK\nKROK\nKROK\nOZNAC\n";
constexpr int kVerdictMs = 15000;

// The real run state, so a check counts as a running program.
class TClassForm : public TTestForm {
 public:
  explicit TClassForm(TScriptedDialogs* dialogs, const QString& appDir)
      : TTestForm(dialogs, appDir) {}

 protected:
  bool ProgramRunning() const override { return TForm1::ProgramRunning(); }
};

QStringList Texts(const QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under folder holding needle.
QStringList FilesHolding(const QString& folder, const QByteArray& needle) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (ReadAll(path).contains(needle)) found << path;
  }
  return found;
}

class DesktopClass : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef ZUBAL_SERVER_EXE
    GTEST_SKIP() << "built without zubal-server";
#endif
    ASSERT_TRUE(Server.Start());
    Teacher = std::make_unique<TTestTeacher>(Server.Address());
    ASSERT_TRUE(Teacher->LogIn());
    const QJsonObject created =
        Teacher->Call("POST", "classes", QJsonDocument(QJsonObject{{"name", "5.A"}})).object();
    ClassId = created.value("id").toInteger();
    Code = created.value("joinCode").toString();
    const QJsonArray pupils =
        Teacher
            ->Call("POST", QString("classes/%1/pupils").arg(ClassId),
                   QJsonDocument(QJsonObject{{"names", "Anna Nová\nBoris Malý"}}))
            .object()
            .value("pupils")
            .toArray();
    ASSERT_EQ(pupils.size(), 2);
    PupilId = pupils[0].toObject().value("id").toInteger();
    Word = pupils[0].toObject().value("word").toString();
    QStringList files;
    for (const char* name : kTaskFiles) files << kExamples + name;
    TaskId = UploadTask(files);
    ASSERT_GT(TaskId, 0);

    NewComputer(Folder.path());
  }

  // Uploads a task's files and opens it for the class with a deadline in a week; its id.
  qint64 UploadTask(const QStringList& paths) {
    QJsonArray files;
    for (const QString& path : paths) {
      files.append(QJsonObject{{"name", QFileInfo(path).fileName()},
                               {"data", QString::fromLatin1(ReadAll(path).toBase64())}});
    }
    const qint64 id = Teacher->Call("POST", "tasks", QJsonDocument(QJsonObject{{"files", files}}))
                          .object()
                          .value("id")
                          .toInteger();
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 7 * 24 * 3600 * 1000LL;
    int status = 0;
    Teacher->Call("PUT", QString("classes/%1/tasks/%2").arg(ClassId).arg(id),
                  QJsonDocument(QJsonObject{{"open", true}, {"deadline", deadline}}), &status);
    EXPECT_EQ(status, 200);
    return id;
  }

  // A window as on another computer when folder is another one: class work kept apart.
  void NewComputer(const QString& folder) {
    if (Form) Form->Editor()->setModified(false);
    Form.reset();
    Dialogs = new TScriptedDialogs;
    Form = std::make_unique<TClassForm>(Dialogs, AppDir.Path());
    Form->resize(1100, 700);
    Form->show();
    Class = Form->ClassController();
    Class->SetFolder(folder);
    Class->Client()->SetTimeout(3000);
    Class->SetDraftDelay(100);
  }

  // The pupil's drafts as the server keeps them: task id to program.
  QMap<qint64, QByteArray> Drafts() {
    QMap<qint64, QByteArray> drafts;
    const QJsonArray list = Teacher->Call("GET", QString("pupils/%1/export").arg(PupilId), {})
                                .object()["drafts"]
                                .toArray();
    for (const QJsonValue& d : list) {
      drafts[d["taskId"].toInteger()] =
          QByteArray::fromBase64(d["programBase64"].toString().toLatin1());
    }
    return drafts;
  }
  void TearDown() override {
    if (Form) Form->Editor()->setModified(false);
  }

  QAction* Command(TCommandId id) const {
    return Form->CommandAction(id);
  }

  // The join form up to its second step: the class's names shown.
  TJoinClassDlg* AskNames() {
    Command(TCommandId::JoinClass)->trigger();
    TJoinClassDlg* dialog = Class->JoinDialog();
    EXPECT_TRUE(dialog && dialog->isVisible());
    if (!dialog) return nullptr;
    // Typed without http:// and in small letters with a space: both are taken.
    dialog->Server()->setText(QString("127.0.0.1:%1").arg(Server.Port()));
    dialog->Code()->setText(Code.left(3).toLower() + " " + Code.mid(3).toLower());
    QTest::mouseClick(dialog->NextButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->NamesShown(); }, 5000))
        << dialog->Status()->text().toStdString();
    return dialog;
  }

  void JoinWith(TJoinClassDlg* dialog, const QString& word, const QString& photo = {}) {
    const auto anna = dialog->Names()->findItems("Anna Nová", Qt::MatchExactly);
    ASSERT_EQ(anna.size(), 1);
    dialog->Names()->setCurrentItem(anna[0]);
    dialog->Word()->setText(word);
    if (!photo.isEmpty()) Photograph(photo);
    QTest::mouseClick(dialog->JoinButton(), Qt::LeftButton);
  }

  TClassTasksDlg* WaitForTasks() {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Class->TasksDialog() && Class->TasksDialog()->isVisible(); }, 5000));
    return Class->TasksDialog();
  }

  // Opens the task of that id from the list (the first one without).
  void OpenFirstTask(qint64 id = 0) {
    TClassTasksDlg* tasks = WaitForTasks();
    ASSERT_TRUE(tasks);
    for (int i = 0; id && i < tasks->List()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = tasks->List()->topLevelItem(i);
      if (row->data(0, Qt::UserRole).toLongLong() == id) tasks->List()->setCurrentItem(row);
    }
    QTest::mouseClick(tasks->OpenButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Class->TaskActive(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ProgramFileName().endsWith(".zpp"); }, 5000));
  }

  // Writes a program and presses F10: the local check runs at once.
  void HandIn(const QString& program) {
    Form->Editor()->setText(program);
    Form->TaskController()->CheckAction()->trigger();
  }

  void Photograph(const QString& name) {
    const QString folder = qEnvironmentVariable("ZUBAL_SCREENSHOTS");
    if (folder.isEmpty() || QGuiApplication::platformName() == "offscreen") return;
    QTest::qWait(300);  // the dialog painted
    QGuiApplication::primaryScreen()->grabWindow(0).copy(0, 0, 1100, 700).save(folder + "/" + name);
  }

  TTestClassServer Server;
  std::unique_ptr<TTestTeacher> Teacher;
  qint64 ClassId = 0, PupilId = 0, TaskId = 0;
  QString Code, Word;
  TTestAppDir AppDir;
  QTemporaryDir Folder;
  TScriptedDialogs* Dialogs = nullptr;
  std::unique_ptr<TClassForm> Form;
  TClassController* Class = nullptr;
};

TEST_F(DesktopClass, JoinOpenAndHandInShowsTheServersVerdictBesideTheLocalOne) {
  // Nothing of a class before joining.
  EXPECT_TRUE(Command(TCommandId::JoinClass)->isEnabled());
  EXPECT_FALSE(Command(TCommandId::ClassTasks)->isEnabled());
  EXPECT_FALSE(Command(TCommandId::HandIn)->isEnabled());
  EXPECT_FALSE(Command(TCommandId::LeaveClass)->isEnabled());

  TJoinClassDlg* join = AskNames();
  ASSERT_TRUE(join && join->NamesShown());
  EXPECT_EQ(Texts(join->Names()), QStringList({"Anna Nová", "Boris Malý"}));
  JoinWith(join, Word, "desktop-class-join.png");

  // Joined: the list of the class's open tasks comes by itself, with the deadline.
  TClassTasksDlg* tasks = WaitForTasks();
  ASSERT_TRUE(tasks);
  EXPECT_FALSE(join->isVisible());
  EXPECT_TRUE(Class->Joined());
  ASSERT_EQ(tasks->List()->topLevelItemCount(), 1);
  QTreeWidgetItem* row = tasks->List()->topLevelItem(0);
  EXPECT_EQ(row->text(0), "K stene");
  EXPECT_EQ(row->text(1), "neodovzdaná");
  EXPECT_FALSE(row->text(2).isEmpty());
  EXPECT_TRUE(Command(TCommandId::ClassTasks)->isEnabled());
  EXPECT_TRUE(Command(TCommandId::LeaveClass)->isEnabled());
  EXPECT_FALSE(Command(TCommandId::HandIn)->isEnabled());

  // Opened into the task menu from its own folder, with an empty program of its own.
  OpenFirstTask();
  EXPECT_TRUE(Command(TCommandId::HandIn)->isEnabled());
  EXPECT_TRUE(Form->ProgramFileName().startsWith(Folder.path()));
  EXPECT_TRUE(Form->Editor()->text().isEmpty());
  EXPECT_TRUE(Class->Line()->isVisible());
  EXPECT_TRUE(Class->Line()->text().contains("F10"));

  // A program learnt by heart: both checks say it fails.
  HandIn(kLearntByHeart);
  EXPECT_FALSE(Texts(Form->ListBox1()).contains("Výborne! Úloha je splnená."));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Class->Line()->text().startsWith("Server: "); }, kVerdictMs))
      << Class->Line()->text().toStdString();
  EXPECT_TRUE(Class->Line()->text().startsWith("Server: nesplnená · miestnosti "))
      << Class->Line()->text().toStdString();

  // The right one: "Výborne" here, "splnená" from the server, in the messages one after the other.
  HandIn(kRight);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Class->Line()->text() == "Server: splnená · miestnosti 2 z 2"; }, kVerdictMs))
      << Class->Line()->text().toStdString();
  const QStringList messages = Texts(Form->ListBox1());
  ASSERT_TRUE(messages.contains("Výborne! Úloha je splnená.")) << messages.join('|').toStdString();
  EXPECT_EQ(messages.last(), "Server: splnená · miestnosti 2 z 2");
  Photograph("desktop-class-verdict.png");

  // Handed in as saved: the server holds the bytes of the program's file.
  const QByteArray saved = ReadAll(Form->ProgramFileName());
  EXPECT_EQ(saved, QByteArray("KYM NIE JE STENA ROB\r\n  KROK\r\n*KYM\r\nOZNAC\r\n\r\n"));
  const QJsonArray handed =
      Teacher->Call("GET", QString("pupils/%1/submissions?task=%2").arg(PupilId).arg(TaskId), {})
          .array();
  ASSERT_EQ(handed.size(), 2);
  const QJsonObject last =
      Teacher
          ->Call("GET", QString("submissions/%1").arg(handed[0].toObject().value("id").toInteger()),
                 {})
          .object();
  EXPECT_EQ(QByteArray::fromBase64(last.value("programBase64").toString().toLatin1()), saved);

  // The list shows the pupil's own state now.
  Command(TCommandId::ClassTasks)->trigger();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return tasks->isVisible() && tasks->List()->topLevelItemCount() == 1; }, 5000));
  EXPECT_EQ(tasks->List()->topLevelItem(0)->text(1), "splnená (pokusov: 2)");
  Photograph("desktop-class-tasks.png");
  tasks->reject();

  // Only the address, the code and the name are remembered; the session's token nowhere.
  const QByteArray csrf = Class->Client()->Csrf().toUtf8();
  ASSERT_FALSE(csrf.isEmpty());
  Form->Editor()->setModified(false);
  Form.reset();
  const QString ini = QString::fromLatin1(ReadAll(AppDir.File("zubal.ini")));
  EXPECT_TRUE(ini.contains(QString("Server=127.0.0.1:%1").arg(Server.Port()))) << ini.toStdString();
  EXPECT_TRUE(ini.contains("Kod=" + Code)) << ini.toStdString();
  EXPECT_TRUE(FilesHolding(AppDir.Path(), csrf).isEmpty());
  EXPECT_TRUE(FilesHolding(Folder.path(), csrf).isEmpty());
  EXPECT_TRUE(FilesHolding(AppDir.Path(), Word.toUtf8()).isEmpty());
}

TEST_F(DesktopClass, TheProgramTypedIsKeptAsADraftAndTheNewerOneComesBack) {
  TJoinClassDlg* join = AskNames();
  ASSERT_TRUE(join && join->NamesShown());
  JoinWith(join, Word);
  OpenFirstTask();

  // Typed: a moment later the file and the server's draft hold it.
  Form->Editor()->setText("KROK");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Drafts().value(TaskId) == "KROK\r\n"; }, 5000));
  const QString firstFile = Form->ProgramFileName();
  EXPECT_EQ(ReadAll(firstFile), "KROK\r\n");
  EXPECT_FALSE(Form->Editor()->isModified());

  // Another computer without a file of its own: the draft.
  QTemporaryDir other;
  NewComputer(other.path());
  join = AskNames();
  ASSERT_TRUE(join && join->NamesShown());
  JoinWith(join, Word);
  OpenFirstTask();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Editor()->text() == "KROK"; }, 5000))
      << Form->Editor()->text().toStdString();
  Form->Editor()->setText("KROK\nVLAVO");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Drafts().value(TaskId) == "KROK\r\nVLAVO\r\n"; }, 5000));

  // Back on the first: the draft is newer than its file, and wins. A file changed after it
  // matched the server's program (typed there without a network) wins over it even by a
  // clock an hour behind, and the server's version is put aside.
  const struct {
    const char* Name;
    const char* Typed;  // written into the file there, or nothing
    qint64 FileAgeMs;   // the file's time against now
    const char* Expected;
  } cases[] = {{"the draft newer", nullptr, -3600 * 1000, "KROK\nVLAVO"},
               {"the file changed since", "OZNAC\r\n", -3600 * 1000, "OZNAC"}};
  for (const auto& c : cases) {
    NewComputer(Folder.path());
    QFile file(firstFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (c.Typed) {
      file.resize(0);
      file.write(c.Typed);
      file.flush();
    }
    file.setFileTime(QDateTime::currentDateTime().addMSecs(c.FileAgeMs),
                     QFileDevice::FileModificationTime);
    file.close();
    join = AskNames();
    ASSERT_TRUE(join && join->NamesShown());
    JoinWith(join, Word);
    OpenFirstTask();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Editor()->text() == c.Expected; }, 5000))
        << c.Name << ": " << Form->Editor()->text().toStdString();
  }
  const QStringList aside = FilesHolding(Folder.path(), "KROK\r\nVLAVO\r\n");
  ASSERT_EQ(aside.size(), 1);
  EXPECT_TRUE(aside[0].endsWith(" - iná verzia.zpp"));
  EXPECT_TRUE(Texts(Form->ListBox1()).join('\n').contains(aside[0]));
  // What was taken goes back to the server as the draft.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Drafts().value(TaskId) == "OZNAC\r\n"; }, 5000));
}

// The task here comes as a package (.zulp), kept whole by the server.
TEST_F(DesktopClass, AWrongWordIsRefusedAndAServerGoneLosesNoSubmission) {
  QTemporaryDir packDir;
  const QString pack = packDir.filePath("k_stene.zulp");
  ZubalPackTask(QFile::encodeName(kExamples + kTaskFiles[0]).toStdString(),
                QFile::encodeName(pack).toStdString());
  const qint64 packageTask = UploadTask({pack});
  ASSERT_GT(packageTask, 0);

  TJoinClassDlg* join = AskNames();
  ASSERT_TRUE(join && join->NamesShown());
  JoinWith(join, Word + "x");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !join->Status()->text().isEmpty(); }, 5000));
  EXPECT_EQ(join->Status()->text(), "Meno alebo tajné slovo nesedí.");
  EXPECT_TRUE(join->isVisible());
  EXPECT_FALSE(Class->Joined());
  EXPECT_FALSE(Command(TCommandId::ClassTasks)->isEnabled());

  JoinWith(join, Word);
  OpenFirstTask(packageTask);
  ASSERT_TRUE(Form->TaskController()->Task());
  EXPECT_EQ(Form->TaskController()->Task()->FileName.filename(), "k_stene.zulp");

  // The server goes away: the submission waits in a file and the pupil is told.
  const int port = Server.Port();
  Server.Stop();
  HandIn(kRight);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Class->Line()->text().contains("Bez siete"); }, 10000))
      << Class->Line()->text().toStdString();
  EXPECT_TRUE(Texts(Form->ListBox1()).join('\n').contains("Server neodpovedá"));
  EXPECT_EQ(Class->Waiting(), 1);
  EXPECT_EQ(FilesHolding(Folder.path(), "KYM NIE JE STENA ROB").size(), 2);  // program, outbox

  // Back on the same address: it goes by itself and the verdict comes.
  ASSERT_TRUE(Server.Start(port));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Class->Line()->text() == "Server: splnená · miestnosti 2 z 2"; }, 20000))
      << Class->Line()->text().toStdString();
  EXPECT_EQ(Class->Waiting(), 0);
  EXPECT_EQ(FilesHolding(Folder.path(), "KYM NIE JE STENA ROB").size(), 1);
}

}  // namespace
