#pragma once
// Game time as the frame loop advances it.
#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;               // seconds of game time at the start of this frame
  float deltaTime = 0;           // seconds since the previous frame
  float fixedDeltaTime = 0.02f;  // physics step (50 Hz)
  std::int64_t frameCount = 0;   // frames begun, 1 in the first frame
  int targetFrameRate = -1;      // frames per second the front end aims for; -1: display rate
  bool multiTouchEnabled = true;
  /// A window's loop, paced by a real clock, lets a still physics world stop
  /// stepping (PhysicsSystem::Holding), so a level waiting for a pull rests.
  /// Off headless: there every run steps as the levels were proven.
  bool holdStillPhysics = false;
};

/// The fixed frame time of headless runs, so they repeat exactly: one physics step a frame.
constexpr float kHeadlessFrameTime = 0.02f;

}  // namespace engine
