#include "frontend/LetterboxFrame.h"

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/World.h"
#include "frontend/DrawKit.h"
#include "frontend/Renderer.h"

namespace frontend {

void DrawLetterboxed(Renderer& renderer, engine::World& world, const PixelRect& area) {
  SDL_Renderer* sdl = renderer.target();
  SDL_RenderSetViewport(sdl, nullptr);
  // The bars continue the background: the game looks framed by its own colour, not cut out.
  const engine::Camera* camera = world.FindObjectOfType<engine::Camera>();
  SDL_Color bar = camera ? ToSdl(camera->backgroundColor) : SDL_Color{0, 0, 0, 255};
  SDL_SetRenderDrawColor(sdl, bar.r, bar.g, bar.b, 255);
  SDL_RenderClear(sdl);
  if (area.w <= 0 || area.h <= 0) return;
  world.screen() = {area.w, area.h};
  SDL_Rect vp{area.x, area.y, area.w, area.h};
  SDL_RenderSetViewport(sdl, &vp);
  renderer.Draw(world);
}

}  // namespace frontend
