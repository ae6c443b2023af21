/*
 * Test-side HTTP and WebSocket clients for a server on 127.0.0.1. THttpClient::Send opens a fresh
 * connection per request, adds the stored cookie and, on non-GET requests, the CSRF token, and
 * returns status, body and lower-cased headers. LoginTeacher and JoinPupil post JSON and, on 200,
 * store the answer's session cookie and csrf field for later calls. JsonField pulls one field out
 * of a JSON object as text. TEventClient keeps a WebSocket open and reads one message at a time
 * with a timeout.
 */
#include "tests/server/http_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

TReply THttpClient::Send(const std::string& method, const std::string& path,
                         const std::string& body,
                         const std::map<std::string, std::string>& headers) {
  // A new io_context and connection for each request, so no state is shared between calls.
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.expires_after(std::chrono::seconds(30));
  TReply reply;
  beast::error_code ec;
  // A server that is down (or killed by a fault test) is an answer too: status -1.
  stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), ec);
  if (ec) {
    reply.Status = -1;
    reply.Body = ec.message();
    return reply;
  }
  // 11 selects HTTP/1.1.
  http::request<http::string_body> request(http::string_to_verb(method), path, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));  // as a browser sends it
  if (!Cookie.empty()) request.set(http::field::cookie, Cookie);
  if (SendCsrf && !Csrf.empty() && method != "GET") request.set("X-CSRF-Token", Csrf);
  // Extra headers are set last, so they replace the cookie or CSRF header set above.
  for (const auto& [name, value] : headers) request.set(name, value);
  request.body() = body;
  // Sets Content-Length from the body.
  request.prepare_payload();
  http::write(stream, request, ec);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Raises Beast's default body limit so large answers such as exports are read whole.
  parser.body_limit(64 * 1024 * 1024);
  http::read(stream, buffer, parser, ec);
  if (ec) {
    reply.Status = -1;
    reply.Body = ec.message();
    return reply;
  }
  const auto& response = parser.get();
  reply.Status = static_cast<int>(response.result_int());
  reply.Body = response.body();
  for (const auto& field : response) {
    std::string name(field.name_string());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Names are lower-cased for lookup; a header that repeats keeps only its last value.
    reply.Headers[name] = std::string(field.value());
  }
  stream.socket().shutdown(tcp::socket::shutdown_both, ec);
  return reply;
}

namespace {

// Only a 200 answer changes the session; a 200 without Set-Cookie clears the cookie.
void Keep(THttpClient& client, const TReply& reply) {
  if (reply.Status != 200) return;
  const std::string cookie =
      reply.Headers.count("set-cookie") ? reply.Headers.at("set-cookie") : "";
  // Keeps only the "name=value" part, dropping the cookie's attributes after the first ';'.
  client.Cookie = cookie.substr(0, cookie.find(';'));
  client.Csrf = JsonField(reply.Body, "csrf");
}

// Builds a flat object of string fields.
std::string Json(std::initializer_list<std::pair<const char*, std::string>> fields) {
  boost::json::object o;
  for (const auto& [k, v] : fields) o[k] = v;
  return boost::json::serialize(o);
}

}  // namespace

int THttpClient::LoginTeacher(const std::string& name, const std::string& password) {
  const TReply r = Post("/api/teacher/login", Json({{"name", name}, {"password", password}}));
  Keep(*this, r);
  return r.Status;
}

int THttpClient::JoinPupil(const std::string& code, const std::string& name,
                           const std::string& word) {
  const TReply r = Post("/api/join", Json({{"code", code}, {"name", name}, {"word", word}}));
  Keep(*this, r);
  return r.Status;
}

std::string JsonField(const std::string& json, const std::string& key) {
  boost::system::error_code ec;
  const boost::json::value v = boost::json::parse(json, ec);
  // Unparsable text or a non-object gives "", as does a missing key.
  if (ec || !v.is_object()) return {};
  const auto* field = v.as_object().if_contains(key);
  if (!field) return {};
  // Strings come back without quotes; other values as JSON text, e.g. 5 as "5", null as "null".
  if (field->is_string()) return std::string(field->as_string());
  return boost::json::serialize(*field);
}

#include <boost/beast/websocket.hpp>

struct TEventClient::TImpl {
  net::io_context ioc;
  beast::websocket::stream<beast::tcp_stream> ws{ioc};
  bool connected = false;
};

TEventClient::TEventClient(std::uint16_t port, const std::string& path, const std::string& cookie)
    : impl_(new TImpl) {
  auto& lowest = beast::get_lowest_layer(impl_->ws);
  // This connect has no error_code, so a refused connection throws instead of setting connected.
  lowest.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  // The decorator puts the session cookie on the upgrade request, which is how the server sees who
  // is listening.
  impl_->ws.set_option(beast::websocket::stream_base::decorator(
      [cookie](beast::websocket::request_type& r) { r.set(http::field::cookie, cookie); }));
  beast::error_code ec;
  impl_->ws.handshake("127.0.0.1", path, ec);
  impl_->connected = !ec;
}

TEventClient::~TEventClient() {
  delete impl_;
}

bool TEventClient::Connected() const {
  return impl_->connected;
}

std::string TEventClient::Next(int ms) {
  beast::flat_buffer buffer;
  beast::get_lowest_layer(impl_->ws).expires_after(std::chrono::milliseconds(ms));
  // The stream's timeout applies to asynchronous operations only: a blocking read would
  // wait for good when no event comes.
  beast::error_code result = net::error::would_block;
  // result stays would_block until the handler runs, so it is non-zero unless a message was read.
  impl_->ws.async_read(buffer, [&result](beast::error_code ec, std::size_t) { result = ec; });
  // restart is needed because the context stopped after the previous run and would otherwise
  // return at once.
  impl_->ioc.restart();
  impl_->ioc.run();
  if (result) return {};
  return beast::buffers_to_string(buffer.data());
}
