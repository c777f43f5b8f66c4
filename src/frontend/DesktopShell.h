#pragma once
// The desktop window: a resizable, HiDPI-aware window with the 9:16 game area
// letterboxed in it, mouse/touch mapped to the single pointer, Escape and the
// phone back key to the back key, and the frame loop.
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "frontend/Letterbox.h"
#include "frontend/RendererChoice.h"

namespace engine {
class Node;
class World;
}

namespace frontend {

class Renderer;
class LoopClock;

/// The last press the shell mapped: where it landed and what the game's
/// hit-testing found there at that moment.
struct PressRecord {
  engine::Vec2 at;                 // game-area pixels, origin bottom-left
  engine::Ref<engine::Node> node;  // none when nothing takes presses there
  std::string path;                // names from the root down to the node hit
  long serial = 0;                 // counts presses since Open (0: none yet)
};

struct ShellOptions {
  int width = 540;   // window size in points (portrait)
  int height = 960;
  std::string title = "Drovix";
  bool vsync = true;
  bool hidden = false;    // make the window without showing it (tests)
  bool software = false;  // draw with SDL's software renderer, never the GPU
  /// Auto falls back to SDL's software renderer when GL rasterises on the CPU.
  RendererMode renderer = RendererMode::Auto;
  /// Skip drawing (and presenting) frames whose scene did not change.
  bool drawOnlyOnChange = true;
  /// Let a still physics world stop stepping (engine::TimeState::holdStillPhysics),
  /// so a level waiting for a pull rests too.
  bool holdStillPhysics = true;
};

class DesktopShell {
 public:
  DesktopShell();
  ~DesktopShell();
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;

  /// Opens the window; false with *error set when there is no display (the
  /// caller can run headless instead).
  bool Open(const ShellOptions& options, std::string* error);
  bool isOpen() const;
  /// Runs frames until the window closes, world.quitRequested(), or maxSeconds
  /// of real time (<= 0: no limit). perFrame runs before each frame's Tick.
  /// Game time per frame is the real frame time, at most 0.1 s while the
  /// world works. At rest (a frame drew nothing, took no event, and nothing
  /// runs frame by frame) the loop waits for an event until the next
  /// scheduled call or timed routine is due, and the frame after covers the
  /// wait (frontend/FrameLoop.h). False when not open.
  bool Run(engine::World& world, std::function<void()> perFrame, double maxSeconds);
  /// The same on another clock (tests drive it on a fake one).
  bool Run(engine::World& world, std::function<void()> perFrame, double maxSeconds, LoopClock& clock);
  /// True when the last frame drew nothing and no event came in.
  bool lastFrameQuiet() const;
  /// One frame of dt seconds: events, Tick (drawing in its render step), present.
  /// The frame is drawn and presented only when an event arrived, the area
  /// changed or the scene's fingerprint differs from the last drawn frame
  /// (unless drawOnlyOnChange is off). False when not open or once the window
  /// was asked to close.
  bool Frame(engine::World& world, float dt);
  /// Draws the current scene once more and writes the game area to a PNG.
  bool SaveLastFrame(engine::World& world, const std::string& path, std::string* error);
  /// Closes the window (also done by the destructor).
  void Close();

  /// True once the user closed the window (or RequestClose was called).
  bool closeRequested() const;
  /// Ends Run after the current frame; the window closes when the shell does.
  void RequestClose();
  /// The game area in window pixels.
  PixelRect area() const;
  /// Frames per second the loop aims for: the display rate, or a lower
  /// world.time().targetFrameRate.
  static double PacingRate(int targetFrameRate, double displayRate);
  Renderer* renderer();
  /// Seconds the last frame spent drawing the scene (its render step).
  double lastDrawSeconds() const;
  /// The SDL renderer in use ("software", "opengl", ...); empty when not open.
  std::string rendererName() const;
  /// Frames drawn and presented since Open.
  long framesDrawn() const;
  /// The last pointer press (mouse or finger) the shell handed to the world.
  const PressRecord& lastPress() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace frontend
