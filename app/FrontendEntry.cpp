// The front-end module: the window, the renderer, text and pictures. Loaded
// by the drovix command only for play in a window and for pictures.
#include <functional>
#include <iostream>
#include <memory>

#include "ModuleParts.h"
#include "WindowProbe.h"
#include "WindowServices.h"
#include "engine/ui/Widgets.h"
#include "frontend/DesktopShell.h"
#include "frontend/Offscreen.h"
#include "frontend/SdlImageDecoder.h"
#include "frontend/SpriteStore.h"
#include "frontend/TtfTextMetrics.h"
#include "game/scene/GameRuntime.h"

namespace app {
namespace {

bool PlayInWindow(const WindowPlay& play, std::string* error) {
  frontend::DesktopShell shell;
  frontend::ShellOptions options;
  options.renderer = frontend::ParseRendererMode(play.renderer).value_or(frontend::RendererMode::Auto);
  if (!shell.Open(options, error)) return false;
  WindowServices windowServices(shell);
  engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>());
  if (play.opened) play.opened();
  game::GameRuntime runtime;
  std::function<void()> perFrame;
  std::shared_ptr<WindowProbe> watcher;
  if (!play.probe.empty()) {
    watcher = std::make_shared<WindowProbe>(play.probe);
    engine::World* world = &runtime.world();
    perFrame = [watcher, world, &shell] { watcher->Update(*world, shell); };
  }
  shell.Run(runtime.world(), perFrame, play.seconds);
  std::string shotError;
  if (!play.screenshot.empty() && !shell.SaveLastFrame(runtime.world(), play.screenshot, &shotError))
    std::cerr << "drovix: cannot save the screenshot: " << shotError << "\n";
  runtime.world().Quit();
  return true;
}

std::shared_ptr<engine::TextMetrics> TextMetrics() { return std::make_shared<frontend::TtfTextMetrics>(); }

std::unique_ptr<platform::ImageDecoder> ImageDecoder() { return std::make_unique<frontend::SdlImageDecoder>(); }

void DrawDownloadsFrom(const std::string& dataDir) {
  frontend::SetDefaultSpriteResolver(frontend::DownloadSpriteResolver(dataDir));
}

const FrontendParts kParts{
    .playInWindow = PlayInWindow,
    .renderWorldToPng = frontend::RenderWorldToPng,
    .textMetrics = TextMetrics,
    .imageDecoder = ImageDecoder,
    .drawDownloadsFrom = DrawDownloadsFrom,
};

}  // namespace
}  // namespace app

extern "C" const app::FrontendParts* drovix_frontend_parts() { return &app::kParts; }
