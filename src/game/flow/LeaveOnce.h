#pragma once
// A popup's way on is taken once. Between the moment a popup begins its
// action (an advert's continuation, a routine that replaces the level) and
// the frame it is gone, it still takes presses; a second press, or a
// continuation delivered again, must not build a second level.
namespace game {

class LeaveOnce {
 public:
  /// The popup has begun its action: its buttons do nothing any more.
  bool begun() const { return begun_; }
  /// Marks the action as begun; false when it already had (the caller does nothing).
  bool Begin() {
    if (begun_) return false;
    begun_ = true;
    return true;
  }

 private:
  bool begun_ = false;
};

}  // namespace game
