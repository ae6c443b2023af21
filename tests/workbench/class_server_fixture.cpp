#include "tests/workbench/class_server_fixture.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#ifndef ZUBAL_SERVER_EXE
#define ZUBAL_SERVER_EXE ""
#endif

TTestClassServer::TTestClassServer() {
  QFile password(data_.filePath("password.txt"));
  if (password.open(QIODevice::WriteOnly)) password.write(QByteArray(kTestTeacherPassword) + "\n");
  password.close();
  QProcess::execute(ZUBAL_SERVER_EXE, {"teacher", "add", kTestTeacher, "--password-file",
                                       password.fileName(), "--data", data_.path()});
}

TTestClassServer::~TTestClassServer() {
  Stop();
}

bool TTestClassServer::Start(int port) {
  const QString out = data_.filePath("server.out");
  QFile::remove(out);
  process_.setStandardOutputFile(out);
  process_.setStandardErrorFile(data_.filePath("server.err"), QIODevice::Append);
  process_.start(ZUBAL_SERVER_EXE,
                 {"--data", data_.path(), "--host", "127.0.0.1", "--port", QString::number(port),
                  "--web", data_.filePath("web"), "--workers", "1"});
  if (!process_.waitForStarted(10000)) return false;
  // The server prints "… http://127.0.0.1:PORT/" once it listens.
  static const QRegularExpression kListening(QStringLiteral("127\\.0\\.0\\.1:(\\d+)/"));
  const QDeadlineTimer until(30000);
  while (!until.hasExpired() && process_.state() == QProcess::Running) {
    QFile file(out);
    if (file.open(QIODevice::ReadOnly)) {
      const auto match = kListening.match(QString::fromUtf8(file.readAll()));
      if (match.hasMatch()) {
        port_ = match.captured(1).toInt();
        return true;
      }
    }
    QThread::msleep(20);
  }
  return false;
}

void TTestClassServer::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

TTestTeacher::TTestTeacher(const QString& address)
    : base_(QUrl(address).resolved(QUrl("api/"))), net_(new QNetworkAccessManager) {}

TTestTeacher::~TTestTeacher() {
  delete net_;
}

QJsonDocument TTestTeacher::Call(const QByteArray& method, const QString& path,
                                 const QJsonDocument& body, int* status) {
  QNetworkRequest request(base_.resolved(QUrl(path)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  request.setTransferTimeout(10000);
  if (!csrf_.isEmpty()) request.setRawHeader("X-CSRF-Token", csrf_);
  QNetworkReply* reply = net_->sendCustomRequest(
      request, method, body.isNull() ? QByteArray() : body.toJson(QJsonDocument::Compact));
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  if (status) *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
  reply->deleteLater();
  return answer;
}

bool TTestTeacher::LogIn() {
  int status = 0;
  const QJsonDocument answer =
      Call("POST", "teacher/login",
           QJsonDocument(QJsonObject{{"name", kTestTeacher}, {"password", kTestTeacherPassword}}),
           &status);
  csrf_ = answer.object().value("csrf").toString().toUtf8();
  return status == 200 && !csrf_.isEmpty();
}
