#pragma once
// HTTP requests that never block the caller. A request is sent at once and
// runs elsewhere (a thread of the desktop client); its completion is handed
// back by Pump, which the frame loop calls on the main thread, so callbacks
// only ever run there.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  /// Form fields of a POST, sent as application/x-www-form-urlencoded.
  std::vector<std::pair<std::string, std::string>> form;
  float connectTimeoutSeconds = 5;
  float totalTimeoutSeconds = 10;
  /// A body larger than this counts as a failed request.
  std::size_t maxBodyBytes = std::size_t{1} << 20;
  int maxRedirects = 3;
};

struct HttpResponse {
  /// True for a transfer that completed with a status below 400.
  bool ok = false;
  /// HTTP status, 0 when no response arrived.
  long status = 0;
  /// Why it failed (network error text or "HTTP 500"); empty when ok.
  std::string error;
  std::string body;
};

using HttpCallback = std::function<void(HttpResponse)>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// Starts the request; done runs later from Pump, exactly once (also for failures).
  virtual void Send(HttpRequest request, HttpCallback done) = 0;
  /// Runs the callbacks of requests that have finished. Main thread only.
  virtual void Pump() = 0;
  /// Requests sent and not yet handed back.
  virtual int InFlight() const = 0;
};

/// Form-encodes fields ("a=1&b=x%20y"), percent-encoding all but unreserved characters.
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);

/// libcurl on one thread per request, at most 4 at a time (the rest wait their
/// turn, oldest first): http and https only (redirects too),
/// TLS verification on, the request's time-outs and body cap. The destructor
/// aborts what is still running and waits for it.
std::unique_ptr<HttpClient> MakeCurlHttpClient();

/// This build's network client: libcurl's on the desktop; in the browser (no
/// libcurl there) the offline stand-in below.
std::unique_ptr<HttpClient> MakeNetworkHttpClient();

/// Fails every request (logged) at the next Pump: the stand-in where no
/// network is wanted (tests, pictures).
class OfflineHttpClient final : public HttpClient {
 public:
  void Send(HttpRequest request, HttpCallback done) override;
  void Pump() override;
  int InFlight() const override { return static_cast<int>(pending_.size()); }
  /// Every request sent, for tests.
  std::vector<HttpRequest> sent;

 private:
  std::vector<HttpCallback> pending_;
};

/// A test double: records requests; the test answers them with Complete.
class ScriptedHttpClient final : public HttpClient {
 public:
  void Send(HttpRequest request, HttpCallback done) override;
  void Pump() override;
  int InFlight() const override { return static_cast<int>(waiting_.size() + ready_.size()); }
  /// Answers the oldest unanswered request; it is handed back at the next Pump.
  /// False when none is waiting.
  bool Complete(HttpResponse response);
  std::vector<HttpRequest> sent;

 private:
  std::vector<HttpCallback> waiting_;
  std::vector<std::pair<HttpCallback, HttpResponse>> ready_;
};

}  // namespace platform
