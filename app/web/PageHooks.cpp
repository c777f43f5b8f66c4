// The page's hooks into the running game (window.drovix in drovix-page.js):
// where named scene nodes are, their text, the saved level, frame work, and
// the browser's back. Each returns JSON text that lives until the next call.
#include <emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SceneProbe.h"
#include "WebGame.h"
#include "engine/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/TutorialController.h"
#include "game/scene/PlayerInput.h"

using web::g;

namespace {

std::string RectJson(const std::optional<web::PageRect>& r) {
  if (!r) return "null";
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "{\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}", r->x, r->y, r->w, r->h);
  return buffer;
}

web::PageMapping Mapping() { return {g->shell.area()}; }

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

// What takes the player's presses now: a full-screen advert, else the open
// popup, else the screen.
engine::Node* TopmostRoot(engine::World& world) {
  if (engine::Node* advert = web::FindActiveNode(world, "AdFullScreen")) return advert;
  if (engine::Node* popup = game::GameManager::ActivePopUpObj.get(); popup && popup->activeInHierarchy()) return popup;
  return game::GameManager::ActiveScreenObj.get();
}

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

/// JSON [{pin, id, name, rect}]: where each pin's grab handle is drawn, in
/// canvas pixels, with the pin's node name (letters and digits only, and as
/// it is) and its id (the name's leading number, as hint steps name pins).
EMSCRIPTEN_KEEPALIVE const char* drovix_pin_handles() {
  if (!g || !g->runtime) return Hand("[]");
  std::string out = "[";
  for (const auto& [pin, r] : web::PinHandles(g->runtime->world(), Mapping())) {
    if (out.size() > 1) out += ',';
    std::string name;
    for (char c : pin)
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
    out += "{\"pin\":\"" + name + "\",\"id\":" + std::to_string(std::atoi(pin.c_str())) + ",\"name\":" + Quoted(pin) +
           ",\"rect\":" + RectJson(r) + "}";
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

/// JSON {level, frames, meanWorkMs, worstWorkMs, meanDrawMs, meanPhysicsMs,
/// framesDrawn, uploads, worst{drawMs, physicsMs, uploads}, heapBytes,
/// mallocBytes}: the work per frame (events, tick, drawing), its drawing and
/// physics parts, the frames drawn and the textures made, the worst frame's
/// parts; the wasm memory's size and the bytes malloc has handed out now. The
/// frame figures restart.
EMSCRIPTEN_KEEPALIVE const char* drovix_stats() {
  if (!g) return Hand("null");
  char buffer[512];
  const double n = g->frames ? static_cast<double>(g->frames) : 1.0;
  struct mallinfo heap = mallinfo();
  std::snprintf(buffer, sizeof buffer,
                "{\"level\":%d,\"frames\":%ld,\"meanWorkMs\":%.3f,\"worstWorkMs\":%.3f,\"meanDrawMs\":%.3f,"
                "\"meanPhysicsMs\":%.3f,\"framesDrawn\":%ld,\"uploads\":%ld,\"worst\":{\"drawMs\":%.3f,"
                "\"physicsMs\":%.3f,\"uploads\":%ld},\"heapBytes\":%zu,\"mallocBytes\":%zu}",
                static_cast<int>(game::GeneralDataManager::LevelNumber()), g->frames, g->workMs / n, g->worstMs,
                g->drawMs / n, g->physicsMs / n, g->framesDrawn - g->framesDrawnReported,
                g->uploads - g->uploadsReported, g->worstDrawMs, g->worstPhysicsMs, g->worstUploads,
                emscripten_get_heap_size(), static_cast<std::size_t>(heap.uordblks));
  g->frames = 0;
  g->workMs = g->worstMs = g->drawMs = g->physicsMs = 0;
  g->worstDrawMs = g->worstPhysicsMs = 0;
  g->worstUploads = 0;
  g->framesDrawnReported = g->framesDrawn;
  g->uploadsReported = g->uploads;
  return Hand(buffer);
}

/// JSON [[workMs, drawMs, uploads, deferred, warming], ...]: the last frames
/// run, oldest first; the list starts again.
EMSCRIPTEN_KEEPALIVE const char* drovix_frames() {
  if (!g) return Hand("[]");
  std::string out = "[";
  char buffer[96];
  for (const auto& f : g->recent) {
    std::snprintf(buffer, sizeof buffer, "%s[%.2f,%.2f,%ld,%d,%d]", out.size() > 1 ? "," : "", f.workMs, f.drawMs,
                  f.uploads, f.deferred, f.warming ? 1 : 0);
    out += buffer;
  }
  g->recent.clear();
  return Hand(out + "]");
}

/// JSON [{name, rect}]: the buttons of what takes presses now (advert, popup
/// or screen) that a finger at their centre would press, rectangles as drovix_ui_rect.
EMSCRIPTEN_KEEPALIVE const char* drovix_buttons() {
  if (!g || !g->runtime) return Hand("[]");
  engine::World& world = g->runtime->world();
  engine::Node* root = TopmostRoot(world);
  std::string out = "[";
  for (auto* b : world.FindObjectsOfType<engine::Button>()) {
    engine::Node* n = b->node();
    bool under = false;
    for (engine::Node* p = n; p && root; p = p->parent()) under = under || p == root;
    if (!under || !game::ButtonPressPoint(world, n)) continue;
    auto* rt = n->GetComponent<engine::RectTransform>();
    const engine::Rect r = rt->CanvasRect();
    const engine::Vec2 lo = engine::CanvasToScreen({r.x, r.y}), hi = engine::CanvasToScreen({r.x + r.w, r.y + r.h});
    const float areaH = static_cast<float>(world.screen().height);
    const frontend::PixelRect a = g->shell.area();
    web::PageRect page{static_cast<float>(a.x) + lo.x, static_cast<float>(a.y) + areaH - hi.y, hi.x - lo.x, hi.y - lo.y};
    if (out.size() > 1) out += ',';
    out += "{\"name\":" + Quoted(n->name()) + ",\"rect\":" + RectJson(page) + "}";
  }
  return Hand(out + "]");
}

/// JSON {serial, x, y, path}: the last press the shell handed to the game, in
/// canvas pixels from the top-left, and the names from the scene root down to
/// the node the game's hit-testing found under it ("" when none).
EMSCRIPTEN_KEEPALIVE const char* drovix_last_press() {
  if (!g || !g->runtime) return Hand("null");
  const frontend::PressRecord& p = g->shell.lastPress();
  const frontend::PixelRect a = g->shell.area();
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "{\"serial\":%ld,\"x\":%.2f,\"y\":%.2f,\"path\":", p.serial,
                static_cast<double>(a.x) + p.at.x, static_cast<double>(a.y + a.h) - p.at.y);
  return Hand(buffer + Quoted(p.path) + "}");
}

/// Opens a screen (0 launch, 1 home, 2 level) or a popup (its number, with
/// the level or home screen it belongs to already shown) as the game's own
/// navigation does. JSON {screen, popup, levelReady}: where the game is now.
EMSCRIPTEN_KEEPALIVE const char* drovix_show(int screen, int popup) {
  if (!g || !g->runtime) return Hand("null");
  auto* gm = game::GameManager::Inst();
  if (gm && screen >= 0) {
    if (game::GameManager::ActivePopUpObj) gm->HidePopUp(game::GameManager::ActivePopUpObj.get());
    // The navigation can name a screen whose object is gone (the challenge
    // announcement removes the level's): step aside so the screen is made again.
    if (!game::GameManager::ActiveScreenObj && static_cast<int>(game::GameManager::ActiveScreen) == screen)
      game::GameManager::ActiveScreen =
          screen == static_cast<int>(game::Screens::HomeScreen) ? game::Screens::LaunchScreen : game::Screens::HomeScreen;
    gm->Show_Screen(static_cast<game::Screens>(screen));
  }
  if (gm && popup > 0) gm->Show_Popup(static_cast<game::Popups>(popup), true);
  // Made between frames, so the loop's rest knows nothing of it: the next
  // animation frame runs the game (its start steps, the pop-in) at once.
  if (screen >= 0 || popup > 0) g->restUntilMs = 0;
  auto* grid = game::GridManager::Inst();
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "{\"screen\":%d,\"popup\":%d,\"levelReady\":%s}",
                static_cast<int>(game::GameManager::ActiveScreen), static_cast<int>(game::GameManager::ActivePopup),
                grid && grid->levelReady ? "true" : "false");
  return Hand(buffer);
}

/// JSON {steps, hand}: the level's hint steps still to pull (pin ids, the next
/// first), and the pin the hint hand points at now (null when no hand is up).
EMSCRIPTEN_KEEPALIVE const char* drovix_hint() {
  if (!g || !g->runtime) return Hand("null");
  std::string out = "{\"steps\":[";
  if (auto* screen = game::GamePlayScreen::Inst())
    for (const auto& step : screen->Point) {
      if (out.back() != '[') out += ',';
      out += std::to_string(step.first);
    }
  out += "],\"hand\":";
  auto* hand = g->runtime->world().FindObjectOfType<game::TutorialController>();
  return Hand(out + (hand ? std::to_string(hand->ID) : "null") + "}");
}

/// Starts the game's autoplayer from wherever the game is: it plays `levels`
/// basic levels (challenges on top) as a player would, `framesPerStep` game
/// frames of the fixed step per animation frame (1: the page's own frames).
EMSCRIPTEN_KEEPALIVE void drovix_autoplay(int levels, int framesPerStep) {
  if (!g || !g->runtime) return;
  game::AutoplayOptions options;
  options.levels = levels;
  g->autoplay = std::make_unique<game::AutoplayDriver>(g->runtime->world(), options);
  g->autoplayFrames = std::clamp(framesPerStep, 1, 16);
  g->autoplayRunning = true;
  g->restUntilMs = 0;
}

/// JSON {running, ok, stuck, basicWon, challengesWon, losses, seconds}: the
/// autoplayer's progress, or null before drovix_autoplay.
EMSCRIPTEN_KEEPALIVE const char* drovix_autoplay_state() {
  if (!g || !g->autoplay) return Hand("null");
  const game::AutoplayResult& r = g->autoplay->result();
  char buffer[128];
  std::snprintf(buffer, sizeof buffer,
                "{\"running\":%s,\"ok\":%s,\"basicWon\":%d,\"challengesWon\":%d,\"losses\":%d,\"seconds\":%.1f,\"stuck\":",
                g->autoplayRunning ? "true" : "false", r.ok ? "true" : "false", r.basicWon, r.challengesWon, r.losses,
                r.simSeconds);
  return Hand(buffer + Quoted(r.stuck) + "}");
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
