#include "frontend/LetterboxFrame.h"

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/World.h"
#include "frontend/DrawKit.h"
#include "frontend/Renderer.h"
#include "frontend/UiPass.h"

namespace frontend {

void DrawLetterboxed(Renderer& renderer, engine::World& world, const PixelRect& area) {
  SDL_Renderer* sdl = renderer.target();
  SDL_RenderSetViewport(sdl, nullptr);
  // The bars continue what the area's edges show (the screen's backdrop, a
  // popup's dimming over it): the game looks framed by its own colour, not cut out.
  const engine::Camera* camera = world.FindObjectOfType<engine::Camera>();
  SDL_Color bar = ToSdl(EdgeColour(world, camera ? camera->backgroundColor : engine::Color{0, 0, 0, 1}));
  SDL_SetRenderDrawColor(sdl, bar.r, bar.g, bar.b, 255);
  SDL_RenderClear(sdl);
  if (area.w <= 0 || area.h <= 0) return;
  world.screen() = {area.w, area.h};
  SDL_Rect vp{area.x, area.y, area.w, area.h};
  SDL_RenderSetViewport(sdl, &vp);
  renderer.Draw(world);
  // SDL's renderer rewrites every finger event it sees into fractions of
  // the viewport (an event watch, run as events are queued): a viewport left
  // on the area would map touches into the area a second time.
  SDL_RenderSetViewport(sdl, nullptr);
}

}  // namespace frontend
