// The front-end module: the window, the renderer, text and pictures. Loaded
// by the drovix command only for play in a window and for pictures.
#include <functional>
#include <iostream>
#include <memory>

#include <SDL.h>

#include "ModuleParts.h"
#include "WindowProbe.h"
#include "WindowServices.h"
#include "engine/ui/Widgets.h"
#include "frontend/AppIconArt.h"
#include "frontend/DesktopShell.h"
#include "frontend/IconArt.h"
#include "frontend/Offscreen.h"
#include "frontend/PngFile.h"
#include "frontend/SdlImageDecoder.h"
#include "frontend/SpriteStore.h"
#include "frontend/TtfTextMetrics.h"
#include "game/scene/GameRuntime.h"

namespace app {
namespace {

// Locals are destroyed in reverse order, so the runtime goes first, then the window services, then
// the shell they were built on. Keep the declarations in this order. False is returned only when
// the shell does not open.
bool PlayInWindow(const WindowPlay& play, std::string* error) {
  frontend::DesktopShell shell;
  frontend::ShellOptions options;
  // A renderer name that does not parse falls back to Auto instead of failing.
  options.renderer = frontend::ParseRendererMode(play.renderer).value_or(frontend::RendererMode::Auto);
  if (!shell.Open(options, error)) return false;
  WindowServices windowServices(shell);
  engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>());
  // Called once the window is open and before the game is built.
  if (play.opened) play.opened();
  game::GameRuntime runtime;
  std::function<void()> perFrame;
  std::shared_ptr<WindowProbe> watcher;
  if (!play.probe.empty()) {
    watcher = std::make_shared<WindowProbe>(play.probe);
    engine::World* world = &runtime.world();
    // The shell and the world are borrowed here; both are locals that outlive the Run call using
    // this callback. Without a probe perFrame stays empty.
    perFrame = [watcher, world, &shell] { watcher->Update(*world, shell); };
  }
  shell.Run(runtime.world(), perFrame, play.seconds);
  std::string shotError;
  // The picture is taken from the live world, so it must come before Quit. A failed save is
  // reported but does not change the result.
  if (!play.screenshot.empty() && !shell.SaveLastFrame(runtime.world(), play.screenshot, &shotError))
    std::cerr << "drovix: cannot save the screenshot: " << shotError << "\n";
  runtime.world().Quit();
  return true;
}

std::shared_ptr<engine::TextMetrics> TextMetrics() { return std::make_shared<frontend::TtfTextMetrics>(); }

std::unique_ptr<platform::ImageDecoder> ImageDecoder() { return std::make_unique<frontend::SdlImageDecoder>(); }

// Returns 0 when saved, 1 when the file could not be written and 2 when no icon was painted, in
// which case error is left untouched.
int PaintIconToPng(const std::string& name, int size, const std::string& path, std::string* error) {
  SDL_Surface* s = name == "app" ? frontend::art::PaintAppIcon(size) : frontend::art::PaintIcon(name, size);
  if (!s) return 2;
  bool saved = frontend::SavePngFile(s, path, error);
  // The surface belongs to this function and is freed whether or not the save worked.
  SDL_FreeSurface(s);
  return saved ? 0 : 1;
}

void DrawDownloadsFrom(const std::string& dataDir) {
  frontend::SetDefaultSpriteResolver(frontend::DownloadSpriteResolver(dataDir));
}

const FrontendParts kParts{
    .playInWindow = PlayInWindow,
    .renderWorldToPng = frontend::RenderWorldToPng,
    .textMetrics = TextMetrics,
    .imageDecoder = ImageDecoder,
    .paintIconToPng = PaintIconToPng,
    .drawDownloadsFrom = DrawDownloadsFrom,
};

}  // namespace
}  // namespace app

// C linkage keeps the symbol's name unmangled, so it can be looked up by that name. The table is a
// static object, valid for as long as the module stays loaded.
extern "C" const app::FrontendParts* drovix_frontend_parts() { return &app::kParts; }
