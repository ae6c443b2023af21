// The class client against a server that misbehaves: every answer ends in one reply with a
// Slovak message, a bounded size and a bounded wait, and a redirect is not followed.
#include "workbench/class_client.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <optional>

namespace {

// Answers every connection with `raw` once the request has arrived (nothing when empty).
class TFakeServer {
 public:
  explicit TFakeServer(QByteArray raw) : raw_(std::move(raw)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        socket->readAll();
        if (raw_.isEmpty()) return;
        socket->write(raw_);
        socket->disconnectFromHost();
      });
    });
  }
  QUrl Base() const { return QUrl(QString("http://127.0.0.1:%1/api/").arg(server_.serverPort())); }

 private:
  QByteArray raw_;
  QTcpServer server_;
};

QByteArray Http(const QByteArray& status, const QByteArray& type, const QByteArray& body,
                const QByteArray& extra = {}) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
         "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
         "Connection: close\r\n\r\n" + body;
}

struct TReplyCase {
  const char* Name;
  QByteArray Raw;
  int Status;
  const char* Code;
  const char* Message;
};

TEST(ClassClient, EveryMisbehaviourEndsInOneSlovakAnswer) {
  const QByteArray big(TClassClient::kAnswerLimit + 1, 'x');
  const TReplyCase cases[] = {
      {"the API's error",
       Http("409 Conflict", "application/json",
            R"({"error":"task_closed","message":"Úloha je zavretá."})"),
       409, "task_closed", "Úloha je zavretá."},
      {"a proxy's page", Http("502 Bad Gateway", "text/html", "<html>bad</html>"), 502, "http",
       "Server odpovedal chybou 502."},
      {"no JSON where JSON is due", Http("200 OK", "application/json", "{nie"), 200, "bad_answer",
       "Server poslal nečakanú odpoveď."},
      {"an answer beyond its bound", Http("200 OK", "application/json", big), 200, "too_large",
       "Server poslal príliš veľkú odpoveď."},
      {"a redirect", Http("302 Found", "text/html", "", "Location: http://example.com/\r\n"), 302,
       "http", "Server odpovedal chybou 302."},
      {"no answer at all", "", 0, "offline", "Server neodpovedá. Skontrolujte pripojenie k sieti."},
  };
  for (const TReplyCase& c : cases) {
    TFakeServer server(c.Raw);
    TClassClient client;
    client.SetBase(server.Base());
    client.SetTimeout(300);
    std::optional<TClassReply> got;
    client.Get("my/tasks", [&](const TClassReply& reply) { got = reply; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000)) << c.Name;
    EXPECT_EQ(got->Status, c.Status) << c.Name;
    EXPECT_EQ(got->Code, c.Code) << c.Name;
    EXPECT_EQ(got->Message, QString(c.Message)) << c.Name;
    EXPECT_FALSE(got->Ok()) << c.Name;
  }
}

}  // namespace
