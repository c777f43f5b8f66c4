/*
 * Turns mouse and finger events into one pointer stream in game-area pixels. Map first scales a
 * position to window pixels, then Press or Drag converts it to area pixels, so both kinds of input
 * share one path. holder_ says who owns the pointer: a press inside the area takes it, the owner's
 * release or Release gives it back, and presses in between map to nothing. The scales and the area
 * come from SetWindow, so it must run before the first event and again when the window size
 * changes.
 */
#include "frontend/PointerMapper.h"

namespace frontend {

namespace {
MappedEvent Of(MappedEvent::Kind kind) {
  MappedEvent e;
  e.kind = kind;
  return e;
}
}  // namespace

void PointerMapper::SetWindow(int pointsW, int pointsH, int pixelsW, int pixelsH) {
  pixelsW_ = pixelsW;
  pixelsH_ = pixelsH;
  // A window 800 points wide and 1600 pixels wide gives 2, so mouse x 100 becomes pixel 200. A
  // size of zero keeps the scale at 1 instead of dividing by it.
  pointToPixelX_ = pointsW > 0 ? static_cast<float>(pixelsW) / static_cast<float>(pointsW) : 1;
  pointToPixelY_ = pointsH > 0 ? static_cast<float>(pixelsH) / static_cast<float>(pointsH) : 1;
  area_ = FitArea(pixelsW, pixelsH);
}

engine::Vec2 PointerMapper::FromPoints(float x, float y) const { return {x * pointToPixelX_, y * pointToPixelY_}; }

engine::Vec2 PointerMapper::FromFinger(float x, float y) const {
  return {x * static_cast<float>(pixelsW_), y * static_cast<float>(pixelsH_)};
}

MappedEvent PointerMapper::Press(engine::Vec2 windowPixel, Holder who, std::int64_t finger) {
  if (holder_ != Holder::None) return {};  // one pointer: later presses are ignored
  std::optional<engine::Vec2> p = WindowToArea(area_, windowPixel);
  // The holder is set only after this check, so a press in a bar leaves the pointer free for the
  // next press.
  if (!p) return {};
  holder_ = who;
  finger_ = finger;
  last_ = *p;
  return {MappedEvent::Kind::Pointer, engine::PointerAction::Down, *p};
}

MappedEvent PointerMapper::Drag(engine::Vec2 windowPixel, engine::PointerAction action) {
  // Clamping gives a position even outside the area, so a drag or its release is not lost there.
  // Release later reuses last_.
  last_ = WindowToAreaClamped(area_, windowPixel);
  if (action == engine::PointerAction::Up) holder_ = Holder::None;
  return {MappedEvent::Kind::Pointer, action, last_};
}

MappedEvent PointerMapper::Map(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: return Of(MappedEvent::Kind::Quit);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return Of(MappedEvent::Kind::Quit);
      return {};
    case SDL_KEYDOWN:
      // A key held down repeats its event; only the first one counts, so one long press goes back
      // once.
      if (e.key.repeat == 0 && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
        return Of(MappedEvent::Kind::Back);
      return {};
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse event under this id. The finger cases handle
      // touches, so taking both would count one twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return {};
      return Press(FromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), Holder::Mouse, 0);
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || holder_ != Holder::Mouse) return {};
      return Drag(FromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), engine::PointerAction::Move);
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || holder_ != Holder::Mouse) return {};
      return Drag(FromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), engine::PointerAction::Up);
    case SDL_FINGERDOWN: return Press(FromFinger(e.tfinger.x, e.tfinger.y), Holder::Finger, e.tfinger.fingerId);
    case SDL_FINGERMOTION:
      if (holder_ != Holder::Finger || e.tfinger.fingerId != finger_) return {};
      return Drag(FromFinger(e.tfinger.x, e.tfinger.y), engine::PointerAction::Move);
    case SDL_FINGERUP:
      if (holder_ != Holder::Finger || e.tfinger.fingerId != finger_) return {};
      return Drag(FromFinger(e.tfinger.x, e.tfinger.y), engine::PointerAction::Up);
    default: return {};
  }
}

std::optional<MappedEvent> PointerMapper::Release() {
  if (holder_ == Holder::None) return std::nullopt;
  holder_ = Holder::None;
  return MappedEvent{MappedEvent::Kind::Pointer, engine::PointerAction::Up, last_};
}

void ApplyToInput(const MappedEvent& e, engine::Input& input) {
  if (e.kind == MappedEvent::Kind::Pointer) input.Push(e.action, e.position);
  if (e.kind == MappedEvent::Kind::Back) input.PressBack();
}

}  // namespace frontend
