// Frame times with the more-games list open against a hostile loopback
// service: icons that claim 20000 x 20000 and 8000 x 8000 pixels, the largest
// real picture accepted (4096 x 4096), pictures cut short, a portal page, a
// missing icon and an icon server that answers after 3 s, plus a feed answer
// that is JSON just under the 64 KiB a feed may have, with text after it (the
// most parsing a bad answer can cost the frame). The real libcurl client,
// disk cache and SDL2_image decoder; frames paced at 60 a second of real time.
//
// Counters: median_ms and worst_ms of one frame (World::Tick, headless: no
// drawing), frames, and over16ms (frames longer than 16 ms).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "HttpTestServer.h"
#include "frontend/SdlImageDecoder.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/promo/MoreGameAdManager.h"
#include "game/promo/MoreGamesPopup.h"
#include "game/scene/GameRuntime.h"
#include "platform/ImageCache.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A PNG header declaring w x h, then `size` bytes of filler: refused from its
// header, so what follows it is never read.
std::string ClaimedPng(std::uint32_t w, std::uint32_t h, std::size_t size) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
  b += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
  b.resize(size, 'x');
  return b;
}

// A real picture with some texture, so inflating it is real work.
std::string RealPicture(int side, bool jpeg, const fs::path& dir) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(y * 3),
                                                static_cast<Uint8>((x ^ y) & 0xff), 255);
  const fs::path file = dir / (jpeg ? "real.jpg" : "real.png");
  if (jpeg) {
    IMG_SaveJPG(s, file.c_str(), 90);
  } else {
    IMG_SavePNG(s, file.c_str());
  }
  SDL_FreeSurface(s);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Stats {
  double median = 0, worst = 0;
  int frames = 0, over16 = 0;
};

// Ticks the world at 60 frames a second of real time for `seconds`.
Stats Frames(engine::World& world, double seconds) {
  std::vector<double> ms;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    const auto start = Clock::now();
    world.Tick(1.0f / 60);
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ms.push_back(took);
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }
  Stats s;
  s.frames = static_cast<int>(ms.size());
  s.over16 = static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 16; }));
  s.worst = *std::max_element(ms.begin(), ms.end());
  std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
  s.median = ms[ms.size() / 2];
  return s;
}

void Report(benchmark::State& state, const Stats& s) {
  state.counters["median_ms"] = s.median;
  state.counters["worst_ms"] = s.worst;
  state.counters["frames"] = s.frames;
  state.counters["over16ms"] = s.over16;
}

class HostileService {
 public:
  HostileService() {
    char pattern[] = "/tmp/drovix-promo-bench-XXXXXX";
    dir = mkdtemp(pattern);
    const std::string png4096 = RealPicture(4096, false, dir);
    const std::string jpeg2048 = RealPicture(2048, true, dir);
    icons = {
        {"huge20000.png", ClaimedPng(20000, 20000, 1'550'000)},
        {"huge8000.png", ClaimedPng(8000, 8000, 900'000)},
        {"real4096.png", png4096},
        {"real2048.jpg", jpeg2048},
        {"cut.png", png4096.substr(0, png4096.size() / 2)},
        {"portal.png", "<html><body>Sign in to continue</body></html>"},
        {"slow.png", jpeg2048},
    };
    auto& s = server.server();
    s.Get(R"(/icons/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      if (name == "slow.png") std::this_thread::sleep_for(std::chrono::seconds(3));
      auto it = icons.find(name);
      if (it == icons.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "image/png");
    });
    s.Post(game::MoreGameAdManager::kServicePath, [](const httplib::Request&, httplib::Response& res) {
      // JSON that parses to the last byte allowed and then has text after it.
      std::string body = "{\"url\":\"x\",\"list\":[";
      while (body.size() < (std::size_t{64} << 10) - 128) body += "{\"nm\":\"n\",\"ds\":\"d\",\"ic\":\"i\",\"id\":\"g\"},";
      body += "{}]}<!-- portal -->";
      res.set_content(body, "application/json");
    });
  }
  ~HostileService() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Feed() const {
    std::string list;
    for (const char* n : {"huge20000.png", "huge8000.png", "real4096.png", "real2048.jpg", "cut.png", "portal.png",
                          "slow.png", "missing.png"}) {
      if (!list.empty()) list += ",";
      list += std::string(R"({"nm":"Game","ds":"About it","ic":")") + n + R"(","id":"com.example.game"})";
    }
    return R"({"url":")" + server.Origin() + R"(/icons/","list":[)" + list + "]}";
  }

  fs::path dir;
  std::map<std::string, std::string> icons;
  testsupport::HttpTestServer server;
};

// The popup open on a cached feed whose icons are all hostile (first opening:
// every icon downloaded; the cache folder starts empty).
void BM_PopupFramesHostileIcons(benchmark::State& state) {
  platform::SetLogLevel(platform::LogLevel::Error);
  HostileService service;
  for (auto _ : state) {
    auto store = platform::MakeMemoryStore();
    platform::Settings settings;
    settings.Set("promoHost", service.server.Origin());
    platform::SystemClock clock;
    platform::FixedReachability reach(true);
    auto http = platform::MakeCurlHttpClient();
    frontend::SdlImageDecoder decoder;
    auto cache = platform::MakeDiskImageCache((service.dir / "data").string(), *http, decoder);
    platform::Services s;
    s.store = store.get();
    s.settings = &settings;
    s.clock = &clock;
    s.reachability = &reach;
    s.http = http.get();
    s.images = cache.get();
    platform::ScopedServices scope(s);
    game::MoreGameAdManager::SetSavedMoreGamesAdData(service.Feed());
    store->SetString(game::keys::MoreGameOpenDate, "01/01/2020");
    game::RuntimeOptions o;
    o.openLaunchScreen = false;
    game::GameRuntime runtime(o);
    runtime.world().Tick(1.0f / 60);
    game::GameManager::Inst()->Show_Popup(game::Popups::MoreGames, true);
    Report(state, Frames(runtime.world(), 12));
  }
}
BENCHMARK(BM_PopupFramesHostileIcons)->Iterations(1)->Unit(benchmark::kSecond);

// The popup open with nothing cached: its own request gets the answer that is
// not a feed (checked, logged, dropped).
void BM_PopupFramesBadFeedBody(benchmark::State& state) {
  platform::SetLogLevel(platform::LogLevel::Error);
  HostileService service;
  for (auto _ : state) {
    auto store = platform::MakeMemoryStore();
    platform::Settings settings;
    settings.Set("promoHost", service.server.Origin());
    platform::SystemClock clock;
    auto http = platform::MakeCurlHttpClient();
    platform::Services s;
    s.store = store.get();
    s.settings = &settings;
    s.clock = &clock;
    s.http = http.get();
    platform::ScopedServices scope(s);
    game::RuntimeOptions o;
    o.openLaunchScreen = false;
    game::GameRuntime runtime(o);
    runtime.world().Tick(1.0f / 60);
    game::GameManager::Inst()->Show_Popup(game::Popups::MoreGames, true);
    Report(state, Frames(runtime.world(), 3));
  }
}
BENCHMARK(BM_PopupFramesBadFeedBody)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
