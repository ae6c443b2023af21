// HTTP/1.1 and WebSocket on one port (Boost.Beast over Asio): the only place that knows
// them. Requests go to the router; a WebSocket upgrade that the router allows (status 101)
// becomes a stream of the class's events from the event bus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TRouter;
class TEventBus;

struct TListenOptions {
  std::string Host = "0.0.0.0";
  std::uint16_t Port = 8080;  // 0: any free port (the callback is told which)
  unsigned Threads = 4;
};

class THttpServer {
 public:
  THttpServer(TRouter& router, TEventBus& events, TListenOptions options);
  ~THttpServer();

  // Binds and listens; returns the port. Throws std::runtime_error when it cannot bind.
  std::uint16_t Start();
  // Serves until SIGINT or SIGTERM (or Stop from another thread), then closes every
  // connection and returns.
  void Run();
  void Stop();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
