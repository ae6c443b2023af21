/*
 * Builds HTTP requests to the class server's API and turns every reply into a TClassReply, so
 * callers look only at Status, Code, Message and Json. ClassApiBase makes a typed address into the
 * "…/api/" base. Prepare resolves a relative path against that base and sets the timeout,
 * redirect, cache and header rules; Finish attaches the size guard and the one completion handler.
 * The session cookie and the CSRF token live only in this object, and Forget drops both; SetBase
 * calls Forget whenever the base really changes.
 */
#include "workbench/class_client.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace {

// A server's message is shown to a child as it is; a hostile one could be a whole page.
constexpr int kLongestMessage = 300;

}  // namespace

QString ClassOfflineText() {
  return QStringLiteral("Server neodpovedá. Skontrolujte pripojenie k sieti.");
}

QString ClassBadAnswerText() {
  return QStringLiteral("Server poslal nečakanú odpoveď.");
}

QUrl ClassApiBase(const QString& typed) {
  QString text = typed.trimmed();
  if (text.isEmpty()) return {};
  // A bare "server:8080" means http, as a browser takes it.
  if (!text.contains(QStringLiteral("://"))) text.prepend(QStringLiteral("http://"));
  QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Addresses with user info, as in "user:pass@host", are refused, so such data never goes into a
  // request.
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty() ||
      !url.userInfo().isEmpty())
    return {};
  // Query and fragment are cleared so the base holds only scheme, host, port and path.
  url.setQuery(QString());
  url.setFragment(QString());
  QString path = url.path();
  if (!path.endsWith('/')) path += '/';
  // The workbench's own address or the API's: both lead to the same /api/.
  if (!path.endsWith(QStringLiteral("/api/"))) path += QStringLiteral("api/");
  url.setPath(path);
  return url;
}

TClassClient::TClassClient(QObject* parent)
    : QObject(parent), net_(new QNetworkAccessManager(this)) {}

void TClassClient::SetBase(const QUrl& base) {
  // Setting the same base keeps the session. Any other base, even one differing only in port,
  // clears the session.
  if (base == base_) return;
  Forget();
  base_ = base;
}

void TClassClient::Forget() {
  csrf_.clear();
  // The manager owns the jar it is given and deletes the old one.
  net_->setCookieJar(new QNetworkCookieJar(net_));
}

QNetworkReply* TClassClient::Prepare(const QString& path, const QString& method,
                                     const QByteArray& body, const QByteArray& contentType) {
  // resolved follows URL rules: "my/tasks" is appended after the base's trailing "/api/", while a
  // path starting with "/" would replace the base's whole path.
  QNetworkRequest request(base_.resolved(QUrl(path)));
  // setTransferTimeout gives up when no data moves for that long, not after a total time.
  request.setTransferTimeout(timeoutMs_);
  // A redirect could carry the session elsewhere; the class server never sends one.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  // Each request goes to the network, and no answer is kept in a cache.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setRawHeader("Accept", "application/json");
  // A GET carries neither body nor CSRF header; only POST and PUT send the token.
  if (method == "GET") return net_->get(request);
  // Before a join the token is empty and the header is left out.
  if (!csrf_.isEmpty()) request.setRawHeader("X-CSRF-Token", csrf_.toUtf8());
  request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  // Any method other than GET and PUT is sent as POST.
  return method == "PUT" ? net_->put(request, body) : net_->post(request, body);
}

void TClassClient::Get(const QString& path, TClassReplyHandler done, qint64 limit) {
  Finish(Prepare(path, "GET", {}, {}), limit, std::move(done));
}

void TClassClient::PostJson(const QString& path, const QJsonDocument& body,
                            TClassReplyHandler done) {
  Finish(Prepare(path, "POST", body.toJson(QJsonDocument::Compact), "application/json"),
         kAnswerLimit, std::move(done));
}

void TClassClient::PostBytes(const QString& path, const QByteArray& body, TClassReplyHandler done) {
  Finish(Prepare(path, "POST", body, "application/octet-stream"), kAnswerLimit, std::move(done));
}

void TClassClient::PutBytes(const QString& path, const QByteArray& body, TClassReplyHandler done) {
  Finish(Prepare(path, "PUT", body, "application/octet-stream"), kAnswerLimit, std::move(done));
}

void TClassClient::Finish(QNetworkReply* reply, qint64 limit, TClassReplyHandler done) {
  // tooLarge is shared by both lambdas, which outlive this call, so the finished handler sees what
  // the progress handler set.
  auto tooLarge = std::make_shared<bool>(false);
  connect(reply, &QNetworkReply::downloadProgress, reply,
          [reply, limit, tooLarge](qint64 received, qint64 total) {
            // total is -1 when the server states no length, so received catches those answers. A
            // stated length above the limit aborts before the body comes.
            if (received > limit || total > limit) {
              *tooLarge = true;
              reply->abort();
            }
          });
  connect(reply, &QNetworkReply::finished, this, [reply, limit, tooLarge, done = std::move(done)] {
    // deleteLater rather than delete, because the reply is still emitting finished.
    reply->deleteLater();
    TClassReply answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An aborted reply's partial body is ignored. The size check below also catches a body over
    // the limit that no progress signal reported.
    const QByteArray body = *tooLarge ? QByteArray() : reply->readAll();
    if (*tooLarge || body.size() > limit) {
      // Without an HTTP status, 502 is reported, so Offline() is false and the pupil sees the size
      // message, not the offline one.
      answer.Status = status.isValid() ? status.toInt() : 502;
      answer.Code = QStringLiteral("too_large");
      answer.Message = QStringLiteral("Server poslal príliš veľkú odpoveď.");
    } else if (!status.isValid() || status.toInt() == 0) {
      // Status stays 0 here, which makes Offline() true.
      answer.Code = QStringLiteral("offline");
      answer.Message = ClassOfflineText();
    } else {
      answer.Status = status.toInt();
      QJsonParseError error{};
      const QJsonDocument json =
          body.isEmpty() ? QJsonDocument() : QJsonDocument::fromJson(body, &error);
      const bool parsed = body.isEmpty() || error.error == QJsonParseError::NoError;
      if (answer.Status >= 200 && answer.Status < 300) {
        if (parsed) {
          answer.Json = json;
        } else {
          answer.Code = QStringLiteral("bad_answer");
          answer.Message = ClassBadAnswerText();
        }
      } else {
        // Not the API's JSON (a proxy's page): the status says enough.
        const QJsonObject object = json.object();
        // For an unparsed or non-object body, json.object() is empty, so the code falls back to
        // "http" and the message to the status line.
        const QJsonValue code = object.value("error");
        const QJsonValue message = object.value("message");
        answer.Code = code.isString() ? code.toString().left(40) : QStringLiteral("http");
        answer.Message = message.isString() && !message.toString().trimmed().isEmpty()
                             ? message.toString().left(kLongestMessage)
                             : QStringLiteral("Server odpovedal chybou %1.").arg(answer.Status);
      }
    }
    // finished fires once per reply, so done runs once for it.
    done(answer);
  });
}
