#pragma once
// A real HTTP server on 127.0.0.1 for the tests (cpp-httplib), on a free port,
// listening on its own thread from construction and stopped by the destructor.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/Http.h"

namespace testsupport {

class HttpTestServer {
 public:
  HttpTestServer() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Connections queue on the bound socket meanwhile; wait so stop() finds it running.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HttpTestServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  /// Routes must be added before the first request reaches them.
  httplib::Server& server() { return server_; }
  int port() const { return port_; }
  /// "http://127.0.0.1:PORT"
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};

/// Pumps the client until done() holds or about ten seconds of real time pass
/// (the network is real); true when done() held.
inline bool PumpUntil(platform::HttpClient& client, const std::function<bool()>& done) {
  for (int i = 0; i < 2000; ++i) {
    client.Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace testsupport
