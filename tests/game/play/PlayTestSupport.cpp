/*
 * Gives the play tests a disposable game to drive: level files go into a temporary folder,
 * platform services are swapped for in-memory and recording ones, and a level is opened on a fresh
 * runtime that the helpers advance frame by frame. A test sets up services first, then assets,
 * then the level, because the level uses both for as long as it lives. Gestures are pushed into
 * the world's input queue and followed by a tick that lets the game handle them. The chosen level,
 * the mode and the outcome hook are static on the game's classes, so one level should be open at a
 * time.
 */
#include "PlayTestSupport.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/StickController.h"

namespace play_test {

namespace fs = std::filesystem;

std::string FixtureText(const std::string& name) {
  std::ifstream in(std::string(DROVIX_PLAY_FIXTURES) + "/" + name + ".json");
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A missing fixture only records a failure in FixtureText and yields no text, so the parse then
// throws and ends the test here.
nlohmann::json FixtureJson(const std::string& name) { return nlohmann::json::parse(FixtureText(name)); }

// nlohmann turns a brace list made up of pairs that start with a string into an object; other
// lists become arrays.
nlohmann::json Pt(float x, float y, float z) { return {{"x", x}, {"y", y}, {"z", z}}; }

nlohmann::json Line(int id, std::vector<nlohmann::json> points) {
  return {{"Id", id}, {"Points", nlohmann::json(std::move(points))}};
}

// The colour is the same whether or not the ball is enabled; the flag is stored beside it.
nlohmann::json Ball(float x, float y, float r, bool enabled) {
  return {{"Position", Pt(x, y)},
          {"Radius", r},
          {"Color", {{"r", 0.95}, {"g", 0.3}, {"b", 0.35}, {"a", 1}}},
          {"Enabled", enabled}};
}

// ------------------------------------------------------------ assets

FixtureAssets::FixtureAssets() {
  std::string pattern = (fs::temp_directory_path() / "drovix-play-XXXXXX").string();
  // mkdtemp writes the generated name over the X's, so it needs a writable, null-terminated copy
  // of the pattern.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  EXPECT_NE(made, nullptr);
  // If no folder could be made, the bare pattern keeps root_ non-empty while the expectation above
  // marks the test as failed.
  root_ = made ? made : pattern;
  fs::create_directories(fs::path(root_) / "Level_Data");
  fs::create_directories(fs::path(root_) / "BonusLevel_Data");
}

FixtureAssets::~FixtureAssets() {
  // The error_code overload reports failure through ec instead of throwing out of a destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void FixtureAssets::Write(const std::string& relative, const std::string& text) {
  // Truncation lets a second write for the same level number replace the first.
  std::ofstream out(fs::path(root_) / relative, std::ios::binary | std::ios::trunc);
  out << text;
  EXPECT_TRUE(out.good()) << relative;
}

void FixtureAssets::BasicText(int n, const std::string& json) {
  Write("Level_Data/GeneratedLevel_" + std::to_string(n) + ".json", json);
}

void FixtureAssets::ChallengeText(int n, const std::string& json) {
  Write("BonusLevel_Data/GeneratedChallengeLevel_" + std::to_string(n) + ".json", json);
}

// ------------------------------------------------------------ services

ServicesScope::ServicesScope()
    : saved_(platform::Get()),
      store_(platform::MakeMemoryStore()),
      clock_({2026, 6, 1, 12, 0, 0}),
      ads_(*platform::ads::AdScript::FromMode("fill"), 1) {
  // Starting from a copy keeps every service that is not replaced below. The new pointers refer to
  // members of this object.
  platform::Services s = saved_;
  s.store = store_.get();
  s.clock = &clock_;
  s.haptics = &haptics_;
  s.ads = &ads_;
  platform::Install(s);
}

// The destructor body runs before the members are destroyed, so the old services are back before
// the store, clock and ads go away.
ServicesScope::~ServicesScope() { platform::Install(saved_); }

// ------------------------------------------------------------ log

LogCapture::LogCapture() {
  previousLevel_ = platform::GetLogLevel();
  platform::SetLogLevel(platform::LogLevel::Debug);
  // The sink copies both views into strings, since the lines are kept after the call. It does not
  // forward to the previous sink, and it holds this, so nested captures must end in reverse order.
  previous_ = platform::SetLogSink([this](platform::LogLevel level, std::string_view sub, std::string_view msg) {
    lines.push_back({level, std::string(sub), std::string(msg)});
  });
}

LogCapture::~LogCapture() {
  platform::SetLogSink(previous_);
  platform::SetLogLevel(previousLevel_);
}

// Counts lines, not occurrences: a message that contains the text twice adds one.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines)
    if (l.message.find(text) != std::string::npos) ++n;
  return n;
}

// ------------------------------------------------------------ level

PlayLevel::PlayLevel(const FixtureAssets& assets, const LevelOptions& options) {
  // Set before the runtime is created, so start-up code already sees the chosen level. Only the
  // number for the chosen mode is written.
  if (options.challenge)
    game::GeneralDataManager::SetBonusLevel(options.number);
  else
    game::GeneralDataManager::SetLevelNumber(options.number);
  game::GeneralDataManager::SetLevelMultiplayer(0);
  // Tests whether a value is present, so an explicit 0 is written while an absent one leaves the
  // balance alone.
  if (options.coins) game::GeneralDataManager::SetMyCoin(*options.coins);

  game::RuntimeOptions ro;
  ro.assetRoot = assets.root();
  ro.seed = options.seed;
  ro.openLaunchScreen = false;
  ro.firstTips = options.firstTips;
  ro.templateLoadLatencyFrames = options.loadLatencyFrames;
  runtime_ = std::make_unique<game::GameRuntime>(ro);

  game::GameManager::CurrentMode = options.challenge ? game::CurrentModes::Challenge : game::CurrentModes::Basic;
  // The hook captures this and reads the clock through runtime_, so it must not outlive either
  // one.
  game::GameManager::OnOutcome = [this](std::string_view call) {
    outcomes_.push_back({std::string(call), world().time().time});
  };
  gm().Show_Screen(game::Screens::GameScreen);
}

PlayLevel::~PlayLevel() {
  // Unhooked first: reset() clears runtime_ before destroying the runtime, so an outcome raised
  // during teardown would reach world() through a null pointer.
  game::GameManager::OnOutcome = nullptr;
  runtime_.reset();
}

game::GridManager& PlayLevel::grid() {
  auto* g = game::GridManager::Inst();
  EXPECT_NE(g, nullptr);
  return *g;
}

game::GamePlayScreen* PlayLevel::screen() { return game::GamePlayScreen::Inst(); }

game::GameManager& PlayLevel::gm() {
  auto* g = game::GameManager::Inst();
  EXPECT_NE(g, nullptr);
  return *g;
}

bool PlayLevel::Build(float maxSeconds) {
  return RunUntil([] {
    auto* g = game::GridManager::Inst();
    return g && g->levelReady;
  }, maxSeconds);
}

void PlayLevel::Run(float seconds) { runtime_->Run(seconds); }

bool PlayLevel::RunUntil(const std::function<bool()>& pred, float maxSeconds) {
  // Rounded because a float quotient can land just under a whole number, and truncation would then
  // lose a frame.
  const auto frames = static_cast<long long>(std::llround(maxSeconds / engine::kHeadlessFrameTime));
  for (long long i = 0; i < frames; ++i) {
    if (pred()) return true;
    world().Tick(engine::kHeadlessFrameTime);
  }
  // The loop tests before each frame, so the state after the last frame still needs a look. With
  // zero seconds this is the only test.
  return pred();
}

game::StickController* PlayLevel::Pin(int id) {
  for (auto* s : world().FindObjectsOfType<game::StickController>())
    if (s->ID == id && !s->destroyPending()) return s;
  return nullptr;
}

std::vector<game::GemController*> PlayLevel::Balls() {
  std::vector<game::GemController*> out;
  // Entries can refer to balls that are already gone, hence the null check. The returned raw
  // pointers are only good until a ball is destroyed, so hold a Ref across frames.
  for (auto& entry : grid().allBalls)
    if (auto* b = entry.get(); b && !b->destroyPending()) out.push_back(b);
  return out;
}

engine::Vec2 PlayLevel::Screen(const engine::Vec3& p) {
  engine::Vec3 s = gm().mainCam->WorldToScreenPoint(p);
  return {s.x, s.y};
}

void PlayLevel::Press(const engine::Vec3& p) { world().input().Push(engine::PointerAction::Down, Screen(p)); }
void PlayLevel::MoveTo(const engine::Vec3& p) { world().input().Push(engine::PointerAction::Move, Screen(p)); }
void PlayLevel::Release(const engine::Vec3& p) { world().input().Push(engine::PointerAction::Up, Screen(p)); }

void PlayLevel::ClickUi(engine::Node* widget) {
  ASSERT_NE(widget, nullptr);
  auto* rt = widget->GetComponent<engine::RectTransform>();
  ASSERT_NE(rt, nullptr);
  // The rectangle is in canvas units while input takes screen pixels.
  engine::Vec2 p = engine::CanvasToScreen(rt->CanvasRect().Center());
  world().input().Push(engine::PointerAction::Down, p);
  world().input().Push(engine::PointerAction::Up, p);
  world().Tick(engine::kHeadlessFrameTime);
}

engine::Node* PlayLevel::PickAt(const engine::Vec3& p) { return world().input().Pick(Screen(p)); }

engine::Vec3 PlayLevel::PressPoint(game::StickController& pin) {
  engine::Node* n = pin.node();
  // Searches outward from the centre along the local y axis, alternating sides: 0, then +0.025,
  // -0.025, +0.05 and so on to 0.5 either way. The first point where the pin itself is picked
  // wins, which skips spots covered by another node.
  for (int i = 0; i <= 20; ++i)
    for (float sign : {1.0f, -1.0f}) {
      engine::Vec3 p = n->TransformPoint({0, sign * 0.025f * static_cast<float>(i), 0});
      if (PickAt(p) == n) return p;
    }
  ADD_FAILURE() << "no point of pin " << pin.ID << " can be pressed";
  return n->position();
}

void PlayLevel::Tap(game::StickController& pin) {
  engine::Vec3 p = PressPoint(pin);
  Press(p);
  // Same point and same frame as the press, so there is no movement that could make it a drag.
  Release(p);
  world().Tick(engine::kHeadlessFrameTime);
}

void PlayLevel::Drag(game::StickController& pin, const engine::Vec3& delta) {
  engine::Vec3 p = PressPoint(pin);
  Press(p);
  world().Tick(engine::kHeadlessFrameTime);
  constexpr int kSteps = 5;
  for (int i = 1; i <= kSteps; ++i) {
    // Moves in fifths of delta: a delta of 1 gives 0.2, 0.4, up to 1. Without the cast, integer
    // division would give 0 until the last step.
    MoveTo(p + delta * (static_cast<float>(i) / kSteps));
    world().Tick(engine::kHeadlessFrameTime);
  }
  // Released away from the pin, so no click follows the drag.
  Release(p + delta + engine::Vec3{40, 40, 0});
  world().Tick(engine::kHeadlessFrameTime);
}

bool SameAngle(float a, float b, float tol) {
  // fmod keeps the sign of a - b, so a negative remainder is shifted into 0 to 360. For 359.98 and
  // 0.01, d is 359.97 and 360 - d is 0.03, which is within the default tolerance.
  float d = std::fmod(a - b, 360.0f);
  if (d < 0) d += 360;
  return d < tol || 360 - d < tol;
}

}  // namespace play_test
