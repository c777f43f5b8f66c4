// libcurl, one easy handle on its own thread per request. The main thread only
// ever touches the callback table and the finished queue (under the lock).
#include <curl/curl.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Http.h"
#include "platform/Log.h"

namespace platform {
namespace {

constexpr const char* kSub = "HTTP";

// State that curl's callbacks share with Perform during one transfer. It lives on Perform's stack,
// so it must not be used once the transfer has returned.
struct Transfer {
  std::string body;
  std::size_t cap = 0;
  bool tooLarge = false;
  const std::atomic<bool>* stopping = nullptr;
};

// curl calls this once per piece of the body. The cap is checked before appending, so the body
// never grows past it even when the server does not announce a length.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->body.size() + n > t->cap) {
    t->tooLarge = true;
    return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

// curl calls this regularly during a transfer, also while no data arrives. A non-zero result
// aborts the transfer, which is how the client's destructor cuts short a slow request.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->stopping->load() ? 1 : 0;
}

// Zero or less becomes 0, which curl reads as its default connect time-out or as no total time
// limit.
long Millis(float seconds) { return seconds > 0 ? std::lround(seconds * 1000.0f) : 0; }

bool HasControlCharacters(const std::string& text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return true;
  }
  return false;
}

// Runs one request from start to end and blocks until it is over, so it belongs on a request
// thread. Failures come back as text in the response.
HttpResponse Perform(const HttpRequest& req, const std::atomic<bool>& stopping) {
  HttpResponse out;
  // curl would send a URL with a line break in it as it stands.
  if (req.url.empty() || HasControlCharacters(req.url)) {
    out.error = "refused a malformed URL";
    return out;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.error = "curl_easy_init failed";
    return out;
  }
  Transfer t;
  t.cap = req.maxBodyBytes;
  t.stopping = &stopping;
  char errorText[CURL_ERROR_SIZE] = {};
  // Declared out here because curl keeps a pointer to the form data instead of copying it; the
  // string must live until the transfer ends.
  std::string form;
  curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, req.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(req.maxRedirects));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes curl require that the certificate matches the host name.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Millis(req.connectTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Millis(req.totalTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs must not use signals on a thread
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // The progress callback stays silent unless this is switched off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Drovix");
  if (req.method == HttpRequest::Method::Post) {
    form = FormEncode(req.form);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  }
  const CURLcode rc = curl_easy_perform(curl);
  // The status has to be read before cleanup frees the handle.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
  curl_easy_cleanup(curl);

  // Tested first, because a body stopped by WriteBody would otherwise be reported as a plain write
  // error.
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    out.error = "body larger than " + std::to_string(req.maxBodyBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    // curl does not fill the buffer for every error, so the general text for the code stands in.
    out.error = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(rc));
  } else if (out.status >= 400) {
    out.error = "HTTP " + std::to_string(out.status);
  } else {
    out.ok = true;
    out.body = std::move(t.body);
  }
  return out;
}

// Send files a job and starts it if a slot is free; its thread pushes the response to finished_,
// and Pump joins the thread, frees the slot and runs the callback.
class CurlHttpClient final : public HttpClient {
 public:
  ~CurlHttpClient() override {
    // Must be set before joining, or the joins would wait for transfers to run their full time.
    stopping_ = true;
    for (auto& [id, job] : jobs_)
      if (job.thread.joinable()) job.thread.join();
  }

  void Send(HttpRequest request, HttpCallback done) override {
    // Ids only grow and the map is sorted by them, so walking jobs_ visits the oldest request
    // first.
    const std::uint64_t id = ++lastId_;
    Job& job = jobs_[id];
    job.done = std::move(done);
    job.request = std::move(request);
    StartQueued();
  }

  void Pump() override {
    std::vector<std::pair<std::uint64_t, HttpResponse>> due;
    {
      std::lock_guard lock(mutex_);
      // Taking the list in one swap keeps the lock short and leaves it free while callbacks run.
      due.swap(finished_);
    }
    for (auto& [id, response] : due) {
      auto it = jobs_.find(id);
      if (it == jobs_.end()) continue;
      if (it->second.thread.joinable()) it->second.thread.join();  // it has pushed its result: ends at once
      // The callback is moved out and the job erased before it runs, so it may call Send and no
      // longer counts as in flight.
      HttpCallback done = std::move(it->second.done);
      jobs_.erase(it);
      --running_;
      StartQueued();
      if (!response.ok) LogInfo(kSub, "request failed: " + response.error);
      if (done) done(std::move(response));
    }
  }

  int InFlight() const override { return static_cast<int>(jobs_.size()); }

 private:
  struct Job {
    HttpRequest request;
    bool started = false;
    std::thread thread;
    HttpCallback done;
  };

  // Oldest first, while fewer than kMaxRunning transfers run: a long list of
  // icons (or a slow server) never makes a thread per row at once.
  void StartQueued() {
    for (auto& [id, job] : jobs_) {
      if (running_ >= kMaxRunning) return;
      if (job.started) continue;
      // Set before the thread is created, so a job whose thread cannot start is not tried again.
      job.started = true;
      ++running_;
      try {
        job.thread = std::thread([this, id = id, req = std::move(job.request)] {
          HttpResponse r = Perform(req, stopping_);
          std::lock_guard lock(mutex_);
          finished_.emplace_back(id, std::move(r));
        });
      } catch (const std::exception& e) {
        LogWarning(kSub, std::string("cannot start a request thread: ") + e.what());
        // The failure takes the same way as a finished transfer, so Pump runs the callback and
        // gives back the slot counted above.
        HttpResponse r;
        r.error = "no thread";
        std::lock_guard lock(mutex_);
        finished_.emplace_back(id, std::move(r));
      }
    }
  }

  static constexpr int kMaxRunning = 4;
  // Started jobs that Pump has not collected yet; a slot is freed there, not when the transfer
  // ends.
  int running_ = 0;
  std::atomic<bool> stopping_{false};
  std::uint64_t lastId_ = 0;
  std::map<std::uint64_t, Job> jobs_;  // main thread only
  // Guards finished_, which the request threads and the main thread share.
  std::mutex mutex_;
  std::vector<std::pair<std::uint64_t, HttpResponse>> finished_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeCurlHttpClient() {
  // The outcome is remembered: after a failed start, later calls return the offline client without
  // trying again.
  static const bool ready = [] {
    // Not thread-safe in older libcurl: done once, before any request thread.
    const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) LogError(kSub, std::string("curl_global_init: ") + curl_easy_strerror(rc));
    return rc == CURLE_OK;
  }();
  if (!ready) return std::make_unique<OfflineHttpClient>();
  return std::make_unique<CurlHttpClient>();
}

std::unique_ptr<HttpClient> MakeNetworkHttpClient() { return MakeCurlHttpClient(); }

}  // namespace platform
