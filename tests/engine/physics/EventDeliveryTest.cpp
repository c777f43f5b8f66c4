// Contacts reach every active, enabled component of both nodes, and a handler
// that hides its node or disables a later component stops delivery to it.
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"

namespace {

using namespace engine;

// Drives real collisions through a small World and checks which components hear them. In the first
// test a ball drops onto a floor, and an Actor reacts to the enter event by changing the scene
// while a Recorder added after it counts what still arrives. The second test leaves a ball resting
// and adds a StayCounter midway. Each case builds its own World, so no contact state carries over.
enum class OnContact { Nothing, HideOwnNode, DisableRecorder, HideParent };

class Actor final : public Component {
 public:
  OnContact action = OnContact::Nothing;
  // Dereferenced only for DisableRecorder, so it must be set before the first contact in that
  // case.
  Component* recorder = nullptr;
  bool touched = false;
  void OnCollisionEnter(const Collision&) override {
    // Set before the switch, so it is true whichever action runs; the tick loop also ends on it.
    touched = true;
    switch (action) {
      case OnContact::HideOwnNode: node()->SetActive(false); break;
      case OnContact::DisableRecorder: recorder->SetEnabled(false); break;
      case OnContact::HideParent: node()->parent()->SetActive(false); break;
      case OnContact::Nothing: break;
    }
  }
};

class Recorder final : public Component {
 public:
  int contacts = 0;
  void OnCollisionEnter(const Collision&) override { ++contacts; }
};

TEST(EventDelivery, AHandlersChangesApplyToTheComponentsAfterIt) {
  struct Case {
    OnContact action;
    bool recorderHears;
  };
  for (const Case& c : {Case{OnContact::Nothing, true}, Case{OnContact::HideOwnNode, false},
                        Case{OnContact::DisableRecorder, false}, Case{OnContact::HideParent, false}}) {
    World world;
    InstallPhysics(world);
    Node* floor = world.CreateNode("floor");
    floor->SetPosition({0, -1, 0});
    floor->AddComponent<BoxCollider>()->size = {10, 1, 1};
    Node* group = world.CreateNode("group");
    // The ball needs a parent here because HideParent calls SetActive on node()->parent().
    Node* ball = world.CreateNode("ball", group);
    // The floor's top is at -1 + 0.5 = -0.5 and the ball's bottom at 0.2 - 0.5 = -0.3, so it falls
    // 0.2 before touching.
    ball->SetPosition({0, 0.2f, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    ball->AddComponent<Rigidbody>();
    // Order matters: Actor goes on before Recorder, so its change is made before the recorder's
    // turn.
    auto* actor = ball->AddComponent<Actor>();
    auto* recorder = ball->AddComponent<Recorder>();
    actor->action = c.action;
    actor->recorder = recorder;
    for (int i = 0; i < 50 && !actor->touched; ++i)
      world.Tick(0.02f);
    EXPECT_EQ(recorder->contacts > 0, c.recorderHears) << static_cast<int>(c.action);
    // Without this check, the cases expecting silence would also pass if the ball never landed.
    EXPECT_TRUE(actor->touched) << static_cast<int>(c.action);  // the contact did happen
    UninstallPhysics(world);
  }
}

// Counts stays rather than enters, since a component added midway has missed the enter.
class StayCounter final : public Component {
 public:
  int stays = 0;
  void OnCollisionStay(const Collision&) override { ++stays; }
};

// A component added to a node while its contact goes on hears it from the
// next step, on either side of the pair.
TEST(EventDelivery, AComponentAddedLaterHearsTheContact) {
  for (const bool onBall : {true, false}) {
    World world;
    InstallPhysics(world);
    Node* floor = world.CreateNode("floor");
    floor->SetPosition({0, -1, 0});
    floor->AddComponent<BoxCollider>()->size = {10, 1, 1};
    Node* ball = world.CreateNode("ball");
    // The ball starts just touching: its bottom is at -0.2 - 0.3 = -0.5, the floor's top.
    ball->SetPosition({0, -0.2f, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    ball->AddComponent<Rigidbody>();
    auto* early = ball->AddComponent<StayCounter>();
    for (int i = 0; i < 20; ++i) world.Tick(0.02f);
    ASSERT_GT(early->stays, 0) << onBall;  // resting on the floor
    auto* late = (onBall ? ball : floor)->AddComponent<StayCounter>();
    for (int i = 0; i < 5; ++i) world.Tick(0.02f);
    EXPECT_GT(late->stays, 0) << onBall;
    UninstallPhysics(world);
  }
}

}  // namespace
