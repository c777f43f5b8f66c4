#pragma once
// What the front end draws for a world node: a shape in the node's transform
// (unit size, scaled by the node's world scale), and particle effects.
// Rendering only reads these; the headless build draws nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ShapeKind {
  Disc,     // a ball or bomb: diameter 1
  Box,      // a wall piece, joint or pin: 1 x 1
  Polygon,  // points in local units
  Sprite,   // a texture key, 1 x 1
};

/// Draw style hints the renderer uses to make a shape look like its object.
enum class ShapeStyle { Plain, Ball, Bomb, Wall, Joint, Pin, Handle, Basket, Spikes, Hand, Marker };

/// A symbol drawn upright over a ball, so colours can be told apart by shape too.
enum class ShapeMark : std::uint8_t { None, Circle, Triangle, Square, Star, Cross, Diamond };
/// Lower-case name of a symbol ("" for None): the interface shows it as the sprite "icon/mark-<name>".
inline const char* ShapeMarkName(ShapeMark m) {
  switch (m) {
    case ShapeMark::None: return "";
    case ShapeMark::Circle: return "circle";
    case ShapeMark::Triangle: return "triangle";
    case ShapeMark::Square: return "square";
    case ShapeMark::Star: return "star";
    case ShapeMark::Cross: return "cross";
    case ShapeMark::Diamond: return "diamond";
  }
  return "";
}

class ShapeRenderer final : public Component {
 public:
  ShapeRenderer() { hearsPhysics_ = false; }
  ShapeKind kind = ShapeKind::Box;
  ShapeStyle style = ShapeStyle::Plain;
  Color color{1, 1, 1, 1};
  ShapeMark mark = ShapeMark::None;  // drawn on Ball shapes only
  std::vector<Vec2> polygon;  // for Polygon, local units
  std::string sprite;         // for Sprite
  bool visible = true;
  std::string_view TypeName() const override { return "ShapeRenderer"; }
};

/// A burst or stream of simple particles, simulated in Update (world units).
class ParticleSystem final : public Component {
 public:
  ParticleSystem() { hearsPhysics_ = false; }
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float size = 0.3f;
    Color color;
  };
  // Emission settings.
  int burstCount = 40;        // particles made by Play
  float ratePerSecond = 0;    // continuous emission while playing
  float duration = 1.0f;      // seconds of emission; then it stops emitting
  float speedMin = 4, speedMax = 12;
  float lifeMin = 0.6f, lifeMax = 1.2f;
  float sizeMin = 0.2f, sizeMax = 0.5f;
  float gravity = -20;
  float spreadDegrees = 360;  // cone around directionDegrees
  float directionDegrees = 90;
  std::vector<Color> colors{{1, 1, 1, 1}};
  bool playOnStart = false;
  bool destroyWhenDone = false;  // effect instances remove themselves

  void Play();
  void Stop() { emitting_ = false; }
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool KeepsTicking() const override { return isPlaying(); }
  const std::vector<Particle>& particles() const { return particles_; }

  void Start() override;
  void Update() override;
  std::string_view TypeName() const override { return "ParticleSystem"; }

 private:
  void Emit(int count);
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float elapsed_ = 0;
  float carry_ = 0;
};

}  // namespace engine
