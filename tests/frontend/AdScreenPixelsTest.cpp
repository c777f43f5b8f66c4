// What a player sees of the adverts, in pixels: the banner strip, the test
// advert over everything, and its close control appearing only after the
// countdown.
#include <gtest/gtest.h>

#include <memory>

#include "TestScene.h"
#include "engine/TextAssets.h"
#include "frontend/Renderer.h"
#include "game/ads/AdsManager.h"
#include "game/scene/GameRuntime.h"
#include "platform/Services.h"
#include "platform/ads/SimulatedAds.h"

namespace {

// 216 × 384 pixels: one pixel is 5 canvas units.
constexpr int kW = 216, kH = 384;

// The fixture drives the real game and renderer with a memory store and a simulated ad network in
// place of the platform's own, then reads the picture back from an off-screen surface. SetUp
// installs both replacements before it builds the runtime, so the game never starts against the
// real ones.
class AdScreenPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetAssetRoot(DROVIX_TEST_ASSETS);
    store = platform::MakeMemoryStore();
    // Start from the current services and replace only the store, so the other services stay as
    // they were.
    platform::Services s = platform::Get();
    s.store = store.get();
    scope = std::make_unique<platform::ScopedServices>(s);
    ads = std::make_unique<platform::ads::SimulatedAds>(*platform::ads::AdScript::FromMode("fill"), 3);
    ads->SetPlayerPresent(true);
    installed = std::make_unique<platform::ads::ScopedAdNetworks>(ads.get());
    game::RuntimeOptions o;
    o.openLaunchScreen = false;
    runtime = std::make_unique<game::GameRuntime>(o);
    // The world's screen has to match the surface, otherwise the division by 5 in At would read
    // the wrong pixel.
    runtime->world().screen() = {kW, kH};
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(surface, nullptr);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<frontend::Renderer>(sdl);
  }
  // Take things down in reverse: the drawing objects before the surface they draw on, and the
  // runtime before the networks and services it was built with. This also runs when SetUp fails
  // half way, hence the null checks.
  void TearDown() override {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    runtime.reset();
    installed.reset();
    ads.reset();
    scope.reset();
  }
  // Draws the world afresh and returns the pixel at a canvas point. Canvas y counts up from the
  // bottom while surface rows count down from the top, so (40, 40) is column 8, row 383 - 8 = 375.
  SDL_Color At(int canvasX, int canvasY) {
    renderer->Draw(runtime->world());
    SDL_RenderFlush(sdl);
    return fetest::PixelAt(surface, canvasX / 5, kH - 1 - canvasY / 5);
  }
  static bool Light(SDL_Color c) { return c.r > 220 && c.g > 220 && c.b > 220; }
  static bool Dark(SDL_Color c) { return c.r < 60 && c.g < 60 && c.b < 70; }
  // Ticks until the condition holds, for at most 200 ticks of 0.02 s, which is 4 seconds of game
  // time. A condition that never comes true fails the test instead of hanging it.
  void Until(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) runtime->world().Tick(0.02f);
    ASSERT_TRUE(done());
  }

  std::unique_ptr<platform::KeyValueStore> store;
  std::unique_ptr<platform::ScopedServices> scope;
  std::unique_ptr<platform::ads::SimulatedAds> ads;
  std::unique_ptr<platform::ads::ScopedAdNetworks> installed;
  std::unique_ptr<game::GameRuntime> runtime;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<frontend::Renderer> renderer;
};

TEST_F(AdScreenPixels, TheBannerStripLiesAlongTheBottomOnly) {
  auto* manager = game::AdsManager::Inst();
  ASSERT_NE(manager, nullptr);
  // The spot must not be light beforehand, or the check after the request would prove nothing.
  EXPECT_FALSE(Light(At(40, 40)));
  manager->RequestBannerAd();
  Until([&] { return ads->bannerOnScreen() == "Primary"; });
  // The condition above asks the network, not the scene, so give the scene one more tick before
  // looking at pixels.
  runtime->world().Tick(0.02f);
  EXPECT_TRUE(Light(At(40, 40)));  // under the "Ad" badge's left edge: the strip's face
  EXPECT_TRUE(Light(At(540, 10)));
  EXPECT_FALSE(Light(At(540, 300)));  // above the strip the game shows
}

TEST_F(AdScreenPixels, TheRewardedAdvertCoversTheScreenAndItsCloseAppearsAfterTheCountdown) {
  auto* manager = game::AdsManager::Inst();
  manager->RequestAndLoadRewardedAd(nullptr);
  Until([&] { return ads->fullScreenUp(); });
  runtime->world().Tick(0.02f);
  const int closeX = 945, closeY = 1810;  // beside the glyph, on the button face
  EXPECT_TRUE(Dark(At(30, 960))) << "the advert's backdrop, over everything";
  EXPECT_TRUE(Dark(At(30, 300)));
  EXPECT_FALSE(Light(At(closeX, closeY))) << "no close control during the countdown";
  // Game time, not real time: the countdown is stepped through without waiting.
  runtime->world().RunFor(5.1f);
  EXPECT_TRUE(Light(At(closeX, closeY))) << "the close control once the reward is earned";
}

}  // namespace
