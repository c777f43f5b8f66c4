// The page's hooks into the running game (window.drovix in drovix-page.js):
// where named scene nodes are, their text, the saved level, frame work, and
// the browser's back. Each returns JSON text that lives until the next call.
#include <emscripten.h>
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "SceneProbe.h"
#include "WebGame.h"
#include "game/flow/GeneralDataManager.h"

using web::g;

namespace {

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

/// JSON {level, frames, meanWorkMs, worstWorkMs, meanDrawMs, meanPhysicsMs,
/// framesDrawn, uploads}: the work per frame (events, tick, drawing), its
/// drawing and physics parts, the frames drawn and the textures made; the
/// figures restart.
EMSCRIPTEN_KEEPALIVE const char* drovix_stats() {
  if (!g) return Hand("null");
  char buffer[320];
  const double n = g->frames ? static_cast<double>(g->frames) : 1.0;
  std::snprintf(buffer, sizeof buffer,
                "{\"level\":%d,\"frames\":%ld,\"meanWorkMs\":%.3f,\"worstWorkMs\":%.3f,\"meanDrawMs\":%.3f,"
                "\"meanPhysicsMs\":%.3f,\"framesDrawn\":%ld,\"uploads\":%ld}",
                static_cast<int>(game::GeneralDataManager::LevelNumber()), g->frames, g->workMs / n, g->worstMs,
                g->drawMs / n, g->physicsMs / n, g->framesDrawn - g->framesDrawnReported,
                g->uploads - g->uploadsReported);
  g->frames = 0;
  g->workMs = g->worstMs = g->drawMs = g->physicsMs = 0;
  g->framesDrawnReported = g->framesDrawn;
  g->uploadsReported = g->uploads;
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
