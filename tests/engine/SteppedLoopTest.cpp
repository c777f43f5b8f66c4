// Decorative loops posed a few times a second: a stepped tween and a stepped
// animator clip pose only at multiples of their step, and between poses the
// world needs no frame, so the window can rest until the next one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/World.h"
#include "engine/ui/Animator.h"

namespace {

using namespace engine;

constexpr float kRate = 4;      // poses a second
constexpr float kLength = 1.0f;  // seconds a loop

struct LoopCase {
  const char* name;
  // Starts an endless loop on node that reports each pose's progress (0..1).
  std::function<void(Node&, std::function<void(float)>)> start;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class SteppedLoop : public ::testing::TestWithParam<LoopCase> {
 protected:
  World world;
  Node* node = world.CreateNode("pulse");
  std::vector<float> poses;
  void SetUp() override {
    GetParam().start(*node, [this](float at) { poses.push_back(at); });
    world.Tick(0.01f);  // started, posed at its beginning
  }
};

TEST_P(SteppedLoop, PosesOnlyAtMultiplesOfItsStep) {
  for (int i = 0; i < 155; ++i) world.Tick(0.01f);  // about 1.55 s in small frames
  // 0, .25, .5, .75, then the next run's 0, .25, .5.
  const std::vector<float> expected{0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f};
  ASSERT_EQ(poses.size(), expected.size());
  for (std::size_t i = 0; i < poses.size(); ++i) EXPECT_NEAR(poses[i], expected[i], 1e-4) << "pose " << i;
}

TEST_P(SteppedLoop, LetsTheWorldRestFromPoseToPose) {
  world.Tick(0.1f);
  // One frame over each whole rest shows the next pose, and nothing else runs
  // between: past the run's last pose the next is the next run's beginning.
  const std::vector<float> expected{0.25f, 0.5f, 0.75f, 0, 0.25f};
  for (float next : expected) {
    const double rest = world.IdleSeconds();
    ASSERT_GT(rest, 0.01);
    ASSERT_LE(rest, 1 / kRate + 1e-6);
    const std::size_t before = poses.size();
    world.Tick(static_cast<float>(rest) - 0.005f);  // just short of it: no pose yet
    EXPECT_EQ(poses.size(), before);
    EXPECT_NEAR(world.IdleSeconds(), 0.005, 1e-4);
    world.Tick(0.0051f);
    ASSERT_EQ(poses.size(), before + 1);
    EXPECT_NEAR(poses.back(), next, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, SteppedLoop,
    ::testing::Values(LoopCase{"Tween",
                               [](Node& n, std::function<void(float)> pose) {
                                 tween::Value(n, 0, 1, kLength, std::move(pose))
                                     .SetEase(Ease::Linear)
                                     .SetLoops(-1)
                                     .SetStepRate(kRate);
                               }},
                      LoopCase{"AnimatorClip",
                               [](Node& n, std::function<void(float)> pose) {
                                 auto* a = n.AddComponent<Animator>();
                                 a->AddClip({"Pulse", kLength, true, [pose](float t) { pose(t / kLength); }, {}, kRate});
                                 a->defaultClip = "Pulse";
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
