// The more-games list: parsing a cached feed of 50 games, and building the
// popup's rows from it (open to list shown, icons from a warm cache).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/promo/MoreGameAdManager.h"
#include "game/promo/MoreGamesPopup.h"
#include "game/scene/GameRuntime.h"
#include "platform/ImageCache.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace {

std::string Feed(int games) {
  std::string list;
  for (int i = 0; i < games; ++i) {
    if (i > 0) list += ",";
    const std::string n = std::to_string(i);
    list += R"({"nm":"Game )" + n + R"(","ds":"A puzzle about )" + n + R"(","ic":"icon)" + n +
            R"(.png","id":"com.example.game)" + n + R"("})";
  }
  return R"({"url":"http://127.0.0.1:9/","list":[)" + list + "]}";
}

// Every icon arrives at once, as from files already cached.
class WarmCache final : public platform::ImageCache {
 public:
  void Load(platform::ImageLoadRequest req, platform::ImageCallback done) override {
    done(platform::CachedImage{req.file, "download:.RuDuvoz/" + req.file, {64, 64}});
  }
};

struct Quiet {
  Quiet() { platform::SetLogLevel(platform::LogLevel::Error); }
};

void BM_ProcessJson50(benchmark::State& state) {
  Quiet quiet;
  auto store = platform::MakeMemoryStore();
  platform::Services s;
  s.store = store.get();
  platform::ScopedServices scope(s);
  game::MoreGameAdManager::SetSavedMoreGamesAdData(Feed(50));
  for (auto _ : state) benchmark::DoNotOptimize(game::MoreGameAdManager::ProcessJson());
}
BENCHMARK(BM_ProcessJson50);

void BM_CacheFileName(benchmark::State& state) {
  const std::string hostile = "../../" + std::string(200, 'x') + "/icon.png";
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::CacheFileName(".icon42.png"));
    benchmark::DoNotOptimize(platform::CacheFileName(hostile));
  }
}
BENCHMARK(BM_CacheFileName);

// Opening the popup on a 50-game feed until the list is shown (about 0.2 s
// of waiting plus one row per frame, at the headless frame time).
void BM_MoreGamesPopupBuild50(benchmark::State& state) {
  Quiet quiet;
  auto store = platform::MakeMemoryStore();
  WarmCache cache;
  platform::Services s;
  s.store = store.get();
  s.images = &cache;
  platform::ScopedServices scope(s);
  game::MoreGameAdManager::SetSavedMoreGamesAdData(Feed(50));
  store->SetString(game::keys::MoreGameOpenDate, "01/01/2020");
  game::RuntimeOptions o;
  o.openLaunchScreen = false;
  game::GameRuntime runtime(o);
  runtime.world().Tick(0.02f);
  auto* gm = game::GameManager::Inst();
  for (auto _ : state) {
    gm->Show_Popup(game::Popups::MoreGames, true);
    auto* view = game::GameManager::ActivePopUpObj->GetComponent<game::MoreGamesAndAdViewController>();
    runtime.world().Tick(0.02f);  // its start step hides the list until it is built
    int frames = 1;
    while (!view->contentObj->activeSelf() && frames < 200) {
      runtime.world().Tick(0.02f);
      ++frames;
    }
    state.counters["frames"] = frames;
    gm->HidePopUp(game::GameManager::ActivePopUpObj.get());
    runtime.world().Tick(0.02f);
  }
}
BENCHMARK(BM_MoreGamesPopupBuild50)->Unit(benchmark::kMillisecond);

}  // namespace
