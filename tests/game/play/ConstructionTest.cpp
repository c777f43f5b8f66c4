// Level construction through the real scene: walls, pins and handles, balls,
// hints and the fit to the play area.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "PlayTestSupport.h"
#include "engine/Node.h"
#include "engine/Visual.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/StickController.h"
#include "game/play/TutorialController.h"

namespace {

using namespace play_test;
using engine::Node;
using engine::Vec3;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Children of parent drawn in this style (joints and wall pieces share a parent).
std::vector<Node*> Styled(Node* parent, engine::ShapeStyle style) {
  std::vector<Node*> out;
  // Looks at direct children only. A node marked for destruction can still be in the list, so
  // destroyPending keeps it out of the counts.
  for (Node* n : parent->children())
    if (auto* s = n->GetComponent<engine::ShapeRenderer>(); s && s->style == style && !n->destroyPending())
      out.push_back(n);
  return out;
}

std::vector<std::string> Names(const std::vector<Node*>& nodes) {
  std::vector<std::string> out;
  for (Node* n : nodes) out.push_back(n->name());
  return out;
}

// The level root's frame: pieces are placed there before the fit scale.
Vec3 RootLocal(PlayLevel& level, Node* n) { return level.grid().thisTrans->InverseTransformPoint(n->position()); }

class Construction : public ::testing::Test {
 protected:
  // Builds a level record (basic, number n) and runs its construction.
  std::unique_ptr<PlayLevel> Build(const json& record, int number = 1) {
    // The record is stored under the number that LevelOptions::Basic asks for below. The number
    // matters to the hint tests, since the hand depends on it.
    assets.BasicJson(number, record);
    auto level = std::make_unique<PlayLevel>(assets, LevelOptions::Basic(number));
    // A failed build prints the whole record. No further Run follows, so the tests read the pieces
    // before more play can move them.
    EXPECT_TRUE(level->Build()) << record.dump();
    return level;
  }
  // A record whose only border is one polyline.
  static json Polyline(std::vector<json> points) {
    // Keeps the rest of the frame record, such as its basket and finish, and replaces the border
    // alone.
    json level = FixtureJson("frame");
    level["Border"] = json::array({Line(0, std::move(points))});
    return level;
  }

  ServicesScope services;
  FixtureAssets assets;
};

// ------------------------------------------------------------ walls

TEST_F(Construction, OnePointBorderGivesOneJointAndNoPiece) {
  // A joint belongs to a point and a piece to two neighbouring points, so a single point yields
  // one joint and no piece.
  auto level = Build(Polyline({Pt(3, 4)}));
  Node* borders = level->grid().borderParent.get();
  EXPECT_EQ(Styled(borders, engine::ShapeStyle::Joint).size(), 1u);
  EXPECT_TRUE(Styled(borders, engine::ShapeStyle::Wall).empty());
}

TEST_F(Construction, EveryBorderPointGetsAJointNamedByItsIndexOverAllLines) {
  json level = FixtureJson("frame");
  // The line's own id, 2, does not enter the names. Its four points become 4 to 7, carrying on
  // from 0 to 3 of the frame instead of starting again at 0.
  level["Border"].push_back(Line(2, {Pt(-6, 5), Pt(-2, 5), Pt(-2, 1), Pt(-6, 1)}));
  auto built = Build(level);
  // Two frame lines of two points, then four more.
  auto joints = Styled(built->grid().borderParent.get(), engine::ShapeStyle::Joint);
  EXPECT_THAT(Names(joints), UnorderedElementsAreArray({"0", "1", "2", "3", "4", "5", "6", "7"}));
  // The joint's 1.2 equals the thickness of the wall pieces in the Segment cases, so corners and
  // walls are equally wide.
  for (Node* j : joints) EXPECT_EQ(j->localScale(), (Vec3{1.2f, 1.2f, 1.2f}));
}

// One segment from the origin to (dx, dy) and the piece expected for it. A horizontal or vertical
// segment must be longer than 1 to get a piece; a slanted one gets it even when short, as (0.5,
// 0.5) does with a length of about 0.707.
struct SegmentCase {
  const char* name;
  float dx, dy;
  bool piece;
  // A horizontal piece carries its length in x and a vertical one in y, both without a turn. A
  // slanted piece carries it in x and is turned: (3, -3) gives sqrt(18), about 4.243, at -45
  // degrees.
  Vec3 scale;       // of the piece, when there is one
  float angleZ;     // of the piece, degrees
};

class Segment : public Construction, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(Segment, PieceOrNot) {
  const SegmentCase& c = GetParam();
  auto level = Build(Polyline({Pt(0, 0), Pt(c.dx, c.dy)}));
  auto pieces = Styled(level->grid().borderParent.get(), engine::ShapeStyle::Wall);
  // Stops here on a wrong count, so pieces[0] below is there whenever a piece is expected.
  ASSERT_EQ(pieces.size(), c.piece ? 1u : 0u);
  if (!c.piece) return;
  Node* p = pieces[0];
  EXPECT_NEAR(p->localScale().x, c.scale.x, 1e-4f);
  EXPECT_NEAR(p->localScale().y, c.scale.y, 1e-4f);
  // SameAngle is needed because -45 and 315 degrees are the same turn and the node may report
  // either.
  EXPECT_TRUE(SameAngle(p->localEulerAngles().z, c.angleZ)) << p->localEulerAngles().z;
  // The piece lies between the two joints.
  auto joints = Styled(level->grid().borderParent.get(), engine::ShapeStyle::Joint);
  ASSERT_EQ(joints.size(), 2u);
  // The midpoint does not depend on which joint comes first in the child list.
  Vec3 mid = (joints[0]->localPosition() + joints[1]->localPosition()) * 0.5f;
  EXPECT_NEAR(p->localPosition().x, mid.x, 1e-4f);
  EXPECT_NEAR(p->localPosition().y, mid.y, 1e-4f);
}

// The cases at 1 and 1.01 fix the limit as exclusive: a straight segment of exactly 1 has its two
// joints and nothing between them. HorizontalLeftwards shows that the length is taken without its
// sign, so dx = -3 gives a scale of 3 and no half turn.
INSTANTIATE_TEST_SUITE_P(
    Walls, Segment,
    ::testing::Values(SegmentCase{"HorizontalOfExactlyOne", 1, 0, false, {}, 0},
                      SegmentCase{"HorizontalJustOverOne", 1.01f, 0, true, {1.01f, 1.2f, 1.2f}, 0},
                      SegmentCase{"HorizontalLeftwards", -3, 0, true, {3, 1.2f, 1.2f}, 0},
                      SegmentCase{"ShortHorizontal", 0.5f, 0, false, {}, 0},
                      SegmentCase{"VerticalOfExactlyOne", 0, 1, false, {}, 0},
                      SegmentCase{"VerticalJustOverOne", 0, 1.01f, true, {1.2f, 1.01f, 1.2f}, 0},
                      SegmentCase{"ShortSlanted", 0.5f, 0.5f, true, {std::sqrt(0.5f), 1.2f, 1.2f}, 45},
                      SegmentCase{"SlantedDown", 3, -3, true, {std::sqrt(18.0f), 1.2f, 1.2f}, -45}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ pins

TEST_F(Construction, PinsAreNamedIdTwoSpacesIndexAndHandlesShareTheName) {
  json level = FixtureJson("frame");
  // The ids run against the order of the record, so id and index cannot be mixed up: the first
  // line gives "7  0" and the second "3  1".
  level["Sticks"] = {Line(7, {Pt(-4, 2), Pt(0, 2)}), Line(3, {Pt(-4, -2), Pt(0, -2)})};
  auto built = Build(level);
  std::vector<std::string> pins, handles;
  for (auto* s : built->world().FindObjectsOfType<game::StickController>()) pins.push_back(s->node()->name());
  for (auto* h : built->world().FindObjectsOfType<game::PinHandleController>()) {
    handles.push_back(h->node()->name());
    // Each handle hangs directly under the pin whose name it shares.
    EXPECT_EQ(h->node()->parent()->name(), h->node()->name());
  }
  // ElementsAre also checks the order: pins are found in the order of the record, not by id. The
  // handles below are compared without regard to order.
  EXPECT_THAT(pins, ElementsAre("7  0", "3  1"));
  EXPECT_THAT(handles, UnorderedElementsAreArray({"7  0", "3  1"}));
}

// A pin from the origin to handleEnd, with the turns expected of the pin and of its handle.
struct PinCase {
  const char* name;
  Vec3 handleEnd;  // the tip is at the origin
  // Opposite ends share a pin angle, since the bar lies on the same line: (3, 0) and (-3, 0) both
  // give 90. The handle's angle tells them apart, as it is measured counterclockwise from straight
  // up: left is 90, right is -90 and down is 180.
  float pinAngle, handleAngle;
};

class PinAngles : public Construction, public ::testing::WithParamInterface<PinCase> {};

TEST_P(PinAngles, PinAndHandleTurnTowardsTheHandleEnd) {
  const PinCase& c = GetParam();
  json level = FixtureJson("frame");
  // Points off the scene plane: the handle still sits in front of the pins.
  level["Sticks"] = json::array({Line(1, {Pt(0, 0, 3), Pt(c.handleEnd.x, c.handleEnd.y, 3)})});
  auto built = Build(level);
  auto* pin = built->Pin(1);
  ASSERT_NE(pin, nullptr);
  auto* handle = pin->node()->GetComponentInChildren<game::PinHandleController>();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(SameAngle(pin->node()->eulerAngles().z, c.pinAngle)) << pin->node()->eulerAngles().z;
  EXPECT_TRUE(SameAngle(handle->node()->eulerAngles().z, c.handleAngle)) << handle->node()->eulerAngles().z;
  // Read in the root's frame, so that the fit scale does not enter the comparison with the
  // record's coordinates.
  Vec3 at = RootLocal(*built, handle->node());
  EXPECT_NEAR(at.x, c.handleEnd.x, 1e-4f);
  EXPECT_NEAR(at.y, c.handleEnd.y, 1e-4f);
  // The record puts both ends at z = 3, yet the handle stands at -1, so its depth does not come
  // from the points.
  EXPECT_NEAR(at.z, -1, 1e-5f);
  EXPECT_NEAR(pin->node()->localScale().x, 0.85f, 1e-6f);
  // The pin's length is its y scale and its width stays 0.85. For the end (2, 2) the length is
  // sqrt(8), about 2.828.
  EXPECT_NEAR(pin->node()->localScale().y, engine::Distance({}, c.handleEnd), 1e-4f);
}

// Some angles are written in another full turn: 315 is the same as -45, and -225 the same as 135.
// SameAngle accepts either form.
INSTANTIATE_TEST_SUITE_P(Handles, PinAngles,
                         ::testing::Values(PinCase{"HandleLeftOfTip", {-3, 0, 0}, 90, 90},
                                           PinCase{"HandleRightOfTip", {3, 0, 0}, 90, -90},
                                           PinCase{"HandleBelowTip", {0, -3, 0}, 0, 180},
                                           PinCase{"HandleAboveTip", {0, 3, 0}, 0, 0},
                                           PinCase{"CrossRightUp", {2, 2, 0}, 135, 315},
                                           PinCase{"CrossLeftUp", {-2, 2, 0}, 45, 45},
                                           PinCase{"CrossRightDown", {2, -2, 0}, 45, 225},
                                           PinCase{"CrossLeftDown", {-2, -2, 0}, 135, -225}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Construction, PinRemembersItsEndsAndDirection) {
  json level = FixtureJson("frame");
  // The first pin keeps x = 1 at both ends, which makes it vertical. The second changes in x and
  // y, from (-3, 0) to (-6, -3), which makes it a cross pin.
  level["Sticks"] = {Line(4, {Pt(1, 2), Pt(1, 6)}), Line(9, {Pt(-3, 0), Pt(-6, -3)})};
  auto built = Build(level);
  auto* vertical = built->Pin(4);
  auto* cross = built->Pin(9);
  ASSERT_TRUE(vertical && cross);
  EXPECT_EQ(vertical->MyDirection, game::GridManager::Direction::Vertical);
  EXPECT_EQ(cross->MyDirection, game::GridManager::Direction::Cross);
  // The frame is centred already, so level units are root units.
  EXPECT_EQ(vertical->FirstPos, (Vec3{1, 2, 0}));
  // FirstPos is the record's first point, the tip, and LastPos the second, where the handle sits.
  // Swapping the points in a record therefore turns the pin round.
  EXPECT_EQ(vertical->LastPos, (Vec3{1, 6, 0}));
  EXPECT_EQ(cross->LastPos, (Vec3{-6, -3, 0}));
}

// ------------------------------------------------------------ balls

TEST_F(Construction, BigBallsCountTenEach) {
  json level = FixtureJson("frame");
  // Radius 2 is where a ball starts to count ten, and 1.99 still counts one: 2 * 10 + 3 * 1 = 23.
  level["Balls"] = {Ball(-5, 5, 2), Ball(3, 5, 2), Ball(-5, -2, 1.99f), Ball(0, -2), Ball(4, -2)};
  auto built = Build(level);
  EXPECT_EQ(built->grid().TotalBalls, 23);
  // The weight of ten exists in TotalBalls alone; a big ball is still one object.
  EXPECT_EQ(built->Balls().size(), 5u);
  for (auto* b : built->Balls()) EXPECT_TRUE(b->IsEnable);
}

TEST_F(Construction, BallsScaleWithTheirRadiusAndKeepTheirColour) {
  json level = FixtureJson("frame");
  level["Balls"] = {Ball(-3, 2, 0.5f), Ball(3, 2, 1.25f, false)};
  level["Balls"][1]["Color"] = {{"r", 0.1}, {"g", 0.2}, {"b", 0.3}, {"a", 1}};
  auto built = Build(level);
  auto balls = built->Balls();
  ASSERT_EQ(balls.size(), 2u);
  // The scale is the radius times 1.8: 0.5 gives 0.9 and 1.25 gives 2.25.
  EXPECT_NEAR(balls[0]->node()->localScale().x, 0.9f, 1e-6f);
  EXPECT_NEAR(balls[1]->node()->localScale().x, 2.25f, 1e-6f);
  // Balls are named by their index in the record.
  EXPECT_EQ(balls[0]->node()->name(), "0");
  EXPECT_EQ(balls[1]->node()->name(), "1");
  EXPECT_FALSE(balls[1]->IsEnable);
  // The colour is kept even though this ball is not enabled, so it is there for later use.
  EXPECT_EQ(balls[1]->SetColor, (engine::Color{0.1f, 0.2f, 0.3f, 1}));
}

// ------------------------------------------------------------ hints

TEST_F(Construction, HintTableKeepsTheFirstStepOfEachId) {
  auto built = Build(FixtureJson("hints"), 3);
  auto* screen = built->screen();
  ASSERT_NE(screen, nullptr);
  // Point is keyed by the pin's id and holds the two ends of the hint's stroke. A later step with
  // an id already in the table adds no entry and changes none.
  ASSERT_EQ(screen->Point.size(), 2u);
  // Checked first because at(2) throws when the key is missing.
  ASSERT_TRUE(screen->Point.count(2));
  EXPECT_THAT(screen->Point.at(2), ElementsAre(Vec3{-3, 0, 0}, Vec3{-1, 0, 0}));
}

TEST_F(Construction, LevelThreeFillsTheHintTableButShowsNoHand) {
  auto built = Build(FixtureJson("hints"), 3);
  // Filling the table does not depend on the level number; showing the hand does, and of the
  // levels tested here only 1 and 2 show it.
  EXPECT_EQ(built->screen()->Point.size(), 2u);
  EXPECT_EQ(built->world().FindObjectOfType<game::TutorialController>(), nullptr);
  // The flag belongs to the class and not to one screen, so it is checked apart from the hand
  // itself.
  EXPECT_FALSE(game::GamePlayScreen::IsTutorialShow);
}

class FirstLevels : public Construction, public ::testing::WithParamInterface<int> {};

TEST_P(FirstLevels, HandStartsAtTheSmallestHintId) {
  auto built = Build(FixtureJson("hints"), GetParam());
  auto hands = built->world().FindObjectsOfType<game::TutorialController>();
  ASSERT_EQ(hands.size(), 1u);
  // The table holds two ids and the hand takes the smaller one.
  EXPECT_EQ(hands[0]->ID, 2);
  EXPECT_TRUE(game::GamePlayScreen::IsTutorialShow);
  // The hand lives in the level root's frame, in front of the level.
  EXPECT_EQ(hands[0]->node()->parent(), built->gm().grid.get());
  // The stroke of hint 2 runs from (-3, 0, 0) to (-1, 0, 0) in the table. The hand keeps x and y
  // and is moved to z = -5.
  EXPECT_EQ(hands[0]->StartPos, (Vec3{-3, 0, -5}));
  EXPECT_EQ(hands[0]->EndPos, (Vec3{-1, 0, -5}));
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstLevels, ::testing::Values(1, 2));

// ------------------------------------------------------------ fit

struct FitCase {
  const char* name;
  float left, right, bottom, top;  // the border box
};

class Fit : public Construction, public ::testing::WithParamInterface<FitCase> {};

// Checks the fit in two parts: the root's scale against the play area, and the joints in the
// root's own frame, where that scale drops out and the centring shows alone.
TEST_P(Fit, RootScaleIsTheSmallerRatioAndTheBorderBoxIsCentred) {
  const FitCase& c = GetParam();
  json level = FixtureJson("frame");
  level["Border"] = {Line(0, {Pt(c.left, c.top), Pt(c.left, c.bottom)}),
                     Line(1, {Pt(c.right, c.top), Pt(c.right, c.bottom)})};
  float cx = (c.left + c.right) / 2, cy = (c.bottom + c.top) / 2;
  // The basket and the finish move with the box. For 2..10 by 3..47 the centre is (6, 25), far
  // from where the frame record has them.
  level["Basket"] = {{"x", cx}, {"y", cy}};
  level["Finish"]["Position"] = Pt(cx, cy);
  auto built = Build(level);

  game::GameManager& gm = built->gm();
  // Width and height come from the scene's two corner markers, so the expected scale follows the
  // scene and not a constant.
  float W = std::fabs(gm.topLeft->position().x - gm.bottomRight->position().x);
  float H = std::fabs(gm.topLeft->position().y - gm.bottomRight->position().y);
  float w = c.right - c.left, h = c.top - c.bottom;
  // The smaller ratio makes both sides fit. The tall box is 8 by 44, so min(16 / 8, 22 / 44) =
  // 0.5, and the height decides.
  float expected = std::min(W / w, H / h);
  EXPECT_NEAR(built->grid().thisTrans->localScale().x, expected, 1e-5f);
  EXPECT_NEAR(built->grid().thisTrans->localScale().y, expected, 1e-5f);

  // Minima start at the largest float and maxima at its negative, so the first joint replaces all
  // four. The initialisers run from left to right, so minX is set before the others use it.
  float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
  for (Node* j : Styled(built->grid().borderParent.get(), engine::ShapeStyle::Joint)) {
    Vec3 p = RootLocal(*built, j);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // Equal distances on both sides of zero mean that the box is centred on the root's origin,
  // wherever the record had put it.
  EXPECT_NEAR(minX, -maxX, 1e-4f);
  EXPECT_NEAR(minY, -maxY, 1e-4f);
  // The width in the root's frame is still that of the record: the fit changes the root's scale
  // and not the distances between the pieces.
  EXPECT_NEAR(maxX - minX, w, 1e-4f);
}

// The cases cover both sides of the minimum. The wide box is 32 by 11, so 16 / 32 = 0.5 wins over
// 22 / 11 = 2, while ExactPlayArea gives 1 both ways.
INSTANTIATE_TEST_SUITE_P(Extents, Fit,
                         ::testing::Values(FitCase{"Square20", -10, 10, -10, 10},  // 16/20 < 22/20
                                           FitCase{"ExactPlayArea", -8, 8, -11, 11},
                                           FitCase{"TallAndOffCentre", 2, 10, 3, 47},
                                           FitCase{"Wide", -16, 16, 0, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Construction, PlayAreaIsSixteenByTwentyTwo) {
  // The square case above relies on it: 16/20 = 0.8 wins over 22/20.
  auto built = Build(FixtureJson("frame"));
  game::GameManager& gm = built->gm();
  // Fit reads these same markers and would follow a change in them without failing, so the actual
  // numbers are fixed here.
  EXPECT_FLOAT_EQ(std::fabs(gm.topLeft->position().x - gm.bottomRight->position().x), 16);
  EXPECT_FLOAT_EQ(std::fabs(gm.topLeft->position().y - gm.bottomRight->position().y), 22);
}

// ------------------------------------------------------------ robustness

TEST_F(Construction, LevelWithOnlyItsFrameFinishes) {
  auto built = Build(FixtureJson("frame"));
  // Construction must reach its end when there are no balls, pins, spikes or bombs to wait for.
  EXPECT_TRUE(built->grid().levelReady);
  EXPECT_EQ(built->grid().TotalBalls, 0);
  EXPECT_TRUE(built->Balls().empty());
  EXPECT_EQ(built->grid().spikeParent->childCount(), 0);
  EXPECT_EQ(built->grid().bombsParent->childCount(), 0);
  // The basket is part of the frame record, so this parent is the one that is not empty.
  EXPECT_EQ(built->grid().basketParent->childCount(), 1);
  // The loading cover and the blockers are down: the level can be played.
  EXPECT_FALSE(built->screen()->levelLoadingScreen->activeSelf());
  EXPECT_FALSE(built->gm().worldNoClickPanel->activeSelf());
  EXPECT_FALSE(built->gm().noClickPanel->activeSelf());
}

// The parameter is the number of frames a template load takes. The expected counts are the same
// for each value, so a late load may neither lose a piece nor add one twice.
class Latency : public Construction, public ::testing::WithParamInterface<int> {};

TEST_P(Latency, SlowTemplateLoadsBuildTheSameLevel) {
  json level = FixtureJson("bomb_spikes");
  // A ball of radius 2, which counts ten in the total below.
  level["Balls"].push_back(Ball(-2, 6, 2));
  assets.BasicJson(1, level);
  LevelOptions options;
  options.loadLatencyFrames = GetParam();
  PlayLevel built(assets, options);
  ASSERT_TRUE(built.Build(3));
  game::GridManager& grid = built.grid();
  EXPECT_EQ(Styled(grid.borderParent.get(), engine::ShapeStyle::Joint).size(), 6u);
  EXPECT_EQ(Styled(grid.borderParent.get(), engine::ShapeStyle::Wall).size(), 3u);
  EXPECT_EQ(grid.spikeParent->childCount(), 1);
  EXPECT_EQ(grid.bombsParent->childCount(), 1);
  EXPECT_EQ(grid.basketParent->childCount(), 1);
  EXPECT_EQ(built.Balls().size(), 2u);
  // Ten for the big ball added above and one for the fixture's own ball.
  EXPECT_EQ(grid.TotalBalls, 11);
  // Every piece was placed before the fit: the root's scale applies to all alike.
  EXPECT_NEAR(RootLocal(built, grid.spikeParent->children()[0]).x, -5, 1e-4f);
}

// Loads that are ready at once, one frame later and several frames later.
INSTANTIATE_TEST_SUITE_P(Frames, Latency, ::testing::Values(0, 1, 6));

enum class Piece { Spike, WallPiece, Basket, Bomb };

// The parameter names the piece whose template cannot be found; the others keep theirs.
class MissingTemplate : public Construction, public ::testing::WithParamInterface<Piece> {};

TEST_P(MissingTemplate, ConstructionFinishesWithoutThePiece) {
  json level = FixtureJson("frame");
  // Together with the spike and the bomb below, this gives each of the four kinds at least one
  // piece in the record, so a missing template is really asked for.
  level["Border"].push_back(Line(2, {Pt(-6, -4), Pt(-2, -4)}));
  level["Spikes"] = {{{"Position", Pt(3, -4)}, {"Bounds", Pt(1, 0.5f, 1)}}};
  level["Bombs"] = {{{"Position", Pt(-4, -3)}, {"Radius", 1}}};
  assets.BasicJson(1, level);
  // Opened before the level is made, so that no message about the template is lost.
  LogCapture log;
  // Made here but built only further down. The template references have to be replaced in between,
  // because Build loads from them.
  PlayLevel built(assets);
  game::GridManager& grid = built.grid();
  const engine::AssetReference missing{"Level/NoSuchTemplate"};
  Node* parent = nullptr;
  switch (GetParam()) {
    case Piece::Spike: grid.spike = missing, parent = grid.spikeParent.get(); break;
    case Piece::WallPiece: grid.border2 = missing, parent = grid.borderParent.get(); break;
    case Piece::Basket: grid.basketObj = missing, parent = grid.basketParent.get(); break;
    case Piece::Bomb: grid.bombObj = missing, parent = grid.bombsParent.get(); break;
  }
  ASSERT_TRUE(built.Build());
  // At least one message rather than exactly one, since a record may need the same template
  // several times, as the border does.
  EXPECT_GE(log.Count("Level/NoSuchTemplate"), 1);
  // The joints share borderParent with the wall pieces, so its child count is never zero here and
  // the pieces are told apart by style.
  if (GetParam() == Piece::WallPiece)
    EXPECT_TRUE(Styled(parent, engine::ShapeStyle::Wall).empty());
  else
    EXPECT_EQ(parent->childCount(), 0);
  // The other pieces are there.
  EXPECT_FALSE(Styled(grid.borderParent.get(), engine::ShapeStyle::Joint).empty());
  built.Run(1);  // and the level plays on
}

INSTANTIATE_TEST_SUITE_P(Pieces, MissingTemplate,
                         ::testing::Values(Piece::Spike, Piece::WallPiece, Piece::Basket, Piece::Bomb));

}  // namespace
