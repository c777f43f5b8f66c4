// The browser entry: the same game and front end as the desktop, driven by the
// browser's animation frames, with the store on IndexedDB (IDBFS at /data).
#include <emscripten.h>
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "../AppServices.h"
#include "SceneProbe.h"
#include "WebGame.h"
#include "SyncedStore.h"
#include "engine/Audio.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "frontend/DesktopShell.h"
#include "frontend/Renderer.h"
#include "frontend/SdlAudioDevice.h"
#include "frontend/SdlUrlOpener.h"
#include "frontend/TtfTextMetrics.h"
#include "game/scene/GameRuntime.h"
#include "platform/Log.h"

namespace web {
WebGame* g = nullptr;
}  // namespace web

using web::g;
using web::WebGame;

namespace {

constexpr const char* kDataDir = "/data";  // IDBFS, mounted and loaded by the page before main

void SyncStore() {
  EM_ASM({
    if (Module.drovixSync) Module.drovixSync();
  });
}

void InstallServices(WebGame& game) {
  app::CommonOptions options;
  options.assets = "/assets";
  app::ApplyAssetsAndSeed(options);
  auto sqlite = platform::OpenSqliteStore(std::string(kDataDir) + "/prefs.sqlite3");
  if (!sqlite) {
    platform::LogWarning("STORE", "cannot open the store; progress lives only for this visit");
    sqlite = platform::MakeMemoryStore();
  }
  game.store = std::make_unique<web::SyncedStore>(std::move(sqlite), SyncStore);
  std::string error;
  auto loaded = platform::Settings::LoadFile("/assets/settings.json", &error);
  if (!loaded) platform::LogWarning("SETTINGS", "cannot read settings.json: " + error + "; using none");
  game.settings = std::make_unique<platform::Settings>(loaded ? std::move(*loaded) : platform::Settings{});
  platform::Services s;
  s.store = game.store.get();
  s.settings = game.settings.get();
  s.clock = &game.clock;
  s.reachability = &game.reachability;
  s.urlOpener = &game.opener;
  s.haptics = &game.haptics;
  // The desktop window's default: simulated networks that fill, and adverts
  // that wait for the person at the page to close them.
  game.ads = std::make_unique<platform::ads::SimulatedAds>(*platform::ads::AdScript::FromMode("fill"),
                                                           std::random_device{}());
  game.ads->SetPlayerPresent(true);
  s.ads = game.ads.get();
  s.appInfo.version = DROVIX_VERSION;
  if (game.settings->Has("packageId")) s.appInfo.packageId = game.settings->Get("packageId");
  platform::Install(s);
}

// While the game rests, an animation frame only looks for events: the page's
// input reaches SDL's queue from its own handlers.
bool Resting(double now) {
  if (now >= g->restUntilMs) return false;
  SDL_PumpEvents();
  return !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void Step() {
  const double now = emscripten_get_now();
  if (Resting(now)) return;
  const double dt = g->lastMs > 0 ? g->pacer.NextDelta((now - g->lastMs) / 1000.0) : 1.0 / 60.0;
  g->lastMs = now;
  engine::World& world = g->runtime->world();
  const double physicsBefore = g->physicsMs;
  g->shell.Frame(world, static_cast<float>(dt));
  if (g->autoplay && g->autoplayRunning) {
    // Sped up by whole frames of the fixed step: the game's own pace, more of it per animation frame.
    g->autoplayRunning = g->autoplay->AfterFrame();
    for (int i = 1; i < g->autoplayFrames && g->autoplayRunning && !world.quitRequested(); ++i) {
      g->shell.Frame(world, engine::kHeadlessFrameTime);
      g->autoplayRunning = g->autoplay->AfterFrame();
    }
  }
  g->restUntilMs = now + 1000.0 * g->pacer.AfterFrame(world, g->shell.lastFrameQuiet(), 1.0 / 60.0);
  if (world.quitRequested()) {
    // A page cannot close its tab: stop the frames, keep the progress, say so.
    emscripten_cancel_main_loop();
    EM_ASM({
      if (Module.drovixSync) Module.drovixSync();
      if (Module.drovixClosed) Module.drovixClosed();
    });
    return;
  }
  const double spent = emscripten_get_now() - now;
  ++g->frames;
  g->workMs += spent;
  const double drawMs = g->shell.lastDrawSeconds() * 1000.0;
  g->drawMs += drawMs;
  const long uploadsBefore = g->uploads;
  if (frontend::Renderer* r = g->shell.renderer()) g->uploads = r->stats().uploads;
  g->framesDrawn = g->shell.framesDrawn();
  if (g->recent.size() >= 240) g->recent.erase(g->recent.begin());
  {
    frontend::Renderer* r = g->shell.renderer();
    g->recent.push_back({spent, drawMs, g->uploads - uploadsBefore, r ? r->stats().deferred : 0,
                         world.warmDrawWanted() != 0});
  }
  if (spent > g->worstMs) {
    g->worstMs = spent;
    g->worstDrawMs = drawMs;
    g->worstPhysicsMs = g->physicsMs - physicsBefore;
    g->worstUploads = g->uploads - uploadsBefore;
  }
  if (!g->drawn) {
    g->drawn = true;
    EM_ASM({
      if (Module.drovixOnFirstFrame) Module.drovixOnFirstFrame();
    });
  }
  // Ready once the home screen's PLAY button is on screen, drawn, and not
  // under a full-screen advert (a later visit opens with one): pressable.
  if (!g->ready && web::FindActiveNode(world, "PlayBtn") && !web::FindActiveNode(world, "AdFullScreen")) {
    g->ready = true;
    EM_ASM({
      if (Module.drovixOnReady) Module.drovixOnReady();
    });
  }
}

}  // namespace

int main() {
  g = new WebGame();
  InstallServices(*g);
  std::string error;
  frontend::ShellOptions options;
  options.vsync = false;  // the browser paces the frames
  if (!g->shell.Open(options, &error)) {
    platform::LogError("WEB", "cannot open the canvas: " + error);
    EM_ASM({
      if (Module.drovixFail) Module.drovixFail(UTF8ToString($0));
    }, error.c_str());
    return 1;
  }
  engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>());
  engine::SetAudioDevice(std::make_shared<frontend::SdlAudioDevice>());
  g->runtime = std::make_unique<game::GameRuntime>();
  // The physics part of the frame: from its first fixed step to the input step.
  g->runtime->world().SetStepTrace([](std::string_view step) {
    if (step == "physics" && g->physicsStart < 0) {
      g->physicsStart = emscripten_get_now();
    } else if (step == "input" && g->physicsStart >= 0) {
      g->physicsMs += emscripten_get_now() - g->physicsStart;
      g->physicsStart = -1;
    }
  });
  emscripten_set_main_loop(Step, 0, 0);
  return 0;
}
