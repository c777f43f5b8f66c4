/*
 * Draws one frame by running the background, world and UI passes over one DrawKit, which carries
 * the caches, the area size and the time limit for making textures. Draw clips output to the area
 * meanwhile and gathers the passes' counts into stats_. A pending warm-draw ticket is reported
 * back to the world once a frame defers nothing or the frame cap is reached.
 */
#include "frontend/Renderer.h"

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/World.h"
#include "frontend/DrawKit.h"
#include "frontend/UiPass.h"
#include "frontend/WorldPass.h"

namespace frontend {

struct Renderer::Caches {
  explicit Caches(SDL_Renderer* r) : shapes(r), texts(r), sprites(r) {}
  ArtCache shapes;
  TextureCache texts;
  SpriteStore sprites;
};

Renderer::Renderer(SDL_Renderer* target) : target_(target), caches_(std::make_unique<Caches>(target)) {
  // Rendered strings change more often than shapes; let them go sooner.
  caches_->texts.maxAge = 90;
}

// Defined here because unique_ptr needs the complete Caches type to delete it.
Renderer::~Renderer() = default;

void Renderer::SetSpriteResolver(std::function<std::optional<std::string>(std::string_view key)> resolver) {
  caches_->sprites.SetResolver(std::move(resolver));
  ++sourceVersion_;
}

void Renderer::Draw(engine::World& world) {
  DrawKit kit{target_, &caches_->shapes, &caches_->texts, &caches_->sprites, world.screen().width, world.screen().height};
  SDL_RendererInfo info;
  kit.software = SDL_GetRendererInfo(target_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  stats_ = {};
  // A running total, so it is filled in again even when an empty area ends the frame early.
  stats_.uploads = caches_->shapes.uploads() + caches_->texts.uploads();
  if (kit.width <= 0 || kit.height <= 0) return;
  caches_->shapes.BeginFrame();
  caches_->texts.BeginFrame();
  // A scene made ready behind a cover: its textures are spread over frames.
  const std::uint64_t warm = world.warmDrawWanted();
  // The deadline is in performance counter ticks: at 10 MHz, 0.003 s is 30000 ticks from now.
  if (warm || world.drawingCovered())
    kit.bakeDeadline = SDL_GetPerformanceCounter() +
                       static_cast<Uint64>(warmBakeSeconds * static_cast<double>(SDL_GetPerformanceFrequency()));

  SDL_Rect oldClip;
  bool clipped = SDL_RenderIsClipEnabled(target_) == SDL_TRUE;
  SDL_RenderGetClipRect(target_, &oldClip);
  SDL_Rect area{0, 0, kit.width, kit.height};
  SDL_RenderSetClipRect(target_, &area);
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);

  // Without a camera the world pass is skipped, but the interface is still drawn.
  const engine::Camera* camera = world.FindObjectOfType<engine::Camera>();
  DrawBackground(camera, kit);
  if (camera) {
    WorldPassStats w = DrawWorld(world, *camera, kit);
    stats_.shapes = w.shapes;
    stats_.particles = w.particles;
  }
  UiPassStats u = DrawUi(world, kit);
  stats_.widgets = u.widgets;
  stats_.texts = u.texts;
  stats_.outlines = u.outlines;
  stats_.cachedShapes = caches_->shapes.size();
  stats_.cachedTexts = caches_->texts.size();
  stats_.uploads = caches_->shapes.uploads() + caches_->texts.uploads();
  stats_.deferred = kit.deferred;
  if (warm) {
    // A new ticket restarts the count. A ticket whose frames keep deferring textures is ended on
    // its 30th frame.
    if (warm != warmTicket_) warmTicket_ = warm, warmFrames_ = 0;
    if (kit.deferred == 0 || ++warmFrames_ >= kMaxWarmFrames) world.WarmDrawn(warm);
  }

  SDL_RenderSetClipRect(target_, clipped ? &oldClip : nullptr);
}

}  // namespace frontend
