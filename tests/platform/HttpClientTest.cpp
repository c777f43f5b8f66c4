// The libcurl client against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "../support/HttpTestServer.h"
#include "platform/Http.h"

namespace {

using platform::HttpRequest;
using platform::HttpResponse;
using testsupport::HttpTestServer;

// Each test gets its own server and client. Routes are registered in SetUp, and a test either
// calls Fetch for one finished response or drives Send and Pump itself when the timing matters.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.server();
    // Runs on a server thread. Tests read the three strings only after Fetch has returned the
    // response, by which time they are filled.
    s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      lastBody = req.body;
      lastContentType = req.get_header_value("Content-Type");
      lastAppId = req.get_param_value("appId");
      res.set_content("posted", "text/plain");
    });
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // Sleeps far longer than the 0.3 second limit of the time-out test, and long enough to be
    // still running when the closing test drops the client.
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    // 1 << 20 is 1048576 bytes; this route and the next, one byte longer, sit on either side of
    // the size cap.
    s.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(std::size_t{1} << 20, 'x'), "text/plain");
    });
    s.Get("/oversized", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string((std::size_t{1} << 20) + 1, 'x'), "text/plain");
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    s.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/text");
    });
    s.Get("/to-text", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    // Redirects to itself, so only a limit on redirects can end the request.
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
  }

  // Sends one request and pumps until its callback ran.
  HttpResponse Fetch(HttpRequest req) {
    // Empty until the callback runs, which keeps "no answer yet" apart from an answer that reports
    // a failure.
    std::optional<HttpResponse> got;
    client->Send(std::move(req), [&](HttpResponse r) { got = std::move(r); });
    EXPECT_TRUE(testsupport::PumpUntil(*client, [&] { return got.has_value(); }));
    // Without an answer the failure is already recorded above, and the default response lets the
    // caller's checks run on.
    return got.value_or(HttpResponse{});
  }
  HttpRequest Get(const std::string& path) {
    HttpRequest r;
    r.url = server.Origin() + path;
    return r;
  }

  // Declared before the client, so it is destroyed after it and outlives the client's transfers.
  HttpTestServer server;
  std::unique_ptr<platform::HttpClient> client = platform::MakeCurlHttpClient();
  std::string lastBody, lastContentType, lastAppId;
};

TEST_F(HttpClientTest, PostsAFormEncodedBody) {
  HttpRequest req = Get("/form");
  req.method = HttpRequest::Method::Post;
  // The second value holds a space, '&' and '='. Sent raw, "a b&c=d" would split into two fields.
  req.form = {{"appId", "com.drovix.game"}, {"note", "a b&c=d"}};
  HttpResponse r = Fetch(req);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "posted");
  EXPECT_EQ(lastBody, "appId=com.drovix.game&note=a%20b%26c%3Dd");
  EXPECT_EQ(lastContentType, "application/x-www-form-urlencoded");
  // Here the server has decoded the form itself, so the encoding is checked from the receiving
  // side as well.
  EXPECT_EQ(lastAppId, "com.drovix.game");
}

TEST_F(HttpClientTest, OutcomesOfGets) {
  struct Case {
    const char* path;
    bool ok;
    long status;
    const char* body;  // when ok
  };
  // Status 0 means that the status is not checked for that row, not that 0 is expected.
  const Case cases[] = {
      {"/text", true, 200, "hello"},
      {"/to-text", true, 200, "hello"},  // a redirect within http is followed
      {"/error", false, 500, ""},
      {"/missing", false, 404, ""},
      {"/oversized", false, 0, ""},
      {"/to-file", false, 0, ""},  // redirects to other schemes are refused
      {"/to-ftp", false, 0, ""},
      {"/loop", false, 0, ""},  // redirects are limited
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpResponse r = Fetch(Get(c.path));
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
      EXPECT_EQ(r.body, c.body);
      EXPECT_TRUE(r.error.empty());
    } else {
      EXPECT_FALSE(r.error.empty());
      // The /error route does send "broken", but a failed response must arrive with an empty body.
      EXPECT_TRUE(r.body.empty());
    }
    if (c.status != 0) {
      EXPECT_EQ(r.status, c.status);
    }
  }
}

TEST_F(HttpClientTest, ABodyOfExactlyTheCapIsKept) {
  HttpResponse r = Fetch(Get("/exact"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body.size(), std::size_t{1} << 20);
}

TEST_F(HttpClientTest, ATimeOutIsAFailure) {
  HttpRequest req = Get("/slow");
  req.totalTimeoutSeconds = 0.3f;
  HttpResponse r = Fetch(req);
  EXPECT_FALSE(r.ok);
  // The handler is still asleep at the time-out, so no status line has arrived.
  EXPECT_EQ(r.status, 0);
}

TEST_F(HttpClientTest, OtherSchemesAndBrokenUrlsAreRefused) {
  // The last URL carries a line break that, passed on raw, would end the request line and add a
  // header. The std::string wrappers give the list a single element type.
  for (std::string url : {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/"), std::string(""),
                          server.Origin() + "/text\r\nX-Evil: 1"}) {
    SCOPED_TRACE(url);
    HttpRequest req;
    req.url = url;
    EXPECT_FALSE(Fetch(req).ok);
  }
}

TEST_F(HttpClientTest, ResultsComeBackOnlyThroughPumpOnTheCallingThread) {
  bool called = false;
  std::thread::id callbackThread;
  client->Send(Get("/text"), [&](HttpResponse) {
    called = true;
    callbackThread = std::this_thread::get_id();
  });
  // Counted as soon as it is sent, before any Pump.
  EXPECT_EQ(client->InFlight(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(called);  // finished by now, but not handed back without Pump
  ASSERT_TRUE(testsupport::PumpUntil(*client, [&] { return called; }));
  // Callbacks run on the thread that pumps, which is why they can set plain local variables
  // without a lock.
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_EQ(client->InFlight(), 0);
}

TEST_F(HttpClientTest, AtMostFourTransfersRunAtOnceAndTheRestWaitTheirTurn) {
  // Handlers for several requests run at the same time on server threads, so the counters and the
  // hold flag are atomic.
  std::atomic<int> running{0}, most{0};
  std::atomic<bool> hold{true};
  server.server().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
    const int now = ++running;
    // Raises most to now unless it is already as high. A failed exchange reloads seen: with now 3
    // and another thread having just stored 4, seen becomes 4 and the loop ends.
    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --running;
    res.set_content("done", "text/plain");
  });
  int done = 0;
  for (int i = 0; i < 10; ++i) client->Send(Get("/held"), [&](HttpResponse r) { done += r.ok ? 1 : 0; });
  // Waiting requests count as in flight too, so this is 10 although at most four run.
  EXPECT_EQ(client->InFlight(), 10);
  ASSERT_TRUE(testsupport::PumpUntil(*client, [&] { return running == 4; }));
  // Gives a fifth transfer time to show up, if one were going to start.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(running, 4);  // the other six wait at the client, not at the server
  // Must come before the next pump loop, since the held handlers answer only after this.
  hold = false;
  ASSERT_TRUE(testsupport::PumpUntil(*client, [&] { return done == 10; }));
  // Still 4 after all ten: as transfers finished, waiting ones took their places without exceeding
  // the limit.
  EXPECT_EQ(most, 4);
  EXPECT_EQ(client->InFlight(), 0);
}

TEST_F(HttpClientTest, ClosingWithARequestInFlightDropsItsCallback) {
  bool called = false;
  HttpRequest req = Get("/slow");
  client->Send(req, [&](HttpResponse) { called = true; });
  client.reset();  // aborts the transfer and waits for its thread
  // Checked right after the reset, so a callback run by the destructor itself would be caught as
  // well.
  EXPECT_FALSE(called);
}

TEST(FormEncodeTest, EncodesAllButUnreservedCharacters) {
  EXPECT_EQ(platform::FormEncode({}), "");
  EXPECT_EQ(platform::FormEncode({{"appId", "com.x-y_z~"}}), "appId=com.x-y_z~");
  // Encoding goes byte by byte: é is two bytes in UTF-8 and becomes %C3%A9. An empty name with an
  // empty value still yields its "=".
  EXPECT_EQ(platform::FormEncode({{"k", "é/?\n"}, {"", ""}}), "k=%C3%A9%2F%3F%0A&=");
}

TEST(OfflineHttpClientTest, FailsEveryRequestAtTheNextPump) {
  platform::OfflineHttpClient client;
  int failures = 0;
  // Send must not call back by itself; the failure waits for Pump, the same order of events as
  // with the curl client.
  client.Send({}, [&](HttpResponse r) { failures += r.ok ? 0 : 1; });
  EXPECT_EQ(failures, 0);
  client.Pump();
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(client.sent.size(), 1u);
}

}  // namespace
