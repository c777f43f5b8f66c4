// The two spawners over the asset system: one load per template, queued
// requests, creation order, release with the last instance, placement.
#include <gmock/gmock.h>

#include "PlayTestSupport.h"
#include "engine/Assets.h"
#include "engine/Node.h"
#include "engine/Templates.h"
#include "engine/Visual.h"
#include "game/level/Spawner.h"
#include "game/play/GemController.h"

namespace {

using namespace play_test;
using engine::Node;
using engine::Vec3;
using ::testing::ElementsAreArray;

constexpr const char* kPlain = "SpawnerTest/Plain";
constexpr const char* kTurned = "SpawnerTest/Turned10";
constexpr const char* kWithGem = "SpawnerTest/WithGem";
constexpr const char* kWithoutGem = "SpawnerTest/WithoutGem";
constexpr engine::Color kTemplateColour{0.5f, 0.5f, 0.5f, 1};

// Start calls this after each new runtime. The key used by the failed-load test is not registered
// here.
void RegisterTestTemplates() {
  auto& t = engine::Templates();
  t.Register(kPlain, [](engine::World& w, Node* parent) { return w.CreateNode("Plain", parent); });
  t.Register(kTurned, [](engine::World& w, Node* parent) {
    Node* n = w.CreateNode("Turned", parent);
    // This turn of 10 degrees is the template's share in the rotation test, where a request for 30
    // has to end at 40.
    n->SetLocalEulerAngles({0, 0, 10});
    return n;
  });
  t.Register(kWithGem, [](engine::World& w, Node* parent) {
    Node* n = w.CreateNode("Gem", parent);
    auto* look = n->AddComponent<engine::ShapeRenderer>();
    // Differs from the colour that the ball test asks for, so an untouched renderer can be told
    // from a coloured one.
    look->color = kTemplateColour;
    // Links the gem to its renderer by hand; the colour test then reads the result from that same
    // renderer.
    n->AddComponent<game::GemController>()->meshRenderer = look;
    return n;
  });
  t.Register(kWithoutGem, [](engine::World& w, Node* parent) {
    Node* n = w.CreateNode("Plain", parent);
    // Looks the same as the gem template but has no GemController, so it shows what the spawner
    // does without one.
    n->AddComponent<engine::ShapeRenderer>()->color = kTemplateColour;
    return n;
  });
}

// A runtime without the scene: only the spawners under test.
class Spawners : public ::testing::Test {
 protected:
  void SetUp() override { Start(1); }

  // Tests that need another latency call this again after SetUp. The pointers to the spawners and
  // the parent belong to the old world, so all of them are set anew.
  void Start(int latency) {
    // Destroyed first, because a plain assignment would build the new runtime while the old one
    // was still alive.
    runtime.reset();
    game::RuntimeOptions o;
    o.buildScene = false;
    o.templateLoadLatencyFrames = latency;
    runtime = std::make_unique<game::GameRuntime>(o);
    RegisterTestTemplates();
    Node* n = world().CreateNode("Spawners");
    sticks = n->AddComponent<game::GenerateStick>();
    balls = n->AddComponent<game::GenerateBall>();
    parent = world().CreateNode("Parent");
    world().Tick(engine::kHeadlessFrameTime);  // start steps
  }

  engine::World& world() { return runtime->world(); }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) world().Tick(engine::kHeadlessFrameTime);
  }
  // Frames until the stick spawner has nothing left to do; false after many.
  bool Settle() {
    for (int i = 0; i < 50; ++i) {
      // A finished load is not enough: instances are created in a later frame, so the pending
      // counts must reach zero as well. Both spawners are checked, whichever one the test uses.
      if (sticks->CheckAllLoaded() && sticks->PendingInstances() == 0 && balls->CheckAllLoaded() &&
          balls->PendingInstances() == 0)
        return true;
      Tick();
    }
    return false;
  }
  game::StickGenerateData Stick(std::string name, Vec3 at = {}) {
    // Unit scale and no rotation, so a test changes only the fields it is about.
    return {.parent = parent, .position = at, .scale = {1, 1, 1}, .rotation = {}, .name = std::move(name)};
  }
  std::vector<std::string> SpawnedNames(const std::string& key) {
    std::vector<std::string> out;
    // Refs whose node has been destroyed are left out, so the names are those of live instances in
    // list order.
    for (auto& r : sticks->_spawnedParticleSystems[key])
      if (Node* n = r.get()) out.push_back(n->name());
    return out;
  }

  // Declared before the runtime and so destroyed after it, which keeps the replaced services valid
  // while the runtime shuts down.
  ServicesScope services;
  std::unique_ptr<game::GameRuntime> runtime;
  game::GenerateStick* sticks = nullptr;
  game::GenerateBall* balls = nullptr;
  Node* parent = nullptr;
};

TEST_F(Spawners, TenRequestsBeforeTheLoadMakeOneLoadAndNineQueued) {
  Start(3);
  const engine::AssetReference ref{kPlain};
  // A baseline, so that the checks count only the loads started by this test's requests.
  const int loadsBefore = engine::Assets().totalLoadsStarted();
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back(std::to_string(i));
    // No frame runs inside the loop, so all ten requests are made while the load is still under
    // way.
    sticks->Generate_Stick(ref, Stick(names.back(), {static_cast<float>(i), 0, 0}));
  }
  EXPECT_EQ(engine::Assets().totalLoadsStarted() - loadsBefore, 1);
  // The first request starts the load and is not put in the queue, which leaves nine of the ten.
  EXPECT_EQ(sticks->_queuedSpawnRequests[kPlain].size(), 9u);
  EXPECT_EQ(engine::Assets().LiveLoads(kPlain), 1);

  ASSERT_TRUE(Settle());
  EXPECT_TRUE(sticks->_queuedSpawnRequests[kPlain].empty());
  EXPECT_THAT(SpawnedNames(kPlain), ElementsAreArray(names));
  // Created in request order: the parent's children follow it too.
  std::vector<std::string> children;
  for (Node* c : parent->children()) children.push_back(c->name());
  EXPECT_THAT(children, ElementsAreArray(names));
  // Request i asked for x = i, so child 7 at x = 7 shows that a queued request keeps its own data.
  EXPECT_EQ(parent->children()[7]->position(), (Vec3{7, 0, 0}));
  EXPECT_EQ(engine::Assets().totalLoadsStarted() - loadsBefore, 1);
}

TEST_F(Spawners, RequestAfterTheLoadIsServedWithoutQueuing) {
  const engine::AssetReference ref{kPlain};
  sticks->Generate_Stick(ref, Stick("first"));
  ASSERT_TRUE(Settle());
  const int loads = engine::Assets().totalLoadsStarted();
  sticks->Generate_Stick(ref, Stick("second"));
  EXPECT_TRUE(sticks->_queuedSpawnRequests[kPlain].empty());
  // A loaded template skips the queue, but the instance is still made in the next frame: one is
  // pending here and none after the tick.
  EXPECT_EQ(sticks->PendingInstances(), 1);
  Tick();
  EXPECT_EQ(sticks->PendingInstances(), 0);
  EXPECT_EQ(engine::Assets().totalLoadsStarted(), loads);
  EXPECT_THAT(SpawnedNames(kPlain), ElementsAreArray({"first", "second"}));
}

TEST_F(Spawners, CheckAllLoadedFollowsTheLoad) {
  Start(2);
  EXPECT_TRUE(sticks->CheckAllLoaded());  // nothing asked for
  sticks->Generate_Stick({kPlain}, Stick("a"));
  EXPECT_FALSE(sticks->CheckAllLoaded());
  int frames = 0;
  // The limit of 10 makes a load that never finishes fail the test instead of hanging it.
  while (!sticks->CheckAllLoaded() && frames < 10) {
    Tick();
    ++frames;
  }
  EXPECT_TRUE(sticks->CheckAllLoaded());
  EXPECT_EQ(frames, 3);  // the frame asked in, plus two of latency
}

TEST_F(Spawners, TemplateIsReleasedWithItsLastInstance) {
  const engine::AssetReference ref{kPlain};
  for (const char* n : {"a", "b", "c"}) sticks->Generate_Stick(ref, Stick(n));
  ASSERT_TRUE(Settle());
  // Copied, because the spawner's own list shrinks as instances are destroyed, and the test still
  // needs the third one later.
  std::vector<engine::Ref<Node>> made = sticks->_spawnedParticleSystems[kPlain];
  ASSERT_EQ(made.size(), 3u);

  world().Destroy(made[0].get());
  world().Destroy(made[1].get());
  Tick();
  // With one of three instances left, the load and its handle must both stay; only that instance's
  // entry remains in the list.
  EXPECT_EQ(engine::Assets().LiveLoads(kPlain), 1);
  EXPECT_EQ(sticks->_asyncOperationHandles.count(kPlain), 1u);
  EXPECT_EQ(sticks->_spawnedParticleSystems[kPlain].size(), 1u);

  world().Destroy(made[2].get());
  Tick();
  EXPECT_EQ(engine::Assets().LiveLoads(kPlain), 0);
  // count() looks the key up without adding it, which indexing a map would do.
  EXPECT_EQ(sticks->_asyncOperationHandles.count(kPlain), 0u);
}

TEST_F(Spawners, StickRotationAddsToTheTemplatesOwn) {
  auto data = Stick("turned", {2, 3, 0});
  // Added to the template's 10 degrees this gives 40. A spawner that overwrote the rotation would
  // give 30.
  data.rotation = {0, 0, 30};
  data.scale = {4, 1.2f, 1.2f};
  sticks->Generate_Stick({kTurned}, data);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(parent->childCount(), 1);
  Node* n = parent->children()[0];
  EXPECT_TRUE(SameAngle(n->eulerAngles().z, 40)) << n->eulerAngles().z;
  EXPECT_EQ(n->localScale(), (Vec3{4, 1.2f, 1.2f}));
  EXPECT_NEAR(n->position().x, 2, 1e-5f);
  EXPECT_NEAR(n->position().y, 3, 1e-5f);
  EXPECT_EQ(n->name(), "turned");
}

struct ColourCase {
  const char* name;
  const char* key;
  bool flag;
};

class BallColour : public Spawners, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(BallColour, OnlyABallComponentIsColouredAndAlwaysTold) {
  const ColourCase& c = GetParam();
  const engine::Color colour{0.9f, 0.1f, 0.2f, 1};
  game::BallGenerateData data{.parent = parent, .position = {1, 1, 0}, .scale = {0.9f, 0.9f, 0.9f},
                              .ballColor = colour, .isColorEnable = c.flag, .name = "ball", .onPlaced = {}};
  balls->Generate_Ball({c.key}, data);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(parent->childCount(), 1);
  Node* n = parent->children()[0];
  EXPECT_EQ(n->name(), "ball");
  EXPECT_EQ(n->localScale(), (Vec3{0.9f, 0.9f, 0.9f}));
  auto* look = n->GetComponent<engine::ShapeRenderer>();
  ASSERT_NE(look, nullptr);
  if (auto* gem = n->GetComponent<game::GemController>()) {
    // Told the colour whatever the flag; shows it only when coloured.
    EXPECT_EQ(gem->SetColor, colour);
    EXPECT_EQ(gem->IsEnable, c.flag);
    EXPECT_EQ(look->color, c.flag ? colour : kTemplateColour);
  } else {
    EXPECT_EQ(look->color, kTemplateColour);
  }
}

// Crosses both templates with both flag values. gtest needs these names to be unique and free of
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Templates, BallColour,
                         ::testing::Values(ColourCase{"GemColoured", kWithGem, true},
                                           ColourCase{"GemGrey", kWithGem, false},
                                           ColourCase{"NoGemColoured", kWithoutGem, true},
                                           ColourCase{"NoGemGrey", kWithoutGem, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spawners, FailedLoadCountsAsDoneAndMakesNothing) {
  Start(2);
  LogCapture log;
  // One request starts the load and the other two wait behind it, so the failure has to clear the
  // queue too.
  for (int i = 0; i < 3; ++i) sticks->Generate_Stick({"SpawnerTest/Missing"}, Stick(std::to_string(i)));
  // Settle succeeds only if the failed load counts as finished; otherwise it would give up after
  // 50 frames.
  ASSERT_TRUE(Settle());
  EXPECT_EQ(parent->childCount(), 0);
  EXPECT_TRUE(sticks->_queuedSpawnRequests["SpawnerTest/Missing"].empty());
  // At least one line must name the key; how many are logged is left open.
  EXPECT_GE(log.Count("SpawnerTest/Missing"), 1);
}

TEST_F(Spawners, EmptyKeyIsSkipped) {
  const int loads = engine::Assets().totalLoadsStarted();
  sticks->Generate_Stick({""}, Stick("nothing"));
  EXPECT_TRUE(sticks->CheckAllLoaded());
  EXPECT_EQ(engine::Assets().totalLoadsStarted(), loads);
  // Start-up latency here is 1, so three frames are enough for a wrongly started load to leave a
  // child behind.
  Tick(3);
  EXPECT_EQ(parent->childCount(), 0);
}

}  // namespace
