#include "game/scene/GameRuntime.h"

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Random.h"
#include "engine/TextAssets.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "game/ads/SecondaryAdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/LevelDataManager.h"
#include "game/play/FirstTips.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/LossReason.h"
#include "game/scene/MainScene.h"
#include "game/promo/MoreGameAdManager.h"
#include "game/promo/MoreGamesPopup.h"
#include "platform/Services.h"
#include "platform/ads/AdNetworks.h"

namespace game {

void ResetGameStatics() {
  GameManager::ResetStatics();
  LevelDataManager::ResetStatics();
  GamePlayScreen::IsLevelComplete = false;
  GamePlayScreen::IsTutorialShow = false;
  GamePlayScreen::IsOutOfBasket = false;
  GamePlayScreen::IsComplete = false;
  ClearLoss();
  GeneralDataManager::IsQuiting = false;
  SecondaryAdsManager::IsSecondaryInterstitialLoad = false;
  SecondaryAdsManager::IsSecondaryRewardVideoLoad = false;
  MoreGameAdManager::URL.clear();
  MoreGameAdManager::requestsSent = 0;
  MoreGamesAndAdViewController::ADGamesDetail.clear();
}

GameRuntime::GameRuntime(const RuntimeOptions& options) {
  if (!options.assetRoot.empty()) engine::SetAssetRoot(options.assetRoot);
  if (options.seed) engine::SharedRandom().Seed(*options.seed);
  ResetGameStatics();
  FirstTips::enabled = options.firstTips;
  engine::Assets().Reset();
  engine::Assets().loadLatencyFrames = options.templateLoadLatencyFrames;
  engine::Assets().instantiateLatencyFrames = options.instanceLatencyFrames;
  world_ = std::make_unique<engine::World>();
  engine::World& w = *world_;
  w.screen() = {1080, 1920};
  engine::InstallPhysics(w);
  // Presses reach the top-most UI widget first, the world colliders only where no widget takes them.
  w.input().AddPicker(0, engine::PickUi);
  w.AddAssetPump([] { engine::Assets().Pump(); });
  w.AddAssetPump([&w] { engine::GetAudioDevice().Advance(w.time().deltaTime); });
  // Ad network callbacks reach the game here, on the main thread, once a frame.
  w.AddAssetPump([&w] {
    if (auto* ads = platform::Get().ads) ads->Pump(w.time().deltaTime);
  });
  // Finished HTTP requests hand their results back here, on the main thread.
  w.AddAssetPump([] { platform::Get().http->Pump(); });
  // Icons checked and decoded on the cache's thread come back here too.
  w.AddAssetPump([] { platform::Get().images->Pump(); });
  // What those pumps wait for keeps the frames coming (the window does not rest).
  w.AddBusyCheck([] { return engine::Assets().busy(); });
  w.AddBusyCheck([] {
    auto* ads = platform::Get().ads;
    return ads && ads->pending() > 0;
  });
  w.AddBusyCheck([] {
    auto* http = platform::Get().http;
    return http && http->InFlight() > 0;
  });
  w.AddBusyCheck([] {
    auto* images = platform::Get().images;
    return images && images->Pending() > 0;
  });
  scene::RegisterTemplates();
  if (options.buildScene) scene::BuildMainScene(w, options.openLaunchScreen);
}

GameRuntime::~GameRuntime() {
  // Physics is removed while the world still exists, as the call needs a live world. The asset
  // store is reset last, after the nodes are gone.
  engine::UninstallPhysics(*world_);
  world_.reset();
  engine::Assets().Reset();
}

void GameRuntime::Run(float seconds) { world_->RunFor(seconds, engine::kHeadlessFrameTime); }

}  // namespace game
