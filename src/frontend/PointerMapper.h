#pragma once
// SDL events → the game's single pointer and back key. Mouse positions come
// in window points, finger positions in 0..1 of the window; both become
// game-area pixels (origin bottom-left). A press in a letterbox bar is
// ignored; a drag that leaves the area follows its edge.
#include <SDL_events.h>

#include <cstdint>
#include <optional>

#include "engine/Input.h"
#include "frontend/Letterbox.h"

namespace frontend {

struct MappedEvent {
  enum class Kind { None, Pointer, Back, Quit };
  Kind kind = Kind::None;
  engine::PointerAction action = engine::PointerAction::Down;
  engine::Vec2 position;  // game-area pixels, for Pointer
};

class PointerMapper {
 public:
  /// Window size in points (what mouse events use) and in pixels (what is drawn).
  void SetWindow(int pointsW, int pointsH, int pixelsW, int pixelsH);
  /// The game area in window pixels.
  const PixelRect& area() const { return area_; }
  /// What the event means; tracks which mouse or finger holds the pointer.
  MappedEvent Map(const SDL_Event& event);
  bool held() const { return holder_ != Holder::None; }
  /// Lets go of a held pointer (the window lost focus): an Up at its last position.
  std::optional<MappedEvent> Release();

 private:
  enum class Holder { None, Mouse, Finger };
  engine::Vec2 FromPoints(float x, float y) const;
  engine::Vec2 FromFinger(float x, float y) const;
  MappedEvent Press(engine::Vec2 windowPixel, Holder who, std::int64_t finger);
  MappedEvent Drag(engine::Vec2 windowPixel, engine::PointerAction action);

  PixelRect area_;
  float pointToPixelX_ = 1, pointToPixelY_ = 1;
  int pixelsW_ = 0, pixelsH_ = 0;
  Holder holder_ = Holder::None;
  std::int64_t finger_ = 0;
  engine::Vec2 last_;
};

/// Queues a mapped event on the world's input (Pointer and Back; others ignored).
void ApplyToInput(const MappedEvent& event, engine::Input& input);

}  // namespace frontend
