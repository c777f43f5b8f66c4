#pragma once
// Draws a world into an SDL renderer: the camera's background, the world's
// shapes and particles (far to near), then the UI canvases. A pure read of
// the scene. The output is the renderer's current viewport, which must be the
// game area: world.screen() pixels.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <functional>

struct SDL_Renderer;

namespace engine {
class World;
}

namespace frontend {

struct RenderStats {
  int shapes = 0;           // world shapes drawn
  int particles = 0;        // particles drawn
  int widgets = 0;          // UI images, sliders and texts drawn
  int texts = 0;            // of which texts
  int outlines = 0;         // texts outlined to stand out from their backdrop
  std::size_t cachedShapes = 0;  // baked shape textures held
  std::size_t cachedTexts = 0;   // rendered strings held
  long uploads = 0;              // textures made (baked shapes, strings) since the renderer was
  int deferred = 0;              // textures left for a later frame while warming (World::RequestWarmDraw)
};

class Renderer {
 public:
  /// Drawing time per frame after which a covered or warming frame makes no
  /// more textures (World::drawingCovered, World::RequestWarmDraw): the rest
  /// of the frame's work fits beside it in 16.7 ms.
  double warmBakeSeconds = 0.003;
  /// Frames a warm-draw ticket may take: a scene with something turning
  /// bakes a new texture every frame and would never be drawn whole.
  static constexpr int kMaxWarmFrames = 30;
  /// Draws into target, which must outlive this renderer (its textures belong to it).
  explicit Renderer(SDL_Renderer* target);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws one frame of the world (which must be the live world) into the
  /// viewport; does not present.
  void Draw(engine::World& world);
  /// Replaces how sprite keys map to image files (default: under the asset root).
  void SetSpriteResolver(std::function<std::optional<std::string>(std::string_view key)> resolver);
  /// Changes whenever what a sprite key draws may have changed (a new resolver).
  std::uint64_t sourceVersion() const { return sourceVersion_; }
  /// Counts from the last Draw.
  const RenderStats& stats() const { return stats_; }
  SDL_Renderer* target() const { return target_; }

 private:
  struct Caches;
  SDL_Renderer* target_;
  std::unique_ptr<Caches> caches_;
  RenderStats stats_;
  std::uint64_t sourceVersion_ = 0;
  std::uint64_t warmTicket_ = 0;  // the ticket being warmed, and its frames so far
  int warmFrames_ = 0;
};

}  // namespace frontend
