#include "frontend/FrameLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace frontend {

namespace {

class SdlClock final : public LoopClock {
 public:
  double Now() override {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  }
  void Sleep(double seconds) override {
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
  }
  void WaitForEvent(double seconds) override {
    // Rounded up, so a call due at the end of the wait is due when it ends.
    const int ms = static_cast<int>(std::ceil(seconds * 1000.0));
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);  // leaves the event queued for the frame
  }
};

}  // namespace

LoopClock& SdlLoopClock() {
  static SdlClock clock;
  return clock;
}

double RestPacer::AfterFrame(const engine::World& world, bool quiet, double framePeriod) {
  rest_ = 0;
  if (!quiet) return 0;
  const double idle = std::min(world.IdleSeconds(), kMaxRest);
  // Less than a frame away: the next frame at the usual pace is on time.
  if (idle > framePeriod) rest_ = idle;
  return rest_;
}

double RestPacer::NextDelta(double elapsed) const {
  if (!(elapsed > 0)) return 0;
  return std::min(elapsed, rest_ > 0 ? rest_ + kMaxWorkFrame : kMaxWorkFrame);
}

}  // namespace frontend
