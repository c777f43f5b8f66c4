#include "frontend/DesktopShell.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/Node.h"
#include "engine/World.h"
#include "frontend/FrameLoop.h"
#include "frontend/LetterboxFrame.h"
#include "frontend/PngFile.h"
#include "frontend/PointerMapper.h"
#include "frontend/Renderer.h"
#include "frontend/SceneFingerprint.h"
#include "frontend/WindowPlacement.h"
#include "platform/Log.h"

namespace frontend {

struct DesktopShell::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;
  PointerMapper mapper;
  bool videoInit = false;
  bool closeRequested = false;
  double lastDrawSeconds = 0;
  bool drawOnlyOnChange = true;
  bool holdStillPhysics = true;
  // What the last drawn frame showed; a frame equal to it is skipped.
  bool haveDrawn = false;
  std::uint64_t drawnFingerprint = 0;
  std::vector<float> bodies, drawnBodies;  // body poses now and as last drawn
  PixelRect drawnArea;
  bool eventsThisFrame = false;
  bool drewThisFrame = false;
  long framesDrawn = 0;
  PressRecord lastPress;

  // What the game's own hit-testing finds under a press, asked before the
  // world routes it (the scene is the one the press lands on).
  void RecordPress(engine::World& world, engine::Vec2 at) {
    lastPress = {at, {}, {}, lastPress.serial + 1};
    engine::Node* hit = world.input().Pick(at);
    lastPress.node = hit;
    for (engine::Node* n = hit; n; n = n->parent()) lastPress.path = n->name() + (lastPress.path.empty() ? "" : "/") + lastPress.path;
  }

  // The window size is in points and the output size in pixels: at a scale of 2, a 540 x 960
  // window has a 1080 x 1920 output. The mapper needs both to place the area and convert pointer
  // positions. If SDL cannot tell the output size, points count as pixels.
  void UpdateGeometry(engine::World& world) {
    int pw = 0, ph = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &pw, &ph);
    if (SDL_GetRendererOutputSize(sdl, &ow, &oh) != 0) {
      ow = pw;
      oh = ph;
    }
    mapper.SetWindow(pw, ph, ow, oh);
    PixelRect a = mapper.area();
    // An area without width or height leaves the world's last screen size in place, so the game
    // does not lay itself out for zero pixels.
    if (a.w > 0 && a.h > 0) world.screen() = {a.w, a.h};
  }

  void PollEvents(engine::World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // Any event (pointer, key, expose, resize) redraws: cheap, and covers
      // a window whose contents the system dropped.
      eventsThisFrame = true;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (auto up = mapper.Release()) ApplyToInput(*up, world.input());
        continue;
      }
      MappedEvent m = mapper.Map(e);
      if (m.kind == MappedEvent::Kind::Quit) closeRequested = true;
      if (m.kind == MappedEvent::Kind::Pointer && m.action == engine::PointerAction::Down) RecordPress(world, m.position);
      ApplyToInput(m, world.input());
    }
  }

  // Draws unless the scene, the area and the renderer's sources are as in the
  // last drawn frame and no event came in.
  void DrawIfChanged(engine::World& world) {
    drewThisFrame = false;
    std::uint64_t fingerprint = SceneFingerprint(world, &bodies) ^ (renderer->sourceVersion() * 0x9e3779b97f4a7c15ull);
    PixelRect a = mapper.area();
    bool same = haveDrawn && fingerprint == drawnFingerprint && !BodiesMoved(drawnBodies, bodies) && a.x == drawnArea.x &&
                a.y == drawnArea.y && a.w == drawnArea.w && a.h == drawnArea.h;
    // A warm-up waits for drawn frames, changed or not.
    if (drawOnlyOnChange && same && !eventsThisFrame && world.warmDrawWanted() == 0) {
      lastDrawSeconds = 0;
      return;
    }
    Draw(world);
    haveDrawn = true;
    drawnFingerprint = fingerprint;
    drawnBodies.swap(bodies);
    drawnArea = a;
    drewThisFrame = true;
  }

  void Draw(engine::World& world) {
    const Uint64 start = SDL_GetPerformanceCounter();
    DrawLetterboxed(*renderer, world, mapper.area());
    // Covers issuing the draw calls, not the present, which Frame does later. A skipped frame
    // reports 0 instead.
    lastDrawSeconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
  }

  double DisplayRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
  }
};

DesktopShell::DesktopShell() : impl_(std::make_unique<Impl>()) {}
DesktopShell::~DesktopShell() { Close(); }

bool DesktopShell::isOpen() const { return impl_->window != nullptr; }
bool DesktopShell::closeRequested() const { return impl_->closeRequested; }
void DesktopShell::RequestClose() { impl_->closeRequested = true; }
PixelRect DesktopShell::area() const { return impl_->mapper.area(); }
Renderer* DesktopShell::renderer() { return impl_->renderer.get(); }
double DesktopShell::lastDrawSeconds() const { return impl_->lastDrawSeconds; }
long DesktopShell::framesDrawn() const { return impl_->framesDrawn; }
const PressRecord& DesktopShell::lastPress() const { return impl_->lastPress; }

std::string DesktopShell::rendererName() const {
  SDL_RendererInfo info;
  if (!impl_->sdl || SDL_GetRendererInfo(impl_->sdl, &info) != 0 || !info.name) return {};
  return info.name;
}

double DesktopShell::PacingRate(int targetFrameRate, double displayRate) {
  if (displayRate <= 0) displayRate = 60;
  // On a 60 Hz display a target of 30 gives 30, while 120, 0 or -1 give 60: a target can only slow
  // the loop down.
  if (targetFrameRate > 0 && targetFrameRate < displayRate) return targetFrameRate;
  return displayRate;
}

bool DesktopShell::Open(const ShellOptions& options, std::string* error) {
  if (isOpen()) return true;
  // One pointer: touches and mouse must not echo each other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Under xvfb there is no compositor and often no GL: do not ask for either.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
#if defined(__linux__) && !defined(__ANDROID__)
  // Without X11 or Wayland SDL would go on to probe the console (KMS/DRM),
  // which a desktop build never wants; say "no display" straight away.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    if (error) *error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  impl_->videoInit = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  // Centring on the whole display would put a tall window's title bar and
  // HUD above the top of a short screen: fit it into the usable area instead.
  SDL_Rect usable{};
#if !defined(__EMSCRIPTEN__)  // in a page, the page sizes the canvas
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
#endif
  PixelRect place = PlaceWindow(options.width, options.height, {usable.x, usable.y, usable.w, usable.h});
  if (usable.w <= 0) place.x = place.y = SDL_WINDOWPOS_CENTERED;
  impl_->window = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h, flags);
  if (!impl_->window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    Close();
    return false;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (usable.w > 0 && SDL_GetWindowBordersSize(impl_->window, &top, &left, &bottom, &right) == 0 &&
      top + left + bottom + right > 0) {
    // The frame the window manager adds must fit too.
    PixelRect inner = PlaceWindow(options.width, options.height,
                                  {usable.x + left, usable.y + top, usable.w - left - right, usable.h - top - bottom});
    SDL_SetWindowSize(impl_->window, inner.w, inner.h);
    SDL_SetWindowPosition(impl_->window, inner.x, inner.y);
  }
  SDL_SetWindowMinimumSize(impl_->window, 180, 320);
  bool software = options.software || options.renderer == RendererMode::Software;
  if (!software && options.renderer == RendererMode::Auto && !GpuDevicePresent()) {
    platform::LogInfo("FRONTEND", "no GPU device; drawing with SDL's software renderer");
    software = true;
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!software) impl_->sdl = SDL_CreateRenderer(impl_->window, -1, rflags);
  if (!impl_->sdl && !software) {
    platform::LogInfo("FRONTEND", std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
  }
  if (impl_->sdl && options.renderer == RendererMode::Auto) {
    // Without a GPU, GL is Mesa's CPU rasteriser: several times the memory
    // and time of SDL's own software renderer for the same picture.
    std::string gl = CurrentGlRenderer();
    if (IsSoftwareRasteriser(gl)) {
      platform::LogInfo("FRONTEND", "GL renders on the CPU (" + gl + "); drawing with SDL's software renderer instead");
      SDL_DestroyRenderer(impl_->sdl);
      impl_->sdl = nullptr;
    }
  }
  if (!impl_->sdl) {
    // Software drawing goes straight to the window's own framebuffer, not through GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl_->sdl = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl_->sdl) {
    if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
    Close();
    return false;
  }
  impl_->renderer = std::make_unique<Renderer>(impl_->sdl);
  impl_->closeRequested = false;
  impl_->drawOnlyOnChange = options.drawOnlyOnChange;
  impl_->holdStillPhysics = options.holdStillPhysics;
  impl_->haveDrawn = false;
  impl_->framesDrawn = 0;
  return true;
}

void DesktopShell::Close() {
  impl_->renderer.reset();  // its textures belong to the SDL renderer
  // The SDL renderer goes before its window, and the window before the video subsystem. Each
  // handle is cleared, so calling Close again, as the destructor does, has no effect.
  if (impl_->sdl) SDL_DestroyRenderer(impl_->sdl);
  impl_->sdl = nullptr;
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->window = nullptr;
  if (impl_->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  impl_->videoInit = false;
}

bool DesktopShell::Frame(engine::World& world, float dt) {
  if (!isOpen()) return false;
  impl_->eventsThisFrame = false;
  impl_->drewThisFrame = false;
  world.time().holdStillPhysics = impl_->holdStillPhysics;
  impl_->PollEvents(world);
  impl_->UpdateGeometry(world);
  // Draw in the world's render step, so end-of-frame waits run after it.
  world.SetRender([this, &world] { impl_->DrawIfChanged(world); });
  world.Tick(dt);
  world.SetRender({});
  if (impl_->drewThisFrame) {
    SDL_RenderPresent(impl_->sdl);
    ++impl_->framesDrawn;
  }
  return !impl_->closeRequested;
}

bool DesktopShell::lastFrameQuiet() const { return !impl_->drewThisFrame && !impl_->eventsThisFrame; }

bool DesktopShell::Run(engine::World& world, std::function<void()> perFrame, double maxSeconds) {
  return Run(world, std::move(perFrame), maxSeconds, SdlLoopClock());
}

bool DesktopShell::Run(engine::World& world, std::function<void()> perFrame, double maxSeconds, LoopClock& clock) {
  if (!isOpen()) return false;
  RestPacer pacer;
  const double start = clock.Now();
  double last = start;
  bool first = true;
  while (!impl_->closeRequested && !world.quitRequested()) {
    const double frameStart = clock.Now();
    if (maxSeconds > 0 && frameStart - start >= maxSeconds) break;
    const double period = 1.0 / PacingRate(world.time().targetFrameRate, impl_->DisplayRate());
    const double dt = first ? period : pacer.NextDelta(frameStart - last);
    first = false;
    last = frameStart;
    if (perFrame) perFrame();
    if (world.quitRequested()) break;
    Frame(world, static_cast<float>(dt));
    double rest = pacer.AfterFrame(world, lastFrameQuiet(), period);
    if (rest > 0) {
      if (maxSeconds > 0) rest = std::min(rest, start + maxSeconds - clock.Now());
      clock.WaitForEvent(rest);
      continue;
    }
    // Vsync paces the display rate; without it (or for a lower target) wait out the frame.
    const double wait = period - (clock.Now() - frameStart);
    if (wait > 0.001) clock.Sleep(wait);
  }
  return true;
}

bool DesktopShell::SaveLastFrame(engine::World& world, const std::string& path, std::string* error) {
  if (!isOpen()) {
    if (error) *error = "no window";
    return false;
  }
  impl_->UpdateGeometry(world);
  impl_->Draw(world);
  PixelRect a = impl_->mapper.area();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_Rect rect{a.x, a.y, a.w, a.h};
  bool ok = SDL_RenderReadPixels(impl_->sdl, &rect, SDL_PIXELFORMAT_XRGB8888, s->pixels, s->pitch) == 0;
  if (!ok && error) *error = std::string("cannot read the frame: ") + SDL_GetError();
  if (ok) {
    ok = SavePngFile(s, path, error);
  }
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace frontend
