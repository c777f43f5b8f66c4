/*
 * Drives the desktop shell through real SDL events and hand-stepped or fake-clocked time, then
 * checks what reached the world and how many pictures were drawn. The windowed tests share a
 * fixture that opens a hidden, software-rendered window over a small world and skips when no
 * display is there. Most of them call Frame a known number of times and compare framesDrawn before
 * and after, since a frame may tick the world without drawing it. The loop tests call Run with a
 * clock whose waits return at once, so seconds of game time pass without real waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "TestScene.h"
#include "engine/Tween.h"
#include "engine/physics/Physics.h"
#include "frontend/DesktopShell.h"
#include "frontend/SceneFingerprint.h"
#include "frontend/FrameLoop.h"
#include "frontend/Renderer.h"

// SDL keeps its D-Bus connection (screen saver, IME) until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // A null value unsets the variable for the scope. The old value is copied into a string first,
  // because the pointer getenv returns may not survive the setenv or unsetenv that follows.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // An empty old_ means the variable did not exist before, so it is removed again; a variable that
  // existed with an empty text gets that empty text back.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Borrowed, not copied: the name has to outlive this object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

struct PacingCase {
  int target;
  double display;
  double expected;
};

class PacingTest : public ::testing::TestWithParam<PacingCase> {};

// A target of zero or less means the display's rate (-1 at 60 gives 60), and a display rate of 0
// leaves the target as it is (60 at 0 gives 60). Otherwise the smaller of the two wins: 300 on a
// 144 display gives 144.
TEST_P(PacingTest, AimsForTheTargetButNeverAboveTheDisplay) {
  EXPECT_DOUBLE_EQ(frontend::DesktopShell::PacingRate(GetParam().target, GetParam().display), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rates, PacingTest,
                         ::testing::Values(PacingCase{-1, 60, 60}, PacingCase{30, 60, 30}, PacingCase{120, 60, 60},
                                           PacingCase{0, 144, 144}, PacingCase{60, 0, 60}, PacingCase{300, 144, 144}));

TEST(DesktopShell, OpeningWithoutADisplayFailsCleanly) {
  // Set before Open, which has to meet the unknown driver name. Declared ahead of the shell, so
  // the shell is destroyed while the variable still holds.
  ScopedEnv driver("SDL_VIDEODRIVER", "no_such_video_driver");
  frontend::DesktopShell shell;
  std::string error;
  EXPECT_FALSE(shell.Open({}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(shell.isOpen());
  engine::World world;
  // A shell that failed to open must still accept these calls and answer false.
  EXPECT_FALSE(shell.Frame(world, 0.02f));
  EXPECT_FALSE(shell.Run(world, {}, 0.1));
  EXPECT_FALSE(shell.SaveLastFrame(world, fetest::TempFile("none.png"), &error));
}

// Records what the world's input looked like during Update.
class InputProbe final : public engine::Component {
 public:
  // Both flags latch: once a frame has seen the key or the press they stay true, so a test can
  // look after the frame has ended.
  bool sawBack = false;
  bool sawHeld = false;
  engine::Vec2 position;
  void Update() override {
    sawBack = sawBack || world()->input().BackKeyDown();
    if (world()->input().pointerHeld()) {
      sawHeld = true;
      position = world()->input().pointerPosition();
    }
  }
};

// Needs a display (run the tests under xvfb-run to include these).
class WindowedShellTest : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so no test sees the null probe or a closed
  // shell. At 270 wide a 9:16 picture is 480 high, which leaves 120 of the 600 rows for the bars.
  void SetUp() override {
    std::string error;
    frontend::ShellOptions options;
    options.width = 270;
    options.height = 600;  // taller than 9:16: bars above and below
    options.hidden = true;
    options.vsync = false;
    options.software = true;  // no GPU driver in the test process
    if (!shell.Open(options, &error)) GTEST_SKIP() << "no display: " << error;
    fetest::AddCamera(world, {0.2f, 0.3f, 0.5f, 1});
    probe = world.CreateNode("probe")->AddComponent<InputProbe>();
  }
  // SDL copies the event into its queue, so passing the address of the by-value parameter is
  // enough.
  void Push(SDL_Event e) { SDL_PushEvent(&e); }
  frontend::DesktopShell shell;
  engine::World world;
  InputProbe* probe = nullptr;
};

TEST_F(WindowedShellTest, FramesSizeTheWorldToTheLetterboxedArea) {
  ASSERT_TRUE(shell.Frame(world, 0.02f));
  frontend::PixelRect a = shell.area();
  EXPECT_EQ(world.screen().width, a.w);
  EXPECT_EQ(world.screen().height, a.h);
  EXPECT_NEAR(static_cast<double>(a.w) / a.h, 9.0 / 16.0, 0.01);
  EXPECT_EQ(world.time().frameCount, 1);
}

TEST_F(WindowedShellTest, MouseAndBackKeyReachTheWorld) {
  // This first frame settles the area that the expected positions below are computed from.
  shell.Frame(world, 0.02f);
  frontend::PixelRect a = shell.area();
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 135;
  down.button.y = 300;
  Push(down);
  SDL_Event esc{};
  esc.type = SDL_KEYDOWN;
  esc.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  Push(esc);
  // One frame has to take both queued events and then tick, since the probe reads the input during
  // Update.
  shell.Frame(world, 0.02f);
  EXPECT_TRUE(probe->sawBack);
  ASSERT_TRUE(probe->sawHeld);
  // The window is not HiDPI under xvfb: points are pixels.
  EXPECT_NEAR(probe->position.x, 135 - a.x, 1);
  // Window y runs down from the top while the world's pointer y runs up from the picture's lower
  // edge. With an area 480 high starting at row 60, window row 300 gives 480 - (300 - 60) = 240,
  // the middle.
  EXPECT_NEAR(probe->position.y, a.h - (300 - a.y), 1);
}

TEST_F(WindowedShellTest, RunStopsWhenTheWorldQuits) {
  int frames = 0;
  // The callback runs ahead of each tick. The 5.0 is the time limit in seconds, which the quit
  // should beat by far.
  ASSERT_TRUE(shell.Run(world, [&] {
    if (++frames == 3) world.Quit();
  }, 5.0));
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(world.time().frameCount, 2);  // the third frame never ticks: the world had quit
}

TEST_F(WindowedShellTest, SavesTheLastFrameAsAPictureOfTheArea) {
  shell.Frame(world, 0.02f);
  std::string path = fetest::TempFile("shell-frame.png");
  std::string error;
  ASSERT_TRUE(shell.SaveLastFrame(world, path, &error)) << error;
  SDL_Surface* img = IMG_Load(path.c_str());
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->w, shell.area().w);
  EXPECT_EQ(img->h, shell.area().h);
  // The image has the area's size and not the window's, so its first pixel is already the camera's
  // background and not a bar.
  SDL_Color corner = fetest::PixelAt(img, 0, 0);
  EXPECT_NEAR(corner.r, fetest::To8(0.2f), 2);
  EXPECT_NEAR(corner.b, fetest::To8(0.5f), 2);
  SDL_FreeSurface(img);
}

}  // namespace

namespace {

// What the window shows now at the area's top-left pixel, without drawing again.
SDL_Color ShownCorner(frontend::DesktopShell& shell) {
  Uint8 px[4] = {0, 0, 0, 0};
  frontend::PixelRect a = shell.area();
  SDL_Renderer* r = shell.renderer()->target();
  // SDL clips the rectangle it reads to the current viewport, so the viewport is reset to the
  // whole target before reading in window coordinates.
  SDL_RenderSetViewport(r, nullptr);
  // Two pixels in from the corner, clear of the seam between bar and picture.
  SDL_Rect one{a.x + 2, a.y + 2, 1, 1};
  SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
  return {px[0], px[1], px[2], px[3]};
}

// framesDrawn counts pictures, not ticks: the first six calls to Frame tick the world but add up
// to one drawing.
TEST_F(WindowedShellTest, ASceneAtRestIsDrawnOnceAndAChangeAtOnce) {
  auto* camera = world.FindObjectOfType<engine::Camera>();
  ASSERT_TRUE(shell.Frame(world, 0.02f));
  EXPECT_EQ(shell.framesDrawn(), 1);
  for (int i = 0; i < 5; ++i) shell.Frame(world, 0.02f);
  EXPECT_EQ(shell.framesDrawn(), 1);  // nothing changed: nothing drawn

  camera->backgroundColor = {0.9f, 0.1f, 0.1f, 1};
  shell.Frame(world, 0.02f);
  EXPECT_EQ(shell.framesDrawn(), 2);
  SDL_Color c = ShownCorner(shell);
  EXPECT_NEAR(c.r, fetest::To8(0.9f), 2);
  EXPECT_NEAR(c.b, fetest::To8(0.1f), 2);

  // A change made by game code during the frame is in that frame's picture.
  struct Recolour final : engine::Component {
    engine::Camera* camera = nullptr;
    void Update() override { camera->backgroundColor = {0.1f, 0.8f, 0.1f, 1}; }
  };
  world.CreateNode("recolour")->AddComponent<Recolour>()->camera = camera;
  // The colour changes in Update, inside this call, so the choice to draw must come after the
  // tick. Chosen before it, the count would stay at 2 and green would show a frame late.
  shell.Frame(world, 0.02f);
  EXPECT_EQ(shell.framesDrawn(), 3);
  EXPECT_NEAR(ShownCorner(shell).g, fetest::To8(0.8f), 2);
}

TEST_F(WindowedShellTest, AWarmUpIsDrawnThoughTheSceneRests) {
  // Asks in the frame's tick, as a routine does, once told to; nothing on screen changes.
  std::uint64_t ticket = 0;
  bool ask = false;
  struct Asker final : engine::Component {
    std::uint64_t* ticket = nullptr;
    bool* ask = nullptr;
    void Update() override {
      // The ticket stays zero until a request is accepted, so the non-zero check makes this ask
      // once and not on each later frame.
      if (*ask && !*ticket) *ticket = world()->RequestWarmDraw();
    }
  };
  auto* asker = world.CreateNode("asker")->AddComponent<Asker>();
  asker->ticket = &ticket;
  asker->ask = &ask;
  for (int i = 0; i < 3; ++i) shell.Frame(world, 0.02f);
  ASSERT_EQ(shell.framesDrawn(), 1);
  ask = true;
  shell.Frame(world, 0.02f);
  ASSERT_NE(ticket, 0u) << "a shell draws the world";
  // The request is made in the tick and must be served by the drawing at the end of that same
  // frame, with no further frame in between.
  EXPECT_TRUE(world.WarmDrawDone(ticket));
  EXPECT_EQ(shell.framesDrawn(), 2);
}

// Each pushed event must cost one extra drawing though nothing in the scene differs. An exposed
// window, for one, may have lost its contents.
TEST_F(WindowedShellTest, EventsRedrawEvenWhenTheSceneRests) {
  shell.Frame(world, 0.02f);
  shell.Frame(world, 0.02f);
  ASSERT_EQ(shell.framesDrawn(), 1);
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  Push(expose);
  shell.Frame(world, 0.02f);
  EXPECT_EQ(shell.framesDrawn(), 2);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 200;
  Push(motion);
  shell.Frame(world, 0.02f);
  EXPECT_EQ(shell.framesDrawn(), 3);
}

// What the renderer would show of a small scene: a disc and a label.
struct Shown {
  engine::Vec3 disc;
  std::string label;
  // Exact comparison, floats included: the smallest move of the disc counts as a change that has
  // to be drawn.
  bool operator==(const Shown&) const = default;
};

struct RedrawCase {
  const char* name;
  std::function<void(engine::Node& disc, engine::Text& label)> change;
};
// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

// The base fixture has no parameter of its own, so the parameter comes in through the interface
// class beside it.
class Redraw : public WindowedShellTest, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(Redraw, AFrameIsDrawnExactlyWhenWhatItShowsChanged) {
  engine::Node* disc = fetest::AddShape(world, engine::ShapeKind::Disc, engine::ShapeStyle::Ball, {0.9f, 0.2f, 0.2f, 1},
                                        {0, 0, 0}, {2, 2, 1})->node();
  auto* label = fetest::AddWidget(world, fetest::AddCanvas(world), {0, 300}, {400, 100})->AddComponent<engine::Text>();
  label->text = "1";
  auto shown = [&] { return Shown{disc->position(), label->text}; };
  for (int i = 0; i < 3; ++i) shell.Frame(world, 0.02f);
  ASSERT_EQ(shell.framesDrawn(), 1) << "a scene at rest is drawn once";
  // Taken before the change, so a change made outside a frame, like the label's, counts against
  // the first frame of the loop.
  Shown before = shown();
  GetParam().change(*disc, *label);
  bool changed = false;
  for (int i = 0; i < 20; ++i) {
    const long drawn = shell.framesDrawn();
    shell.Frame(world, 0.02f);
    const Shown now = shown();
    SCOPED_TRACE("frame " + std::to_string(i) + " after the change");
    // Checks both directions on each frame: a visible change costs exactly one drawing, and a
    // frame without one costs none.
    EXPECT_EQ(shell.framesDrawn() - drawn, now == before ? 0 : 1);
    changed = changed || !(now == before);
    before = now;
  }
  EXPECT_TRUE(changed) << "the case changed nothing, so it shows nothing";
}

// The cases differ in when they come to rest. The label changes once, the mover steps on one frame
// in four, and the tween's 0.2 s at 0.02 s a frame fills about ten of the twenty frames, so the
// others check that drawing stops.
INSTANTIATE_TEST_SUITE_P(
    Changes, Redraw,
    ::testing::Values(RedrawCase{"ANodeMoves",
                                 [](engine::Node& disc, engine::Text&) {
                                   // Moved by game code in the frame's update.
                                   struct Mover final : engine::Component {
                                     void Update() override {
                                       if (world()->time().frameCount % 4 == 0) node()->SetPosition(node()->position() + engine::Vec3{0.5f, 0, 0});
                                     }
                                   };
                                   disc.AddComponent<Mover>();
                                 }},
                      RedrawCase{"ALabelChanges", [](engine::Node&, engine::Text& label) { label.text = "2"; }},
                      RedrawCase{"ATweenRuns",
                                 [](engine::Node& disc, engine::Text&) { engine::tween::Move(disc, {3, 0, 0}, 0.2f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A body creeping by a fraction of a pixel a frame (a ball on a pin) is drawn
// again only once it has moved visibly from where it was last drawn; one that
// falls is drawn every frame.
TEST_F(WindowedShellTest, ACreepingBodyRedrawsOnlyOnceItHasVisiblyMoved) {
  struct Drift final : engine::Component {
    float step = 0;
    void Update() override { node()->SetPosition(node()->position() + engine::Vec3{step, 0, 0}); }
  };
  struct Case {
    float step;  // units a frame
    int minDrawn, maxDrawn;
  };
  // Fifty steps of 0.002 make 0.1 units, so 8 to 12 drawings mean one for about each 0.01 units.
  // Steps of 0.2 are visible each time, so all 50 frames are drawn.
  for (const Case& c : {Case{0.002f, 8, 12}, Case{0.2f, 50, 50}}) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    engine::Node* ball = fetest::AddShape(world, engine::ShapeKind::Disc, engine::ShapeStyle::Ball, {0.9f, 0.2f, 0.2f, 1},
                                          {0, 0, 0}, {2, 2, 1})->node();
    ball->AddComponent<engine::Rigidbody>();
    for (int i = 0; i < 3; ++i) shell.Frame(world, 0.02f);
    ball->AddComponent<Drift>()->step = c.step;
    shell.Frame(world, 0.02f);  // the drift starts
    const long before = shell.framesDrawn();
    float drawnX = ball->position().x;
    for (int i = 0; i < 50; ++i) {
      const long drawn = shell.framesDrawn();
      shell.Frame(world, 0.02f);
      // drawnX follows the place the ball was last drawn at, so the check below bounds how far the
      // picture may lag behind the body. The tiny extra allows for float rounding.
      if (shell.framesDrawn() != drawn) drawnX = ball->position().x;
      EXPECT_LE(ball->position().x - drawnX, frontend::kBodyRedrawTolerance + 1e-6f) << "frame " << i;
    }
    const long drawn = shell.framesDrawn() - before;
    EXPECT_GE(drawn, c.minDrawn);
    EXPECT_LE(drawn, c.maxDrawn);
    // The ball goes before the next case adds its own; left in place, its drift would add drawings
    // to that case's count.
    world.Destroy(ball);
    shell.Frame(world, 0.02f);
  }
}

// A clock the loop runs on in tests: waits pass at once, and an event can be
// made to arrive at a given time.
class FakeClock final : public frontend::LoopClock {
 public:
  // Starts away from zero, so elapsed time has to come from the difference of two readings.
  double now = 100;
  double eventAt = -1;  // when a mouse press arrives (< 0: never)
  double longestWait = 0;
  double Now() override { return now; }
  void Sleep(double seconds) override { now += seconds; }
  // An event due within the wait ends it early: at 100 with a press due at 100.7, a wait of 1 s
  // returns at 100.7. It fires once, as eventAt is then no longer ahead of now. A Sleep that
  // passes eventAt skips the press altogether. longestWait records the time asked for, not the
  // time waited.
  void WaitForEvent(double seconds) override {
    longestWait = std::max(longestWait, seconds);
    if (eventAt > now && eventAt <= now + seconds) {
      now = eventAt;
      SDL_Event down{};
      down.type = SDL_MOUSEBUTTONDOWN;
      down.button.button = SDL_BUTTON_LEFT;
      down.button.x = 135;
      down.button.y = 300;
      SDL_PushEvent(&down);
      return;
    }
    now += seconds;
  }
};

// Schedules a call when it starts and notes the game time it runs at.
class Pinger final : public engine::Component {
 public:
  double scheduledAt = -1, firedAt = -1;
  void Start() override {
    scheduledAt = world()->time().time;
    Invoke("Ping", 1.5f);
  }
  void Ping() { firedAt = world()->time().time; }
  // Lists Ping for the by-name call in Start. The table is static because the caller receives a
  // pointer to it.
  const engine::MethodTable* Methods() const override {
    static const engine::MethodTable t{DROVIX_METHOD(Pinger, Ping)};
    return &t;
  }
};

TEST_F(WindowedShellTest, AtRestTheLoopWaitsAndAScheduledCallStillRunsOnTime) {
  auto* pinger = world.CreateNode("pinger")->AddComponent<Pinger>();
  FakeClock clock;
  ASSERT_TRUE(shell.Run(world, {}, 3.0, clock));
  // The length of one frame at the paced rate, and the most the call may be late: it runs in a
  // frame, so it can fall up to one frame after the 1.5 s.
  const double period = 1.0 / frontend::DesktopShell::PacingRate(world.time().targetFrameRate, 60);
  ASSERT_GE(pinger->firedAt, 0) << "the call never ran";
  EXPECT_GE(pinger->firedAt - pinger->scheduledAt, 1.5 - 1e-6);
  EXPECT_LE(pinger->firedAt - pinger->scheduledAt, 1.5 + period);
  // Few frames ran and one was drawn, yet game time followed the clock through
  // the waits (the last wait ends the run without a frame after it).
  EXPECT_LT(world.time().frameCount, 20) << "the loop spun instead of waiting";
  // The run may end inside a wait, so game time can fall short of 3 s by at most the longest rest.
  EXPECT_GT(world.time().time, 3.0 - frontend::RestPacer::kMaxRest);
  EXPECT_EQ(shell.framesDrawn(), 1);
  EXPECT_LE(clock.longestWait, frontend::RestPacer::kMaxRest + 1e-9);
}

TEST_F(WindowedShellTest, AnEventEndsTheWaitAndReachesTheWorldWhenItCame) {
  struct PressTime final : engine::Component {
    double at = -1;
    void Update() override {
      // The check on at keeps the first frame of the press; the button is never released, so later
      // frames see it held too.
      if (at < 0 && world()->input().pointerHeld()) at = world()->time().time;
    }
  };
  auto* press = world.CreateNode("press")->AddComponent<PressTime>();
  FakeClock clock;
  clock.eventAt = clock.now + 0.7;
  ASSERT_TRUE(shell.Run(world, {}, 2.0, clock));
  const double period = 1.0 / frontend::DesktopShell::PacingRate(world.time().targetFrameRate, 60);
  ASSERT_GE(press->at, 0) << "the press never arrived";
  // Game time starts at 0 with the run, so a press 0.7 s into the clock must show at 0.7, give or
  // take a frame. If the wait were not added to game time, it would show far earlier.
  EXPECT_NEAR(press->at, 0.7, period + 1e-6);
  EXPECT_EQ(shell.framesDrawn(), 2) << "the first frame, and the one the event came in";
}

TEST(DesktopShellRenderer, DrawsEveryFrameWhenAskedTo) {
  frontend::ShellOptions options;
  options.width = 90;
  options.height = 160;
  options.hidden = true;
  options.vsync = false;
  options.software = true;
  // Turns off the skipping of unchanged frames: the same resting scene that is otherwise drawn
  // once is now drawn four times.
  options.drawOnlyOnChange = false;
  frontend::DesktopShell shell;
  std::string error;
  if (!shell.Open(options, &error)) GTEST_SKIP() << "no display: " << error;
  engine::World world;
  fetest::AddCamera(world, {0.2f, 0.3f, 0.5f, 1});
  for (int i = 0; i < 4; ++i) shell.Frame(world, 0.02f);
  EXPECT_EQ(shell.framesDrawn(), 4);
}

TEST(DesktopShellRenderer, WithoutAGpuAutoDrawsWithSdlsSoftwareRenderer) {
  // With a GPU present the automatic choice may differ, so the expected name holds just for
  // machines without one.
  if (frontend::GpuDevicePresent()) GTEST_SKIP() << "this machine has a GPU device";
  frontend::ShellOptions options;
  options.width = 90;
  options.height = 160;
  options.hidden = true;
  options.vsync = false;
  options.renderer = frontend::RendererMode::Auto;
  frontend::DesktopShell shell;
  std::string error;
  if (!shell.Open(options, &error)) GTEST_SKIP() << "no display: " << error;
  EXPECT_EQ(shell.rendererName(), "software");
}

}  // namespace

namespace {

TEST(DesktopShellWindow, ATallerWindowThanTheDisplayOpensInsideItScaledDown) {
  frontend::ShellOptions options;
  options.hidden = true;
  options.vsync = false;
  options.software = true;
  frontend::DesktopShell shell;
  std::string error;
  // Asked far taller than any test display: it must still open on screen.
  options.width = 1800;
  options.height = 6400;
  if (!shell.Open(options, &error)) GTEST_SKIP() << "no display: " << error;
  SDL_Rect usable{};
  // Usable bounds leave out taskbars and docks, and they need not start at 0, so the position is
  // compared with their origin as well.
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  SDL_Window* window = SDL_RenderGetWindow(shell.renderer()->target());
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_GE(y, usable.y);
  EXPECT_GE(x, usable.x);
  EXPECT_LE(y + h, usable.y + usable.h);
  EXPECT_LE(x + w, usable.x + usable.w);
  // Scaling must shrink both sides alike: 1800 to 6400 is 0.28125, so a window 800 high should be
  // 225 wide. The tolerance takes up rounding to whole pixels.
  EXPECT_NEAR(static_cast<double>(w) / h, 1800.0 / 6400.0, 0.01);
}

}  // namespace
