// Whole levels played through the runtime `drovix sim` uses: wins, the ways a
// level is lost, bombs, spikes and the challenge move limit.
#include <gmock/gmock.h>

#include <cstring>
#include <set>

#include "PlayTestSupport.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/Visual.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/play/FinishLineController.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/Hazards.h"
#include "game/play/StickController.h"
#include "game/scene/Simulator.h"

namespace {

using namespace play_test;
using engine::Node;
using game::GemHandle;
using nlohmann::json;

constexpr float kFrame = engine::kHeadlessFrameTime;
// An outcome runs in the first frame at or after its due time.
constexpr float kSlack = kFrame * 1.5f;

// Copies of the ball list entries, by ball name (they outlive the balls).
std::map<std::string, GemHandle> ByName(PlayLevel& level) {
  std::map<std::string, GemHandle> out;
  for (const GemHandle& g : level.grid().allBalls)
    if (g.alive()) out[g.get()->node()->name()] = g;
  return out;
}

bool AllEntered(PlayLevel& level) {
  const auto& balls = level.grid().allBalls;
  return !balls.empty() && std::all_of(balls.begin(), balls.end(), [](const GemHandle& g) { return g.IsEnter(); });
}

class LevelOutcome : public ::testing::Test {
 protected:
  std::unique_ptr<PlayLevel> Open(const json& record, LevelOptions options = {}) {
    if (options.challenge)
      assets.ChallengeJson(options.number, record);
    else
      assets.BasicJson(options.number, record);
    auto level = std::make_unique<PlayLevel>(assets, options);
    EXPECT_TRUE(level->Build());
    level->Run(0.6f);  // pins remember their resting place after half a second
    return level;
  }
  void Pull(PlayLevel& level, int id) {
    auto* pin = level.Pin(id);
    ASSERT_NE(pin, nullptr) << "pin " << id;
    level.Tap(*pin);
    EXPECT_TRUE(pin->_isStickMove) << "pin " << id;
  }

  ServicesScope services;
  FixtureAssets assets;
};

TEST_F(LevelOutcome, ColouredBallsInTheBasketWinOneAndAHalfSecondsLater) {
  auto level = Open(FixtureJson("column"));
  for (int id : {1, 2}) {
    Pull(*level, id);
    level->Run(1.2f);
  }
  Pull(*level, 3);
  ASSERT_TRUE(level->RunUntil([&] { return AllEntered(*level); }, 3));
  const double entered = level->now();
  EXPECT_TRUE(game::GamePlayScreen::IsLevelComplete);
  EXPECT_TRUE(level->gm().worldNoClickPanel->activeSelf());
  ASSERT_TRUE(level->RunUntil([&] { return !level->outcomes().empty(); }, 3));
  EXPECT_EQ(level->firstOutcome()->call, "Is_Level_Complete");
  EXPECT_NEAR(level->firstOutcome()->time - entered, 1.5, kSlack);
  EXPECT_EQ(level->screen()->levelProgressText->text, "100%");
  EXPECT_EQ(level->Balls().size(), 3u);  // the basket holds them
}

TEST_F(LevelOutcome, BasketHoldsAFullPileAndTheWinStands) {
  auto level = Open(FixtureJson("pile"));
  ASSERT_EQ(level->Balls().size(), 9u);
  Pull(*level, 1);
  ASSERT_TRUE(level->RunUntil([&] { return !level->outcomes().empty(); }, 5));
  EXPECT_EQ(level->firstOutcome()->call, "Is_Level_Complete");
  level->Run(3.0f);
  // Nothing squeezed out of the pile afterwards, so nothing undoes the win.
  EXPECT_EQ(level->outcomes().size(), 1u);
  EXPECT_FALSE(game::GamePlayScreen::IsOutOfBasket);
  auto* basket = level->grid().basketParent->children().at(0);
  const float halfWidth = 3.5f / 2 * level->grid().thisTrans->localScale().x;
  auto balls = level->Balls();
  ASSERT_EQ(balls.size(), 9u);
  for (auto* b : balls) {
    engine::Vec3 p = b->node()->position();
    EXPECT_TRUE(b->IsEnter) << b->node()->name();
    EXPECT_EQ(p.z, 0) << b->node()->name();
    EXPECT_LT(std::fabs(p.x - basket->position().x), halfWidth) << b->node()->name();
  }
}

// More balls than fit below the basket's trigger: the last ones come to rest
// on top of the pile, in the basket's mouth, and still count.
TEST_F(LevelOutcome, BallsRestingOnTopOfAFullBasketCountAndWin) {
  json record = FixtureJson("pile");
  for (float y : {4.2f})
    for (float x : {-1.2f, 0.0f, 1.2f}) record["Balls"].push_back(Ball(x, y));
  auto level = Open(record);
  ASSERT_EQ(level->Balls().size(), 12u);
  Pull(*level, 1);
  ASSERT_TRUE(level->RunUntil([&] { return !level->outcomes().empty(); }, 12));
  EXPECT_EQ(level->firstOutcome()->call, "Is_Level_Complete");
  // The fixture does what it is for: some ball lies above the trigger's top.
  auto* finish = level->world().FindObjectOfType<game::FinishLineController>();
  ASSERT_NE(finish, nullptr);
  const float top = finish->node()->GetComponent<engine::BoxCollider>()->bounds().max.y;
  float highest = -1e9f;
  for (auto* b : level->Balls()) highest = std::max(highest, b->node()->position().y);
  EXPECT_GT(highest, top);
}

// Where every ball is, frame by frame, while pins 1-3 are pulled a second apart.
std::vector<float> BallTrace(PlayLevel& level) {
  std::vector<float> trace;
  for (int id : {1, 2, 3}) {
    if (auto* pin = level.Pin(id)) level.Tap(*pin);
    for (int f = 0; f < 50; ++f) {
      level.Run(engine::kHeadlessFrameTime);
      for (auto* b : level.Balls()) {
        const engine::Vec3 p = b->node()->position();
        trace.insert(trace.end(), {p.x, p.y});
      }
    }
  }
  return trace;
}

// Leaves the level as a level-end popup leads on, and builds level `number`
// with the shared random generator seeded alike.
void OpenNext(PlayLevel& level, int number) {
  level.Run(0.1f);
  if (engine::Node* popup = game::GameManager::ActivePopUpObj.get()) level.gm().HidePopUp(popup);
  game::GeneralDataManager::SetLevelNumber(number);
  level.world().Destroy(game::GameManager::ActiveScreenObj.get());
  level.Run(engine::kHeadlessFrameTime);
  game::GameManager::ActiveScreen = game::Screens::HomeScreen;
  engine::SharedRandom().Seed(42);
  level.gm().Show_Screen(game::Screens::GameScreen);
  ASSERT_TRUE(level.Build());
  level.Run(0.6f);
}

// A level plays the same whatever was played before it in the run: nothing
// the last level left in the simulation changes this one.
TEST_F(LevelOutcome, ALevelPlaysTheSameWhateverCameBefore) {
  assets.Basic(1, "column");
  assets.Basic(2, "pile");
  std::vector<float> first, late;
  {
    // Level 2 straight away (left once it is built, to start it as the other run does).
    PlayLevel level(assets, LevelOptions::Basic(2));
    ASSERT_TRUE(level.Build());
    OpenNext(level, 2);
    first = BallTrace(level);
  }
  {
    // Level 2 after level 1 was played and won.
    PlayLevel level(assets, LevelOptions::Basic(1));
    ASSERT_TRUE(level.Build());
    level.Run(0.6f);
    for (int id : {1, 2, 3}) {
      Pull(level, id);
      level.Run(1.2f);
    }
    ASSERT_TRUE(level.RunUntil([&] { return !level.outcomes().empty(); }, 6));
    OpenNext(level, 2);
    late = BallTrace(level);
  }
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.size(), late.size());
  EXPECT_EQ(std::memcmp(first.data(), late.data(), first.size() * sizeof(float)), 0);
}

// Whether the ball's body is awake in the physics world.
bool Awake(const GemHandle& ball) {
  auto* collider = ball.get()->node()->GetComponent<engine::SphereCollider>();
  return collider && engine::PhysicsSystem::Get()->raw().isAwake(collider->body());
}

TEST_F(LevelOutcome, OnceTheOutcomeIsShownBallsAtRestSleepOnPinsAndInTheBasket) {
  auto level = Open(FixtureJson("column"));
  auto balls = ByName(*level);
  auto& physics = engine::PhysicsSystem::Get()->raw();
  level->Run(3.0f);
  // In play, a pin keeps the ball on it awake, as the level's proofs expect.
  EXPECT_TRUE(Awake(balls["2"]));

  Pull(*level, 1);
  level->Run(1.2f);
  Pull(*level, 2);
  ASSERT_TRUE(level->RunUntil([&] { return balls["0"].IsEnter() && balls["1"].IsEnter(); }, 3));
  // Lost by a ball out of bounds would do as well; here the top ball is left
  // on its pin and the failure is called for by hand.
  level->gm().Is_LevelFailed();
  ASSERT_EQ(game::GameManager::ActivePopup, game::Popups::LevelFailed);
  level->Run(3.5f);
  for (const char* name : {"0", "1", "2"}) EXPECT_FALSE(Awake(balls[name])) << "ball " << name;
  EXPECT_EQ(physics.awakeCount(), 0u) << "the pin and the basket sleep too";
}

// A bomb that falls into the basket behind the failed popup (the level rolls
// on under it) leaves the popup usable: nothing would lower the blockers again.
TEST_F(LevelOutcome, ABombReachingTheBasketUnderTheFailedPopupLeavesItUsable) {
  auto level = Open(FixtureJson("bomb_ball"));
  level->gm().Invoke("Is_LevelFailed", 0.1f);
  ASSERT_TRUE(level->RunUntil([] { return game::GameManager::ActivePopup == game::Popups::LevelFailed; }, 2));
  level->Run(0.5f);
  ASSERT_FALSE(level->gm().noClickPanel->activeSelf());
  auto bombs = level->world().FindObjectsOfType<game::BombController>();
  ASSERT_EQ(bombs.size(), 1u);
  auto* finish = level->world().FindObjectOfType<game::FinishLineController>();
  bombs[0]->node()->SetPosition(finish->node()->position());
  level->Run(0.2f);
  EXPECT_FALSE(level->gm().noClickPanel->activeSelf()) << "the failed popup's buttons stay usable";
}

TEST_F(LevelOutcome, ChallengeWinIsReportedAsAChallenge) {
  json record = FixtureJson("column");
  record["ChallengeOption"] = {{"ChallengeType", 0}, {"Value", 3}};
  auto level = Open(record, LevelOptions::Challenge(0));
  for (int id : {1, 2, 3}) {
    Pull(*level, id);
    level->Run(1.2f);
  }
  ASSERT_TRUE(level->RunUntil([&] { return !level->outcomes().empty(); }, 3));
  EXPECT_EQ(level->firstOutcome()->call, "Is_Complete_ChallengeLvl");
}

TEST_F(LevelOutcome, GreyBallInTheBasketLosesAndTheNextGreyOneGoesSilently) {
  json record = FixtureJson("column");
  record["Balls"][0]["Enabled"] = false;
  record["Balls"][1]["Enabled"] = false;
  auto level = Open(record);
  auto balls = ByName(*level);
  ASSERT_EQ(balls.size(), 3u);

  Pull(*level, 1);
  ASSERT_TRUE(level->RunUntil([&] { return !balls["0"].alive(); }, 3));
  const double entered = level->now();
  EXPECT_FALSE(balls["0"].IsEnter());
  // Every grey ball is marked failed; the coloured one is not.
  EXPECT_TRUE(balls["1"].IsFailed());
  EXPECT_FALSE(balls["2"].IsFailed());
  EXPECT_FALSE(game::GamePlayScreen::IsLevelComplete);
  EXPECT_TRUE(level->gm().worldNoClickPanel->activeSelf());
  ASSERT_TRUE(level->RunUntil([&] { return !level->outcomes().empty(); }, 3));
  EXPECT_EQ(level->firstOutcome()->call, "Is_LevelFailed");
  EXPECT_NEAR(level->firstOutcome()->time - entered, 1.5, kSlack);

  // The failed popup covers the level now; the pin is pulled from code.
  level->Pin(2)->Move_Stick_On_Drag();
  ASSERT_TRUE(level->RunUntil([&] { return !balls["1"].alive(); }, 3));
  EXPECT_FALSE(level->gm().IsInvoking("Is_LevelFailed"));
  level->Run(2.0f);
  EXPECT_EQ(level->outcomes().size(), 1u);
}

TEST_F(LevelOutcome, GreyBallTouchingAColouredOneTakesItsOwnColourAndCanWin) {
  json record = FixtureJson("column");
  record["Sticks"] = json::array({record["Sticks"][0]});
  // A grey ball resting on a coloured one.
  json grey = Ball(0, -1.1f, 0.5f, false);
  grey["Color"] = {{"r", 0.2}, {"g", 0.9}, {"b", 0.3}, {"a", 1}};
  record["Balls"] = {record["Balls"][0], grey};
  auto level = Open(record);
  auto balls = ByName(*level);
  ASSERT_EQ(balls.size(), 2u);
  game::GemController* turned = balls["1"].get();
  EXPECT_TRUE(turned->IsEnable);
  EXPECT_EQ(turned->meshRenderer->color, (engine::Color{0.2f, 0.9f, 0.3f, 1}));

  Pull(*level, 1);
  ASSERT_TRUE(level->RunUntil([&] { return !level->outcomes().empty(); }, 4));
  EXPECT_EQ(level->firstOutcome()->call, "Is_Level_Complete");
  EXPECT_TRUE(balls["1"].IsEnter());
}

TEST_F(LevelOutcome, BombSetOffByABallLosesTwoAndAHalfSecondsAfterTheBlast) {
  auto level = Open(FixtureJson("bomb_ball"));
  auto bombs = level->world().FindObjectsOfType<game::BombController>();
  ASSERT_EQ(bombs.size(), 1u);
  engine::Ref<game::BombController> bomb(bombs[0]);
  EXPECT_FALSE(bomb->_isScaling);  // resting on its shelf sets nothing off

  Pull(*level, 1);
  ASSERT_TRUE(level->RunUntil([&] { return bomb->_isScaling; }, 2));
  EXPECT_TRUE(bomb->_isCollideBall);
  EXPECT_FALSE(bomb->_closeBall.empty());
  ASSERT_TRUE(level->RunUntil([&] { return !bomb.alive(); }, 2));
  const double blast = level->now();
  EXPECT_TRUE(level->gm().noClickPanel->activeSelf());
  ASSERT_TRUE(level->RunUntil([&] { return !level->outcomes().empty(); }, 4));
  EXPECT_EQ(level->firstOutcome()->call, "Is_LevelFailed");
  EXPECT_NEAR(level->firstOutcome()->time - blast, 2.5, kSlack);
}

TEST_F(LevelOutcome, BombFallingOntoSpikesBlastsWithoutLosing) {
  auto level = Open(FixtureJson("bomb_spikes"));
  auto bombs = level->world().FindObjectsOfType<game::BombController>();
  ASSERT_EQ(bombs.size(), 1u);
  engine::Ref<game::BombController> bomb(bombs[0]);
  Pull(*level, 1);
  ASSERT_TRUE(level->RunUntil([&] { return bomb->_isScaling; }, 2));
  EXPECT_FALSE(bomb->_isCollideBall);
  // A ball lies within reach of the blast, and still nothing is lost.
  EXPECT_FALSE(bomb->_closeBall.empty());
  ASSERT_TRUE(level->RunUntil([&] { return !bomb.alive(); }, 2));
  level->Run(4.0f);
  EXPECT_TRUE(level->outcomes().empty());
  EXPECT_FALSE(level->gm().IsInvoking("Is_LevelFailed"));
  EXPECT_EQ(level->Balls().size(), 1u);
}

struct SplitCase {
  const char* name;
  float radius;
  int total;  // TotalBalls before the split
};

class Split : public LevelOutcome, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(Split, BigBallOnSpikesBecomesTenSmallOnes) {
  json record = FixtureJson("split");
  record["Balls"][0]["Radius"] = GetParam().radius;
  record["Balls"][0]["Enabled"] = true;
  auto level = Open(record);
  EXPECT_EQ(level->grid().TotalBalls, GetParam().total);
  auto before = level->Balls();
  ASSERT_EQ(before.size(), 1u);
  engine::Ref<game::GemController> big(before[0]);
  EXPECT_GE(big->node()->localScale().x, 2);

  Pull(*level, 1);
  ASSERT_TRUE(level->RunUntil([&] { return !big.alive() && level->Balls().size() == 10; }, 3));
  std::set<std::string> names;
  for (auto* piece : level->Balls()) {
    names.insert(piece->node()->name());
    EXPECT_EQ(piece->node()->localScale(), (engine::Vec3{1.2f, 1.2f, 1.2f}));
    EXPECT_TRUE(piece->IsEnable);
    EXPECT_EQ(piece->node()->parent(), level->grid().ballParent.get());
  }
  EXPECT_EQ(names, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  // The big ball left the list; the pieces joined it.
  EXPECT_EQ(level->grid().allBalls.size(), 10u);
  // Pieces do not split again.
  level->Run(2.0f);
  EXPECT_LE(level->grid().allBalls.size(), 10u);
}

// Ball discs the renderer would draw now (active nodes, visible shapes), by size.
struct DrawnBalls {
  int big = 0, small = 0;
};
void CountDrawn(const Node& n, DrawnBalls& out) {
  if (!n.activeSelf()) return;
  for (const auto& c : n.components()) {
    auto* s = dynamic_cast<const engine::ShapeRenderer*>(c.get());
    if (s && c->enabled() && s->visible && s->style == engine::ShapeStyle::Ball) ++(n.lossyScale().x >= 2 ? out.big : out.small);
  }
  for (const Node* child : n.children()) CountDrawn(*child, out);
}

TEST_P(Split, TheBigBallIsDrawnInEveryFrameUntilItsPiecesAre) {
  json record = FixtureJson("split");
  record["Balls"][0]["Radius"] = GetParam().radius;
  auto level = Open(record);
  engine::Ref<game::GemController> big(level->Balls().at(0));
  std::vector<DrawnBalls> frames;
  level->world().SetRender([&] {
    DrawnBalls d;
    for (const Node* root : level->world().roots()) CountDrawn(*root, d);
    frames.push_back(d);
  });
  Pull(*level, 1);
  ASSERT_TRUE(level->RunUntil([&] { return !big.alive() && level->Balls().size() == 10; }, 3));
  level->Run(0.2f);
  level->world().SetRender({});
  bool split = false;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const DrawnBalls& d = frames[i];
    SCOPED_TRACE("frame " + std::to_string(i) + " after the pull");
    if (!split) {
      EXPECT_TRUE(d.big == 1 || d.small == 10) << "drawn: " << d.big << " big, " << d.small << " small";
      split = d.small == 10;
    }
    if (split) {
      EXPECT_EQ(d.big, 0) << "the big ball outlived its pieces";
    }
  }
  EXPECT_TRUE(split);
}

INSTANTIATE_TEST_SUITE_P(Balls, Split,
                         ::testing::Values(SplitCase{"CountedAsTen", 2.0f, 10}, SplitCase{"CountedAsOne", 1.5f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelOutcome, BallOutOfBoundsLosesTwoSecondsLaterAndLaterOnesScheduleNothing) {
  json record = FixtureJson("column");
  record["Basket"] = {{"x", 5}, {"y", -8.5}};  // nothing catches the column now
  auto level = Open(record);
  auto balls = ByName(*level);
  Pull(*level, 1);
  ASSERT_TRUE(level->RunUntil([&] { return !balls["0"].alive(); }, 3));
  const double caught = level->now();
  EXPECT_TRUE(game::GamePlayScreen::IsOutOfBasket);
  ASSERT_TRUE(level->RunUntil([&] { return !level->outcomes().empty(); }, 3));
  EXPECT_EQ(level->firstOutcome()->call, "Is_LevelFailed");
  EXPECT_NEAR(level->firstOutcome()->time - caught, 2.0, kSlack);

  level->Pin(2)->Move_Stick_On_Drag();
  ASSERT_TRUE(level->RunUntil([&] { return !balls["1"].alive(); }, 3));
  EXPECT_FALSE(level->gm().IsInvoking("Is_LevelFailed"));
  level->Run(2.5f);
  EXPECT_EQ(level->outcomes().size(), 1u);
}

TEST_F(LevelOutcome, ChallengeWithItsLastMoveSpentAndABallAtRestIsLost) {
  json record = FixtureJson("column");
  record["ChallengeOption"] = {{"ChallengeType", 0}, {"Value", 1}};
  auto level = Open(record, LevelOptions::Challenge(0));
  EXPECT_EQ(level->screen()->movesTxt->text, "MOVES 1");
  EXPECT_FALSE(level->gm().worldNoClickPanel->activeSelf());

  Pull(*level, 1);
  const double pulled = level->now();
  EXPECT_EQ(game::GameManager::stickMovesCount, 0);
  EXPECT_EQ(level->screen()->movesTxt->text, "MOVES 0");
  EXPECT_TRUE(level->gm().worldNoClickPanel->activeSelf());

  // Presses now reach the blocker, not the pins.
  auto* pin2 = level->Pin(2);
  ASSERT_NE(pin2, nullptr);
  engine::Vec3 at = pin2->node()->TransformPoint({0, -0.25f, 0});
  EXPECT_EQ(level->PickAt(at), level->gm().worldNoClickPanel.get());
  level->Press(at);
  level->Release(at);
  level->Run(0.1f);
  EXPECT_FALSE(pin2->_isStickMove);
  EXPECT_EQ(game::GameManager::stickMovesCount, 0);
  // Even a click that got through changes nothing.
  pin2->OnPointerDown({});
  pin2->OnPointerClick({});
  EXPECT_FALSE(pin2->_isStickMove);
  EXPECT_EQ(level->screen()->movesTxt->text, "MOVES 0");

  ASSERT_TRUE(level->RunUntil([&] { return !level->outcomes().empty(); }, 5));
  EXPECT_EQ(level->firstOutcome()->call, "Is_LevelFailed");
  // Rest checks begin a second after the pull and the loss follows a second after one finds rest.
  EXPECT_GE(level->firstOutcome()->time - pulled, 2.0 - kSlack);
  EXPECT_LE(level->firstOutcome()->time - pulled, 3.0);
}

// A challenge whose balls reach the basket over several seconds: the first
// ones rest in it long before the last lands, and that rest is no failure.
TEST_F(LevelOutcome, BallsRestingInTheBasketDoNotLoseAChallengeWhileOthersAreOnTheirWay) {
  assets.Challenge(0, "late_last_ball");
  for (float gap : {1.0f, 2.0f, 2.5f, 3.0f}) {
    game::SimRequest r;
    r.level = 0;
    r.mode = 1;
    r.solution = true;
    r.gap = gap;
    r.maxSeconds = 5 * gap + 15;
    r.assetRoot = assets.root();
    const game::SimResult result = game::Simulate(r);
    EXPECT_EQ(result.outcomeCall, "Is_Complete_ChallengeLvl") << "pulls " << gap << " s apart";
    EXPECT_EQ(result.counted, result.totalBalls) << "pulls " << gap << " s apart";
    EXPECT_EQ(result.movesLeft, 0);
  }
}

TEST_F(LevelOutcome, CountedBallAtRestSchedulesNoFailureButOneOutsideStillDoes) {
  json record = FixtureJson("column");
  record["ChallengeOption"] = {{"ChallengeType", 0}, {"Value", 1}};
  auto level = Open(record, LevelOptions::Challenge(0));
  Pull(*level, 1);  // the lowest ball drops into the basket; the other two stay on their pins
  auto balls = ByName(*level);
  ASSERT_TRUE(level->RunUntil([&] { return balls["0"].IsEnter(); }, 3));
  level->Run(1.0f);  // the basket's dip is over
  // Only the two balls still held count as at rest: the counted one stops watching.
  for (const char* name : {"0", "1", "2"}) balls[name].get()->CancelInvoke();
  level->gm().CancelInvoke();
  for (int check = 0; check < 2; ++check) balls["0"].get()->Is_Moving_Or_Not();
  EXPECT_FALSE(level->gm().IsInvoking("Is_LevelFailed"));
  EXPECT_FALSE(balls["0"].get()->IsInvoking("Is_Moving_Or_Not"));
  for (int check = 0; check < 2; ++check) balls["1"].get()->Is_Moving_Or_Not();
  EXPECT_TRUE(level->gm().IsInvoking("Is_LevelFailed"));
}

}  // namespace
