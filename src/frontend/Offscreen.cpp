/*
 * Renders one letterboxed frame into a memory surface through SDL's software renderer and saves it
 * as a PNG. The surface is created first and freed last, because the renderer draws into its
 * pixels and the file is written from them.
 */
#include "frontend/Offscreen.h"

#include <SDL.h>

#include "engine/World.h"
#include "frontend/LetterboxFrame.h"
#include "frontend/PngFile.h"
#include "frontend/Renderer.h"

namespace frontend {

namespace {
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
  return false;
}
}  // namespace

bool RenderWorldToPng(engine::World& world, int width, int height, const std::string& path, std::string* error) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    if (error) *error = "bad picture size " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!surface) return Fail(error, "surface");
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  if (!sdl) {
    SDL_FreeSurface(surface);
    return Fail(error, "software renderer");
  }
  {
    Renderer renderer(sdl);
    DrawLetterboxed(renderer, world, FitArea(width, height));
    // SDL may queue draw commands, so they are flushed into the surface before it is read. The
    // block also ends renderer's life before its SDL renderer is destroyed.
    SDL_RenderFlush(sdl);
  }
  SDL_DestroyRenderer(sdl);
  const bool ok = SavePngFile(surface, path, error);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace frontend
