#pragma once

// A real zubal-server for the class menu's tests: a fresh data folder with one teacher,
// the server on a free port of 127.0.0.1 (or the port it had, when started again), and
// the teacher's side of a lesson through the API, called synchronously.

#include <QByteArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

class QNetworkAccessManager;

class TTestClassServer {
 public:
  TTestClassServer();
  ~TTestClassServer();

  // Starts the server and waits until it listens; port 0 takes a free one. False on failure.
  bool Start(int port = 0);
  // SIGTERM and wait: the server gone.
  void Stop();
  int Port() const { return port_; }
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }

 private:
  QTemporaryDir data_;
  QProcess process_;
  int port_ = 0;
};

// The teacher's calls: JSON in and out, the session in the manager's cookie jar.
class TTestTeacher {
 public:
  explicit TTestTeacher(const QString& address);
  ~TTestTeacher();

  // The answer's JSON; status gets the HTTP status (0 without an answer).
  QJsonDocument Call(const QByteArray& method, const QString& path, const QJsonDocument& body,
                     int* status = nullptr);
  bool LogIn();

 private:
  QUrl base_;
  QByteArray csrf_;
  QNetworkAccessManager* net_;
};

inline constexpr char kTestTeacher[] = "ucitelka";
inline constexpr char kTestTeacherPassword[] = "tajne-heslo-123";
