#pragma once
// The browser game's state, shared by the entry (WebMain.cpp) and the page's
// hooks (PageHooks.cpp).
#include <memory>
#include <vector>

#include "frontend/DesktopShell.h"
#include "frontend/FrameLoop.h"
#include "frontend/SdlUrlOpener.h"
#include "game/scene/Autoplay.h"
#include "game/scene/GameRuntime.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/ads/SimulatedAds.h"

namespace web {

/// Everything lives for the page's lifetime: main returns while the browser
/// keeps calling Step.
struct WebGame {
  std::unique_ptr<platform::KeyValueStore> store;
  std::unique_ptr<platform::Settings> settings;
  platform::SystemClock clock;
  platform::FixedReachability reachability{true};
  frontend::SdlUrlOpener opener;
  platform::RecordingHaptics haptics;
  std::unique_ptr<platform::ads::SimulatedAds> ads;
  frontend::DesktopShell shell;
  std::unique_ptr<game::GameRuntime> runtime;
  double lastMs = 0;
  // At rest the animation frames skip the game until this time (or an event).
  frontend::RestPacer pacer;
  double restUntilMs = 0;
  bool drawn = false;  // the first frame is on the canvas
  bool ready = false;
  // Game work per frame (events, tick, drawing), for the page's figures, and
  // the parts of it: physics steps, drawing, frames drawn, textures made.
  long frames = 0;
  double workMs = 0, worstMs = 0, drawMs = 0, physicsMs = 0;
  long framesDrawn = 0, uploads = 0;  // since the page opened
  long framesDrawnReported = 0, uploadsReported = 0;  // at the last stats() call
  double physicsStart = -1;  // while the frame's physics steps run
  // The worst frame's parts: drawing, physics, textures made.
  double worstDrawMs = 0, worstPhysicsMs = 0;
  long worstUploads = 0;
  // The last frames, for tools that look at one moment closely.
  struct FrameNote {
    double workMs, drawMs;
    long uploads;
    int deferred;
    bool warming;
  };
  std::vector<FrameNote> recent;
  // Played by the page's autoplay hook (tests): frames per animation frame.
  std::unique_ptr<game::AutoplayDriver> autoplay;
  int autoplayFrames = 1;
  bool autoplayRunning = false;
};
/// The page's one game, made by main; null before.
extern WebGame* g;

}  // namespace web
