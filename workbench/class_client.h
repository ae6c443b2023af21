// The class server as the workbench talks to it: one address, JSON in and out, the
// session in a cookie jar that lives in memory only, and the CSRF token in memory too, so
// nothing that lets someone act as the pupil ever reaches a file. Every request is
// asynchronous (the window never waits for the network), has a time limit and a bound on
// the size of its answer. Knows no widget.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One answer. Status 0: the server did not answer (no network, refused, timed out);
// Code and Message then say so in Slovak, as they carry the server's own error otherwise.
struct TClassReply {
  int Status = 0;
  QString Code;     // the server's error code, "offline", "too_large" or "bad_answer"
  QString Message;  // for the pupil, Slovak
  QJsonDocument Json;
  bool Ok() const { return Status >= 200 && Status < 300 && Code.isEmpty(); }
  bool Offline() const { return Status == 0; }
};

using TClassReplyHandler = std::function<void(const TClassReply&)>;

// The messages of answers that are not the server's own.
QString ClassOfflineText();
QString ClassBadAnswerText();

// The server's address typed by a person, as the base of its API ("…/api/"); an empty URL
// for anything but an http or https address with a host.
QUrl ClassApiBase(const QString& typed);

class TClassClient : public QObject {
  Q_OBJECT

 public:
  explicit TClassClient(QObject* parent = nullptr);

  // The API's base (ClassApiBase); changing it forgets the session.
  void SetBase(const QUrl& base);
  const QUrl& Base() const { return base_; }
  // The token a join answered with; sent back on every POST.
  void SetCsrf(const QString& csrf) { csrf_ = csrf; }
  const QString& Csrf() const { return csrf_; }
  // Drops the session cookie and the token.
  void Forget();
  // Time without progress after which a request is given up, in milliseconds.
  void SetTimeout(int ms) { timeoutMs_ = ms; }

  // path is relative to the base ("my/tasks"). done is called exactly once, later, on this
  // object's thread, unless this object is destroyed first. limit bounds the answer's bytes.
  void Get(const QString& path, TClassReplyHandler done, qint64 limit = kAnswerLimit);
  void PostJson(const QString& path, const QJsonDocument& body, TClassReplyHandler done);
  void PostBytes(const QString& path, const QByteArray& body, TClassReplyHandler done);
  void PutBytes(const QString& path, const QByteArray& body, TClassReplyHandler done);

  static constexpr qint64 kAnswerLimit = 1 << 20;
  // A task's files come base64 in JSON: the server's 4 MB of files and room to spare.
  static constexpr qint64 kTaskAnswerLimit = 8 << 20;

 private:
  QNetworkReply* Prepare(const QString& path, const QString& method, const QByteArray& body,
                         const QByteArray& contentType);
  void Finish(QNetworkReply* reply, qint64 limit, TClassReplyHandler done);

  QNetworkAccessManager* net_;
  QUrl base_;
  QString csrf_;
  int timeoutMs_ = 15000;
};
