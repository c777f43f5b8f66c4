/*
 * Drives a World by hand, one Tick per frame, and checks in which order a frame does its work,
 * when component hooks run, when destroyed nodes go, and how long the world can rest. Probes write
 * their hooks to a shared Journal, while the small components defined here record into fields or
 * into variables owned by the test, which must be connected before the first Tick. Calls such as
 * Invoke, Destroy and input pushes only queue work, so a test makes them first and looks at the
 * result after a later Tick.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/Tween.h"

#include "Probe.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;

namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  // The journal is shared between tests, and several of them compare its whole content, so lines
  // left by an earlier test would fail them.
  void SetUp() override { Journal().clear(); }
  World world;
};

// Records the step in which each of its hooks runs.
class StepRecorder : public Component {
 public:
  // Must be set before the first Tick, as Start and Update write through it unchecked.
  std::vector<std::string>* steps = nullptr;
  void Start() override { steps->push_back("Start"); }
  void Update() override {
    steps->push_back("Update");
    // Update runs again in the second frame; without this flag it would schedule everything twice.
    if (!scheduled) {
      scheduled = true;
      Invoke("Tick", 0);
      StartCoroutine(Waits());
      // Lasts 10 s, far beyond the two short frames of the test, so it steps in both; the tweened
      // flag keeps just the first step in the record.
      tween::Value(*node(), 0, 1, 10, [this](float) {
        if (!tweened) steps->push_back("Tween");
        tweened = true;
      });
    }
  }
  void Tick() { steps->push_back("Invoke"); }
  Routine Waits() {
    co_await NextFrame{};
    steps->push_back("Routine");
    co_await EndOfFrame{};
    steps->push_back("EndOfFrame");
  }
  const MethodTable* Methods() const override {
    // Lets Invoke find Tick by its name. The table is static because a pointer to it is returned.
    static const MethodTable t{DROVIX_METHOD(StepRecorder, Tick)};
    return &t;
  }
  bool scheduled = false, tweened = false;
};

// A 0.02 s frame holds exactly one fixed physics step, hence one physics-hook. The start step
// comes both before and after input, and destroy both before render and at the very end.
TEST_F(FrameLoopTest, StepsRunInTheWrittenOrder) {
  std::vector<std::string> trace;
  world.SetStepTrace([&](std::string_view s) { trace.emplace_back(s); });
  world.SetPhysicsStep([&](float) { trace.push_back("physics-hook"); });
  world.SetRender([&] { trace.push_back("render-hook"); });
  world.Tick(0.02f);
  std::vector<std::string> expected{"physics", "physics-hook", "start",  "input",  "start",       "update",
                                    "invoke",  "routines",     "assets", "tweens", "destroy",     "render",
                                    "render-hook", "end-of-frame", "destroy"};
  EXPECT_EQ(trace, expected);
}

// A widget whose click means something only once its start-up step has run
// (as a popup draws its reward in Start).
class StartedButton : public Component {
 public:
  // Tells the two orders apart: a click after Start records 120, one before it would record 0.
  void Start() override { amount = 120; }
  void OnPointerClick(const PointerEventData&) override { clickedWith.push_back(amount); }
  int amount = 0;
  std::vector<int> clickedWith;
};

// Makes a StartedButton by a scheduled call, as the game opens its popups.
class Opener : public Component {
 public:
  // Runs from the invoke step, which is past both start steps of that frame, so the new button
  // stays unstarted until the next Tick. Stretched over its parent, it lies under a press anywhere
  // on the canvas.
  void Open() {
    Node* n = world()->CreateNode("late", parent);
    n->AddComponent<RectTransform>()->Stretch();
    n->AddComponent<Image>();
    made = n->AddComponent<StartedButton>();
  }
  const MethodTable* Methods() const override {
    static const MethodTable t{DROVIX_METHOD(Opener, Open)};
    return &t;
  }
  Node* parent = nullptr;
  StartedButton* made = nullptr;
};

TEST_F(FrameLoopTest, APressNeverReachesAComponentBeforeItsStart) {
  // The press at (270, 480) below is the centre of this 540 x 960 screen.
  world.screen() = {540, 960};
  Node* canvas = world.CreateNode("canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>()->Stretch();
  world.input().AddPicker(0, PickUi);
  auto* opener = world.CreateNode("opener")->AddComponent<Opener>();
  opener->parent = canvas;
  world.Tick(0.02f);
  // Made late in this frame (after its start step); the finger lands before the next one's.
  opener->Invoke("Open", 0);
  world.Tick(0.02f);
  ASSERT_NE(opener->made, nullptr);
  // Down and Up are both queued before one Tick, so the whole click is handled in the button's
  // first full frame. The start step ahead of input has by then set the amount to 120.
  world.input().Push(PointerAction::Down, {270, 480});
  world.input().Push(PointerAction::Up, {270, 480});
  world.Tick(0.02f);
  EXPECT_EQ(opener->made->clickedWith, std::vector<int>{120});
}

TEST_F(FrameLoopTest, ComponentWorkLandsInItsStep) {
  std::vector<std::string> steps;
  world.SetStepTrace([&](std::string_view s) {
    std::string step = "[";  // appended: g++ 12 -O2 warns falsely on "literal" + string
    step += s;
    step += "]";
    steps.push_back(step);
  });
  auto* r = world.CreateNode("r")->AddComponent<StepRecorder>();
  r->steps = &steps;
  world.Tick(0.02f);
  world.Tick(0.02f);
  // Gives the index of the first match, or steps.size() when there is none. A missing entry would
  // thus pass as a late one, which is why Routine is checked against the size before it is
  // compared.
  auto at = [&](const std::string& what) {
    return std::find(steps.begin(), steps.end(), what) - steps.begin();
  };
  // Frame 1: Start, Update, the zero-delay invoke, the tween's first step.
  EXPECT_LT(at("[start]"), at("Start"));
  EXPECT_LT(at("Start"), at("Update"));
  EXPECT_LT(at("Update"), at("Invoke"));
  EXPECT_LT(at("Invoke"), at("Tween"));
  // Frame 2: the routine resumes after Update and waits for that frame's end.
  auto routine = at("Routine"), end = at("EndOfFrame");
  ASSERT_LT(routine, static_cast<long>(steps.size()));
  EXPECT_GT(routine, at("Tween"));
  EXPECT_LT(routine, end);
  // The entry just before must be the step's own mark, so the routine resumed inside end-of-frame
  // and not merely somewhere after it.
  EXPECT_EQ(steps[end - 1], "[end-of-frame]");
}

// Awake and OnEnable run inside AddComponent, before any Tick. Start waits for the frame and comes
// ahead of the first Update; updates are counted in the probe and not journalled, so a.Start stays
// the last line.
TEST_F(FrameLoopTest, AwakeRunsAtAttachStartBeforeFirstUpdate) {
  Node* n = world.CreateNode("n");
  auto* p = n->AddComponent<Probe>("a");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  EXPECT_EQ(p->updates, 0);
  world.Tick(0.02f);
  EXPECT_EQ(Journal().back(), "a.Start");
  EXPECT_EQ(p->updates, 1);
}

// Activation runs the held-back Awake and OnEnable inside SetActive, and hiding runs OnDisable
// there too. Of the three Ticks only the middle one finds the node active, so updates ends at 1.
TEST_F(FrameLoopTest, InactiveNodeDefersAwakeUntilShown) {
  Node* n = world.CreateNode("hidden");
  n->SetActive(false);
  auto* p = n->AddComponent<Probe>("h");
  world.Tick(0.02f);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(p->updates, 0);
  n->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
  world.Tick(0.02f);
  EXPECT_EQ(Journal().back(), "h.Start");
  n->SetActive(false);
  EXPECT_EQ(Journal().back(), "h.OnDisable");
  world.Tick(0.02f);
  EXPECT_EQ(p->updates, 1);
}

// Inside the scope AddComponent runs no hooks. Ending it runs them parent first, with Awake and
// OnEnable paired per component, not all Awakes before all OnEnables.
TEST_F(FrameLoopTest, CreationScopeRunsAwakeAfterTheWholeTree) {
  world.BeginCreationScope();
  Node* root = world.CreateNode("root");
  root->AddComponent<Probe>("root");
  Node* child = world.CreateNode("child", root);
  child->AddComponent<Probe>("child");
  EXPECT_TRUE(Journal().empty());
  world.EndCreationScope();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(FrameLoopTest, DestroyIsDeferredToTheFlushAndTakesTheSubtree) {
  Node* parent = world.CreateNode("parent");
  Node* child = world.CreateNode("child", parent);
  parent->AddComponent<Probe>("p");
  child->AddComponent<Probe>("c");
  // Handles rather than raw pointers, because both nodes are gone after the flush and can then be
  // asked about only through a Ref.
  Ref<Node> parentRef(parent), childRef(child);
  world.Tick(0.02f);
  // Drops the start-up lines, so that the comparison below sees teardown alone.
  Journal().clear();

  world.Destroy(parent);
  EXPECT_TRUE(parentRef.alive()) << "destruction takes effect at the end of the frame";
  EXPECT_TRUE(parent->destroyPending());
  world.Tick(0.02f);
  EXPECT_FALSE(parentRef.alive());
  EXPECT_FALSE(childRef.alive());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_TRUE(world.roots().empty());
}

class Counter : public Component {
 public:
  // Points at a variable outside the node, so the count can still be read once the node is
  // destroyed.
  int* count = nullptr;
  void Update() override { ++*count; }
};

// The first Tick gives the single update. The second skips the marked node and removes it, and the
// third shows that nothing is left to run.
TEST_F(FrameLoopTest, DestroyedNodeIsUpdatedInItsLastFrameOnly) {
  int updates = 0;
  Node* n = world.CreateNode("n");
  n->AddComponent<Counter>()->count = &updates;
  world.Tick(0.02f);
  world.Destroy(n);
  world.Tick(0.02f);
  world.Tick(0.02f);
  EXPECT_EQ(updates, 1) << "destroy marks before the frame's updates skip the node";
  EXPECT_EQ(world.nodeCount(), 0u);
}

// A destroy step that destroys other nodes: they go in the same flush.
class Teardown : public Component {
 public:
  Ref<Node> other;
  void OnDestroy() override { world()->Destroy(other.get()); }
};

// Only a is destroyed by the test, and b is condemned by a's OnDestroy while that Tick is under
// way. The single Tick must be enough for both.
TEST_F(FrameLoopTest, DestroyFromADestroyStepTakesEffectInTheSameFlush) {
  Node* a = world.CreateNode("a");
  Node* b = world.CreateNode("b");
  a->AddComponent<Teardown>()->other = b;
  Ref<Node> bRef(b);
  world.Destroy(a);
  world.Tick(0.02f);
  EXPECT_FALSE(bRef.alive());
}

TEST_F(FrameLoopTest, HandlesFromAnEarlierWorldNeverResolve) {
  Ref<Node> stale(world.CreateNode("x"));
  // Makes sure the handle did resolve while its own world was live; otherwise the check below
  // could pass for the wrong reason.
  ASSERT_TRUE(stale.alive());
  {
    // A second world replaces the first as the live one.
    World later;
    EXPECT_FALSE(stale.alive());
  }
}

// The Tick is needed to free the first node, as Destroy only marks it. A node created afterwards
// may take over its slot, yet the old handle must stay dead while a new handle resolves.
TEST_F(FrameLoopTest, SlotReuseDoesNotReviveOldHandles) {
  Ref<Node> first(world.CreateNode("first"));
  world.Destroy(first.get());
  world.Tick(0.02f);
  Node* second = world.CreateNode("second");
  EXPECT_FALSE(first.alive());
  EXPECT_EQ(Ref<Node>(second).get(), second);
}

// The inactive probe is made first, so the plain search has to pass over it to reach the active
// one.
TEST_F(FrameLoopTest, FindObjectOfTypeSkipsInactive) {
  Node* hidden = world.CreateNode("hidden");
  hidden->SetActive(false);
  auto* inactive = hidden->AddComponent<Probe>("i");
  auto* active = world.CreateNode("shown")->AddComponent<Probe>("a");
  EXPECT_EQ(world.FindObjectOfType<Probe>(), active);
  EXPECT_EQ(world.FindObjectOfTypeIncludingInactive<Probe>(), inactive);
}

// Sixty frames of 1/60 s make 1 s, and 1 / 0.02 gives 50 steps. A frame of about 0.0167 s is
// shorter than a step, so the remainder has to carry over between frames, and some frames run no
// step.
TEST_F(FrameLoopTest, FixedStepsFollowAccumulatedTime) {
  int steps = 0;
  world.SetPhysicsStep([&](float dt) {
    EXPECT_FLOAT_EQ(dt, 0.02f);
    ++steps;
  });
  for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
  EXPECT_EQ(steps, 50);
}

}  // namespace

namespace {

// Keeps the world from resting while its flag is up.
class Ticker final : public Component {
 public:
  bool ticking = true;
  bool KeepsTicking() const override { return ticking; }
};

Routine WaitTwoSeconds() { co_await WaitSeconds(2.0f); }
Routine WaitAFrame() { co_await NextFrame{}; }
// The condition can turn true at any time as far as the world knows, so it needs a frame to test
// it again, and the idle time is 0.
Routine WaitForEver() {
  WaitUntil never{[] { return false; }};
  co_await never;
}

// One state of the world and the rest it allows: 0 when a frame is needed at once, infinity when
// nothing is pending.
struct IdleCase {
  const char* name;
  std::function<void(World&, Probe&)> arrange;
  double expected;  // game seconds the world can go without a frame
};
// Found by GoogleTest when it prints a parameter, so a failure shows the case name instead of the
// raw bytes of the struct.
void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class IdleSeconds : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleSeconds, TellHowLongTheWorldCanGoWithoutAFrame) {
  World world;
  auto* probe = world.CreateNode("probe")->AddComponent<Probe>();
  // A component that has not started forces 0 by itself, as one of the cases shows, and would hide
  // what arrange sets up.
  world.Tick(0.02f);  // started
  GetParam().arrange(world, *probe);
  EXPECT_DOUBLE_EQ(world.IdleSeconds(), GetParam().expected);
}

const double kForEver = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Worlds, IdleSeconds,
    ::testing::Values(
        IdleCase{"NothingPending", [](World&, Probe&) {}, kForEver},
        IdleCase{"ACallDueIn1_5s", [](World&, Probe& p) { p.Invoke("Fire", 1.5f); }, 1.5},
        IdleCase{"TheEarlierOfTwoCalls",
                 [](World& w, Probe& p) {
                   // After the 0.25 s Tick the calls have 2.75 s and 0.5 s left, and the smaller
                   // one decides.
                   p.Invoke("Fire", 3.0f);
                   p.Invoke("Other", 0.75f);
                   w.Tick(0.25f);  // both join the calendar; 0.5 s to go
                 },
                 0.5},
        IdleCase{"ACancelledCall",
                 [](World&, Probe& p) {
                   // Had the call survived, the answer would be 1.0 instead of infinity.
                   p.Invoke("Fire", 1.0f);
                   p.CancelInvoke();
                 },
                 kForEver},
        IdleCase{"ARoutineWaitingSeconds", [](World&, Probe& p) { p.StartCoroutine(WaitTwoSeconds()); }, 2.0},
        IdleCase{"ARoutineWaitingAFrame", [](World&, Probe& p) { p.StartCoroutine(WaitAFrame()); }, 0},
        IdleCase{"ARoutineWaitingACondition", [](World&, Probe& p) { p.StartCoroutine(WaitForEver()); }, 0},
        IdleCase{"ATween", [](World&, Probe& p) { tween::Value(*p.node(), 0, 1, 5, [](float) {}); }, 0},
        IdleCase{"ATickingComponent",
                 [](World& w, Probe&) {
                   // The Tick below starts the new component, so that the 0 comes from
                   // KeepsTicking and not from a pending Start.
                   w.CreateNode("t")->AddComponent<Ticker>();
                   w.Tick(0.02f);
                 },
                 0},
        IdleCase{"ATickingComponentThatStopped",
                 [](World& w, Probe&) {
                   // Here too the Tick matters: an unstarted component would give 0 even with the
                   // flag down.
                   w.CreateNode("t")->AddComponent<Ticker>()->ticking = false;
                   w.Tick(0.02f);
                 },
                 kForEver},
        IdleCase{"AComponentNotYetStarted", [](World& w, Probe&) { w.CreateNode("new")->AddComponent<Probe>(); }, 0},
        IdleCase{"AHeldPointer",
                 [](World& w, Probe&) {
                   // No Up follows. The Tick takes the event off the queue, so what keeps the
                   // world awake is the finger still being down, unlike the queued input in the
                   // next case.
                   w.input().Push(PointerAction::Down, {5, 5});
                   w.Tick(0.02f);
                 },
                 0},
        IdleCase{"QueuedInput", [](World& w, Probe&) { w.input().PressBack(); }, 0},
        IdleCase{"ABusySystem", [](World& w, Probe&) { w.AddBusyCheck([] { return true; }); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
