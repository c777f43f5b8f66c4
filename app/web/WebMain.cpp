// The browser entry: the same game and front end as the desktop, driven by the
// browser's animation frames, with the store on IndexedDB (IDBFS at /data).
#include <emscripten.h>
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "../AppServices.h"
#include "SceneProbe.h"
#include "SyncedStore.h"
#include "engine/Audio.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "frontend/DesktopShell.h"
#include "frontend/SdlAudioDevice.h"
#include "frontend/SdlUrlOpener.h"
#include "frontend/TtfTextMetrics.h"
#include "game/flow/GeneralDataManager.h"
#include "game/scene/GameRuntime.h"
#include "platform/Log.h"

namespace {

constexpr const char* kDataDir = "/data";  // IDBFS, mounted and loaded by the page before main

// Everything lives for the page's lifetime: main returns while the browser
// keeps calling Step.
struct WebGame {
  std::unique_ptr<platform::KeyValueStore> store;
  std::unique_ptr<platform::Settings> settings;
  platform::SystemClock clock;
  platform::FixedReachability reachability{true};
  frontend::SdlUrlOpener opener;
  platform::RecordingHaptics haptics;
  frontend::DesktopShell shell;
  std::unique_ptr<game::GameRuntime> runtime;
  double lastMs = 0;
  bool drawn = false;  // the first frame is on the canvas
  bool ready = false;
  // Game work per frame (events, tick, drawing), for the page's figures.
  long frames = 0;
  double workMs = 0, worstMs = 0, drawMs = 0;
};
WebGame* g = nullptr;

void SyncStore() {
  EM_ASM({
    if (Module.drovixSync) Module.drovixSync();
  });
}

bool InstallServices(WebGame& game) {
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
  s.appInfo.version = DROVIX_VERSION;
  if (game.settings->Has("packageId")) s.appInfo.packageId = game.settings->Get("packageId");
  platform::Install(s);
  return true;
}

void Step() {
  const double now = emscripten_get_now();
  const double dt = g->lastMs > 0 ? (now - g->lastMs) / 1000.0 : 1.0 / 60.0;
  g->lastMs = now;
  engine::World& world = g->runtime->world();
  g->shell.Frame(world, static_cast<float>(dt < 0 ? 0 : dt > 0.1 ? 0.1 : dt));
  const double spent = emscripten_get_now() - now;
  ++g->frames;
  g->workMs += spent;
  g->drawMs += g->shell.lastDrawSeconds() * 1000.0;
  if (spent > g->worstMs) g->worstMs = spent;
  if (!g->drawn) {
    g->drawn = true;
    EM_ASM({
      if (Module.drovixOnFirstFrame) Module.drovixOnFirstFrame();
    });
  }
  // Ready once the home screen's PLAY button is on screen and drawn.
  if (!g->ready && web::FindActiveNode(world, "PlayBtn")) {
    g->ready = true;
    EM_ASM({
      if (Module.drovixOnReady) Module.drovixOnReady();
    });
  }
}

std::string RectJson(const std::optional<web::PageRect>& r) {
  if (!r) return "null";
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "{\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}", r->x, r->y, r->w, r->h);
  return buffer;
}

web::PageMapping Mapping() { return {g->shell.area()}; }

// The hooks hand back text that lives until the next call.
const char* Hand(std::string text) {
  static std::string out;
  out = std::move(text);
  return out.c_str();
}

}  // namespace

extern "C" {

/// JSON {x,y,w,h} in canvas pixels of the named active UI node, or null.
EMSCRIPTEN_KEEPALIVE const char* drovix_ui_rect(const char* name) {
  if (!g || !g->runtime) return Hand("null");
  return Hand(RectJson(web::UiRect(g->runtime->world(), Mapping(), name)));
}

/// JSON {x,y,w:0,h:0}: where the named active world object is drawn, or null.
EMSCRIPTEN_KEEPALIVE const char* drovix_world_point(const char* name) {
  if (!g || !g->runtime) return Hand("null");
  return Hand(RectJson(web::WorldPoint(g->runtime->world(), Mapping(), name)));
}

/// JSON [{pin, x, y}]: where each pin's grab handle is drawn, in canvas pixels.
EMSCRIPTEN_KEEPALIVE const char* drovix_pin_handles() {
  if (!g || !g->runtime) return Hand("[]");
  std::string out = "[";
  for (const auto& [pin, r] : web::PinHandles(g->runtime->world(), Mapping())) {
    if (out.size() > 1) out += ',';
    std::string name;
    for (char c : pin)
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
    out += "{\"pin\":\"" + name + "\",\"rect\":" + RectJson(r) + "}";
  }
  return Hand(out + "]");
}

/// JSON string: the text of the named active node, or null.
EMSCRIPTEN_KEEPALIVE const char* drovix_ui_text(const char* name) {
  if (!g || !g->runtime) return Hand("null");
  auto text = web::UiText(g->runtime->world(), name);
  if (!text) return Hand("null");
  std::string out = "\"";
  for (char c : *text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return Hand(out + "\"");
}

/// JSON {level, frames, meanWorkMs, worstWorkMs, meanDrawMs}: the work per frame
/// (events, tick, drawing) and the drawing part of it; the figures restart.
EMSCRIPTEN_KEEPALIVE const char* drovix_stats() {
  if (!g) return Hand("null");
  char buffer[240];
  const double n = g->frames ? static_cast<double>(g->frames) : 1.0;
  std::snprintf(buffer, sizeof buffer,
                "{\"level\":%d,\"frames\":%ld,\"meanWorkMs\":%.3f,\"worstWorkMs\":%.3f,\"meanDrawMs\":%.3f}",
                static_cast<int>(game::GeneralDataManager::LevelNumber()), g->frames, g->workMs / n, g->worstMs,
                g->drawMs / n);
  g->frames = 0;
  g->workMs = g->worstMs = g->drawMs = 0;
  return Hand(buffer);
}

/// The browser's back (history) and the page's back key: the game's back key.
EMSCRIPTEN_KEEPALIVE void drovix_back() {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
  }
}

}  // extern "C"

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
  emscripten_set_main_loop(Step, 0, 0);
  return 0;
}
