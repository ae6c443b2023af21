/*
 * Serves HTTP and the live event WebSocket from one Asio io_context run on several threads. Each
 * accepted connection gets its own strand and a THttpSession. The session reads a header, picks a
 * body limit by path, reads the body, hands the request to the router, writes the answer and loops
 * while the connection is kept alive. When the router answers an upgrade with 101, the socket
 * moves to a TEventSession, which writes the class's events from the bus as JSON text, in order.
 */
#include "server/net/http_server.h"

#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <iostream>
#include <thread>
#include <vector>

#include "server/events/event_bus.h"
#include "server/routes/http_types.h"
#include "server/routes/json_io.h"
#include "server/routes/router.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t kSmallBody = 256 * 1024;      // every request but task uploads
constexpr std::size_t kTaskBody = 8 * 1024 * 1024;  // 4 MB of files, base64 and JSON
// Set at the start of each request and left running, so it covers reading that request and writing
// its answer; when it expires, the pending operation fails and the session closes.
constexpr auto kTimeout = std::chrono::seconds(30);
constexpr std::size_t kMaxQueuedEvents = 1000;

// A teacher's live events: the bus's listener queues each one on the session's strand, and
// one write at a time goes out. A reader that falls 1000 events behind is closed.
class TEventSession : public std::enable_shared_from_this<TEventSession> {
 public:
  TEventSession(tcp::socket&& socket, TEventBus& bus) : ws_(std::move(socket)), bus_(bus) {}

  // Token 0 means not subscribed: it stays 0 until OnAccept, and Read sets it back to 0 after
  // unsubscribing, so the bus is told once.
  ~TEventSession() {
    if (token_) bus_.Unsubscribe(token_);
  }

  void Start(http::request<http::string_body> request, TId classId) {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.async_accept(
        request, beast::bind_front_handler(&TEventSession::OnAccept, shared_from_this(), classId));
  }

 private:
  // Subscribes only after the handshake succeeds. The listener runs on the publisher's thread, so
  // it only builds the text and posts it to the socket's strand, where Queue runs. It holds a weak
  // pointer, so the bus keeps no session alive.
  void OnAccept(TId classId, beast::error_code ec) {
    if (ec) return;
    std::weak_ptr<TEventSession> weak = shared_from_this();
    token_ = bus_.Subscribe(classId, [weak](const TEvent& event) {
      if (auto self = weak.lock()) {
        net::post(self->ws_.get_executor(),
                  [self, text = ZubalEventJson(event)]() mutable { self->Queue(std::move(text)); });
      }
    });
    Read();
  }

  // A read stays pending so that a close, by the page or by Queue, is noticed. On that error the
  // session unsubscribes, and events already posted are then dropped by Queue.
  void Read() {
    ws_.async_read(in_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->bus_.Unsubscribe(self->token_);
        self->token_ = 0;
        return;
      }
      self->in_.consume(self->in_.size());  // the teacher's page sends nothing that matters
      self->Read();
    });
  }

  // The front of out_ is the message being written. A write starts only when the queue was empty;
  // otherwise the current write's completion takes the next one. At 1000 waiting, closing the
  // socket fails the pending read, which ends the subscription.
  void Queue(std::string text) {
    if (!token_) return;
    if (out_.size() >= kMaxQueuedEvents) {
      beast::get_lowest_layer(ws_).close();
      return;
    }
    out_.push_back(std::move(text));
    if (out_.size() == 1) Write();
  }

  // The buffer points into out_.front(), so that string is popped only after its write completes.
  void Write() {
    ws_.text(true);
    ws_.async_write(net::buffer(out_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      if (ec) return;
                      self->out_.pop_front();
                      if (!self->out_.empty()) self->Write();
                    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  TEventBus& bus_;
  TEventBus::TToken token_ = 0;
  beast::flat_buffer in_;
  std::deque<std::string> out_;
};

class THttpSession : public std::enable_shared_from_this<THttpSession> {
 public:
  THttpSession(tcp::socket&& socket, TRouter& router, TEventBus& bus)
      : stream_(std::move(socket)), router_(router), bus_(bus) {}

  void Start() {
    net::dispatch(stream_.get_executor(),
                  beast::bind_front_handler(&THttpSession::Read, shared_from_this()));
  }

 private:
  // A Beast parser reads one message, so each request on the connection gets a fresh one.
  void Read() {
    parser_.emplace();
    parser_->header_limit(16 * 1024);
    // The parser checks a declared length against this as the header ends; OnHeader then
    // applies the request's own limit.
    parser_->body_limit(kTaskBody);
    stream_.expires_after(kTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&THttpSession::OnHeader, shared_from_this()));
  }

  // A POST to /api/tasks declaring 5,000,000 bytes stays under 8 MiB and is read. 300,000 bytes
  // declared to another path exceed 256 KiB and get 413 unread. A body with no declared length is
  // stopped by the limit during the read.
  void OnHeader(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) return TooLarge();
    if (ec) return Close();
    const auto target = parser_->get().target();
    const std::size_t limit = target.starts_with("/api/tasks") ? kTaskBody : kSmallBody;
    const auto length = parser_->content_length();
    if (length && *length > limit) return TooLarge();
    parser_->body_limit(limit);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&THttpSession::OnRead, shared_from_this()));
  }

  // Answers 413 and then reads and drops what the client still sends (up to a bound), so
  // that the client, still writing, gets the answer instead of a reset connection.
  void TooLarge() {
    drain_ = true;
    // Version 11 without keep-alive, so the answer says Connection: close; Send then drains
    // instead of reading another request.
    Send(ZubalErrorResponse(413, "body_too_large", "Telo požiadavky je príliš veľké."), false, 11);
  }

  // Each read has a 5-second deadline. It closes on any error, including the client's end of
  // stream, or once about left bytes have been dropped.
  void Drain(std::size_t left) {
    stream_.expires_after(std::chrono::seconds(5));
    stream_.async_read_some(net::buffer(sink_),
                            [self = shared_from_this(), left](beast::error_code ec, std::size_t n) {
                              if (ec || n >= left) return self->Close();
                              self->Drain(left - n);
                            });
  }

  // Header names are lowercased, and a repeated header keeps its last value. The path splits at
  // the first '?': /api/x?a=1 gives Path /api/x and Query a=1.
  void OnRead(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) return TooLarge();
    if (ec) return Close();
    http::request<http::string_body> request = parser_->release();
    THttpRequest call;
    call.Method = std::string(request.method_string());
    const std::string target(request.target());
    const auto question = target.find('?');
    call.Path = target.substr(0, question);
    if (question != std::string::npos) call.Query = target.substr(question + 1);
    for (const auto& field : request) {
      std::string name(field.name_string());
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      call.Headers[name] = std::string(field.value());
    }
    call.Body = std::move(request.body());
    beast::error_code peerError;
    const auto peer = stream_.socket().remote_endpoint(peerError);
    call.Peer = peerError ? "" : peer.address().to_string();

    THttpResponse response = router_.Handle(call);
    // The router's 101 body carries the class id as decimal text. The HTTP deadline is cleared
    // because the WebSocket applies its own timeouts.
    if (response.Status == 101 && websocket::is_upgrade(request)) {
      const TId classId = std::stoll(response.Body);
      stream_.expires_never();
      std::make_shared<TEventSession>(stream_.release_socket(), bus_)
          ->Start(std::move(request), classId);
      return;
    }
    Send(response, request.keep_alive(), request.version());
  }

  // The shared response is captured by the handler so it outlives async_write. insert keeps the
  // router's repeated headers.
  void Send(const THttpResponse& r, bool keepAlive, unsigned version) {
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(r.Status), version);
    response->set(http::field::server, "zubal-server");
    if (!r.ContentType.empty()) response->set(http::field::content_type, r.ContentType);
    response->set(http::field::cache_control, "no-store");
    response->set("X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : r.Headers) response->insert(name, value);
    response->body() = r.Body;
    response->keep_alive(keepAlive);
    response->prepare_payload();
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
                        if (!ec && self->drain_) return self->Drain(64 * 1024 * 1024);
                        if (ec || !response->keep_alive()) return self->Close();
                        self->Read();
                      });
  }

  // Only the sending side is shut down; with nothing pending, the session and its socket go when
  // the last handler holding them returns.
  void Close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool drain_ = false;
  std::array<char, 64 * 1024> sink_;
  TRouter& router_;
  TEventBus& bus_;
};

}  // namespace

struct THttpServer::TImpl {
  TImpl(TRouter& router, TEventBus& events, TListenOptions options)
      : router(router),
        events(events),
        options(std::move(options)),
        acceptor(ioc),
        signals(ioc, SIGINT, SIGTERM) {}

  // A strand per socket keeps one session's handlers from running at once on several threads. Stop
  // closes the acceptor, which ends this loop.
  void Accept() {
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
      if (!ec) std::make_shared<THttpSession>(std::move(socket), router, events)->Start();
      if (acceptor.is_open()) Accept();
    });
  }

  TRouter& router;
  TEventBus& events;
  TListenOptions options;
  net::io_context ioc;
  tcp::acceptor acceptor;
  net::signal_set signals;
};

THttpServer::THttpServer(TRouter& router, TEventBus& events, TListenOptions options)
    : impl_(std::make_unique<TImpl>(router, events, std::move(options))) {}

THttpServer::~THttpServer() = default;

// reuse_address lets a restarted server bind again while old connections linger. The returned port
// is the one bound, e.g. the system's choice for Port 0.
std::uint16_t THttpServer::Start() {
  beast::error_code ec;
  const auto address = net::ip::make_address(impl_->options.Host, ec);
  if (ec) throw std::runtime_error("bad address " + impl_->options.Host);
  const tcp::endpoint endpoint(address, impl_->options.Port);
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    throw std::runtime_error("cannot listen on " + impl_->options.Host + ":" +
                             std::to_string(impl_->options.Port) + ": " + ec.message());
  }
  impl_->Accept();
  impl_->signals.async_wait([this](beast::error_code, int) { Stop(); });
  return acceptor.local_endpoint().port();
}

// The caller is one of the Threads threads: Threads 4 starts 3 more on the same io_context.
void THttpServer::Run() {
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < impl_->options.Threads; ++i)
    threads.emplace_back([this] { impl_->ioc.run(); });
  impl_->ioc.run();
  for (std::thread& t : threads) t.join();
}

// Posted so the acceptor and signal set are touched on an io_context thread; ioc.stop makes run
// return on every thread.
void THttpServer::Stop() {
  net::post(impl_->ioc, [this] {
    beast::error_code ec;
    impl_->acceptor.close(ec);
    impl_->signals.cancel(ec);
    impl_->ioc.stop();
  });
}
