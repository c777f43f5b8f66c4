#pragma once
// The pacing of a frame loop that rests. After a frame that drew nothing and
// took no event, while nothing in the world runs frame by frame, the loop
// waits for an event until the world's next scheduled call or timed routine
// is due (at most kMaxRest), then runs one frame that covers all the time it
// waited. The window and the browser share it.
namespace engine {
class World;
}

namespace frontend {

/// Real time and waiting, for a loop; the window's uses SDL, tests a fake.
class LoopClock {
 public:
  virtual ~LoopClock() = default;
  /// Seconds from a fixed start.
  virtual double Now() = 0;
  /// Sleeps for the rest of a frame (pacing).
  virtual void Sleep(double seconds) = 0;
  /// Waits up to `seconds` for an input or window event; returns as soon as one is queued.
  virtual void WaitForEvent(double seconds) = 0;
};

/// The clock of the desktop window: SDL's counter, delay and event wait.
LoopClock& SdlLoopClock();

class RestPacer {
 public:
  /// Longest rest: a change no busy check knows of still shows within this.
  static constexpr double kMaxRest = 1.0;
  /// Longest frame of a working world: after a stall the game goes on from
  /// where it was instead of jumping ahead.
  static constexpr double kMaxWorkFrame = 0.1;

  /// After a frame; quiet: it drew nothing and took no event. Returns the
  /// real seconds the loop may wait for an event before the next frame; 0
  /// when the next one is due at the frame rate (framePeriod seconds).
  double AfterFrame(const engine::World& world, bool quiet, double framePeriod);
  /// Game seconds the next frame covers when `elapsed` real seconds have
  /// passed since the last one: all of a rest, at most kMaxWorkFrame otherwise.
  double NextDelta(double elapsed) const;
  /// True when the last frame planned a rest.
  bool resting() const { return rest_ > 0; }

 private:
  double rest_ = 0;
};

}  // namespace frontend
