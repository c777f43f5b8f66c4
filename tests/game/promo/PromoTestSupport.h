#pragma once
// The real game on test services plus a real HTTP server on 127.0.0.1 that
// plays the cross-promotion service and serves icons, with the libcurl client
// and a disk image cache in a scratch folder.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "../../support/FakePictures.h"
#include "../../support/HttpTestServer.h"
#include "../flow/GameTestSupport.h"
#include "game/flow/GameManager.h"
#include "game/promo/MoreGameAdManager.h"
#include "game/promo/MoreGamesPopup.h"
#include "platform/ImageCache.h"

namespace promotest {

namespace fs = std::filesystem;

/// A feed body listing games named by their icon names ("alpha" -> "alpha.png").
inline std::string Feed(const std::string& iconBase, const std::vector<std::string>& names) {
  std::string list;
  for (const auto& n : names) {
    if (!list.empty()) list += ",";
    list += R"({"nm":"Game )" + n + R"(","ds":"About )" + n + R"(","ic":")" + n + R"(.png","id":"com.example.)" + n +
            R"("})";
  }
  return R"({"url":")" + iconBase + R"(","list":[)" + list + "]}";
}

class PromoFixture : public gametest::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    char pattern[] = "/tmp/drovix-promo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch = pattern;
    dataDir = scratch / "data";
    fs::create_directories(dataDir);
    auto& s = server.server();
    s.Post(MoreGameAdManager_Path(), [this](const httplib::Request& req, httplib::Response& res) {
      ++feedRequests;
      {
        std::lock_guard lock(mutex);
        lastAppId = req.get_param_value("appId");
      }
      while (holdFeed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::lock_guard lock(mutex);
      res.status = feedStatus;
      res.set_content(feedBody, "application/json");
    });
    // Any address is an icon (a hostile name may lead the request anywhere on the host).
    s.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++iconRequests;
      const std::string path = req.matches[1];
      const std::string name = path.substr(path.rfind('/') + 1);
      if (name.rfind("gone", 0) == 0) {
        res.status = 404;
        return;
      }
      if (name.rfind("huge", 0) == 0) {
        res.set_content(testsupport::FakePng(20000, 20000, name), "image/png");
        return;
      }
      res.set_content(testsupport::FakePng(8, 8, name), "image/png");
    });
    settings.Set("promoHost", server.Origin());
    settings.Set("androidStorePrefix", "https://play.example/details?id=");
    cache = platform::MakeDiskImageCache(dataDir.string(), *http, decoder);
    platform::Services services = platform::Get();
    services.http = http.get();
    services.images = cache.get();
    platform::Install(services);
  }
  void TearDown() override {
    holdFeed = false;
    ServicesFixture::TearDown();
    cache.reset();
    http.reset();
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }
  static const char* MoreGameAdManager_Path() { return game::MoreGameAdManager::kServicePath; }

  void SetFeed(int status, std::string body) {
    std::lock_guard lock(mutex);
    feedStatus = status;
    feedBody = std::move(body);
  }
  std::string IconBase() const { return server.Origin() + "/icons/"; }
  /// Frames of 0.02 s until done() holds; the network is real, so each frame
  /// also gives it a moment. False after about ten seconds of real time.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      world().Tick(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return done();
  }
  /// Boots the game and waits until the start-up request (if any) is answered.
  void BootAndSettle(bool launch = false) {
    Boot(launch);
    Frames(2);
    ASSERT_TRUE(FramesUntil([this] { return http->InFlight() == 0; }));
    Frames(1);  // the waiting routine resumes in the frame after the hand-back
  }
  std::string Stored(const char* key) { return platform::ReadString(*store, key, "<absent>"); }

  fs::path scratch, dataDir;
  testsupport::HttpTestServer server;
  std::unique_ptr<platform::HttpClient> http = platform::MakeCurlHttpClient();
  /// Takes a PNG header's word (the SDL decoder has its own tests).
  testsupport::RecordingDecoder decoder;
  std::unique_ptr<platform::ImageCache> cache;
  std::atomic<int> feedRequests{0}, iconRequests{0};
  std::atomic<bool> holdFeed{false};
  std::mutex mutex;
  int feedStatus = 200;
  std::string feedBody = R"({"url":"","list":[]})";
  std::string lastAppId;
};

}  // namespace promotest
