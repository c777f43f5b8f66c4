// Levels compared piece by piece: a design moved, mirrored or recoloured is
// the same design; a moved pin or an added bomb makes another.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/level/LevelPieces.h"

namespace {

namespace pc = game::pieces;
using game::ReadData;

// A frame with a funnel, a bin closed by two pins, balls of two sizes, a bomb, a spike block and the basket.
ReadData Design() {
  // The variants below pick pieces by index (Border[0] is the frame, Sticks[1] the slanted pin,
  // Balls[0] a small ball), so the order of these pushes matters. The design is deliberately
  // lopsided, with bin and small balls on the left: a symmetric one would equal its mirror image
  // and leave the mirrored flag undecided.
  ReadData d;
  d.Border.push_back({{{-7.5f, -11, 0}, {-7.5f, 10, 0}, {7.5f, 10, 0}, {7.5f, -11, 0}}, 0});
  d.Border.push_back({{{-7.5f, -3, 0}, {-1.75f, -6, 0}, {-1.75f, -7, 0}}, 1});
  d.Border.push_back({{{7.5f, -3, 0}, {1.75f, -6, 0}, {1.75f, -7, 0}}, 2});
  d.Border.push_back({{{-5, 8, 0}, {-5, 2, 0}}, 3});
  d.Border.push_back({{{-1, 8, 0}, {-1, 2, 0}}, 4});
  // Runs under both bin walls, at x -5 and -1, and so closes the bin from below.
  d.Sticks.push_back({{{-5, 2, 0}, {0.2f, 2, 0}}, 1});
  d.Sticks.push_back({{{3, 0, 0}, {6.5f, -1.5f, 0}}, 2});
  for (float x : {-4.2f, -3.2f, -2.2f}) d.Balls.push_back({{x, 2.9f, 0}, 0.45f, {1, 0, 0, 1}, true});
  d.Balls.push_back({{-3.7f, 3.8f, 0}, 0.45f, {0.5f, 0.5f, 0.5f, 1}, false});
  // Radius 2 against 0.45 for the others: the second size of ball.
  d.Balls.push_back({{4, 4, 0}, 2, {0, 1, 0, 1}, true});
  d.Bombs.push_back({{5.5f, -1, 0}, 1});
  d.Spikes.push_back({{-5.5f, -8, 0}, {1, 0.5f, 0}});
  d.Basket = {0, -8.5f};
  d.Finish.Position = {0, -8.5f, 0};
  return d;
}

// Takes the level by value, so the caller's copy stays as it was. Every kind of piece in Design()
// has to move, or no single shift would bring the two levels together again.
ReadData Moved(ReadData d, float dx, float dy) {
  auto move = [&](game::LVec3& p) {
    p.x += dx;
    p.y += dy;
  };
  for (auto& line : d.Border)
    for (auto& p : line.Points) move(p);
  for (auto& s : d.Sticks)
    for (auto& p : s.Points) move(p);
  for (auto& b : d.Balls) move(b.Position);
  for (auto& b : d.Bombs) move(b.Position);
  for (auto& s : d.Spikes) move(s.Position);
  d.Basket.x += dx;
  d.Basket.y += dy;
  move(d.Finish.Position);
  return d;
}

// Flips about x = 0 and keeps the order of the points. The first pin, from -5 to 0.2, now runs
// from 5 to -0.2, so a match must not depend on which end comes first.
ReadData Mirrored(ReadData d) {
  for (auto& line : d.Border)
    for (auto& p : line.Points) p.x = -p.x;
  for (auto& s : d.Sticks)
    for (auto& p : s.Points) p.x = -p.x;
  for (auto& b : d.Balls) b.Position.x = -b.Position.x;
  for (auto& b : d.Bombs) b.Position.x = -b.Position.x;
  for (auto& s : d.Spikes) s.Position.x = -s.Position.x;
  d.Basket.x = -d.Basket.x;
  d.Finish.Position.x = -d.Finish.Position.x;
  return d;
}

ReadData Recoloured(ReadData d) {
  for (auto& b : d.Balls) b.Color = {0, 0, 1, 1};
  return d;
}

ReadData FrameDrawnWithMorePoints(ReadData d) {
  auto& frame = d.Border[0].Points;  // the top wall split in three: the outline is the same
  // Goes in before the third point, between the corners (-7.5, 10) and (7.5, 10). Both new points
  // have y 10 and run left to right, so the line does not bend.
  frame.insert(frame.begin() + 2, {{-2.5f, 10, 0}, {2.5f, 10, 0}});
  return d;
}

ReadData PinMoved(ReadData d) {
  // Both ends drop by 2, which is twice the tolerance the tests use.
  for (auto& p : d.Sticks[1].Points) p.y -= 2;
  return d;
}

ReadData BombAdded(ReadData d) {
  // Here the other level has one piece too many, not one out of place.
  d.Bombs.push_back({{-3, -1, 0}, 1});
  return d;
}

ReadData BallGrown(ReadData d) {  // a small ball made big where it lay: another kind of piece
  // The centre stays put, so distance alone would still call it a match; only the size tells the
  // two apart.
  d.Balls[0].Radius = 2;
  return d;
}

struct Case {
  const char* what;
  ReadData other;
  bool same;                          // every piece within the tolerance of a partner
  // Left empty where the test makes no claim about the mirror; the same goes for shift.
  std::optional<bool> mirrored = {};  // the mirror the comparison must find
  std::optional<game::LVec2> shift = {};
};

TEST(LevelPieces, SameDesignsMatchEveryPieceAndOthersDoNot) {
  const ReadData base = Design();
  // In the mirrored and moved row the mirror comes first, so the expected shift is the move
  // itself. Moving first would turn its x from -0.4 into 0.4.
  const Case cases[] = {
      {"itself", base, true, false, game::LVec2{0, 0}},
      {"moved a few tenths", Moved(base, 0.3f, -0.65f), true, false, game::LVec2{0.3f, -0.65f}},
      {"moved further than the tolerance as a whole", Moved(base, 2.5f, 1.5f), true, false, game::LVec2{2.5f, 1.5f}},
      {"mirrored", Mirrored(base), true, true, game::LVec2{0, 0}},
      {"mirrored and moved", Moved(Mirrored(base), -0.4f, 0.2f), true, true, game::LVec2{-0.4f, 0.2f}},
      {"recoloured", Recoloured(base), true},
      {"its frame drawn with more points", FrameDrawnWithMorePoints(base), true},
      {"one pin moved 2 units", PinMoved(base), false},
      {"a bomb added", BombAdded(base), false},
      {"a small ball made big", BallGrown(base), false},
  };
  // Applies to what is left once the whole level's shift is taken out. That is why a move by (2.5,
  // 1.5) still matches while one pin moved by 2 does not.
  constexpr float kTolerance = 1;
  for (const Case& c : cases) {
    const pc::Match m = pc::Compare(base, c.other, kTolerance);
    if (c.same) {
      EXPECT_FLOAT_EQ(m.share, 1) << c.what;
      EXPECT_LE(m.worst, 0.05f) << c.what;
    } else {
      EXPECT_LT(m.share, 1) << c.what;
      // Guards against a comparison that loses every partner because of one odd piece.
      EXPECT_GT(m.share, 0.8f) << c.what << ": most pieces still have their partner";
      EXPECT_GT(m.worst, kTolerance) << c.what;
    }
    if (c.mirrored) {
      EXPECT_EQ(m.mirrored, *c.mirrored) << c.what;
    }
    if (c.shift) {
      EXPECT_NEAR(m.shift.x, c.shift->x, 0.05f) << c.what;
      EXPECT_NEAR(m.shift.y, c.shift->y, 0.05f) << c.what;
    }
    // Only worst and share are compared in reverse, as the shift would point the other way.
    const pc::Match back = pc::Compare(c.other, base, kTolerance);
    EXPECT_NEAR(back.worst, m.worst, 0.05f) << c.what << ": the measure is symmetric";
    EXPECT_FLOAT_EQ(back.share, m.share) << c.what;
    // The bound may be loose but must not exceed the real worst distance, or ruling pairs out by
    // it could drop a true clone. The 1e-4 allows for rounding.
    EXPECT_LE(pc::FitLowerBound(pc::Describe(base), pc::Describe(c.other)), m.worst + 1e-4f) << c.what;
  }
}

TEST(LevelPieces, TheMovedPinIsWhatIsLeftOver) {
  // The other pieces still lie on their partners; only the pin's two ends are 2 units out.
  const pc::Match m = pc::Compare(Design(), PinMoved(Design()), 1);
  // The shift must stay at zero: one stray pin may not drag the whole fit towards itself, which
  // would spread its error over the pieces that do match.
  EXPECT_NEAR(m.shift.x, 0, 0.05f);
  EXPECT_NEAR(m.shift.y, 0, 0.05f);
  EXPECT_NEAR(m.worst, 2, 0.05f);
  const pc::Shape s = pc::Describe(Design());
  // share counts the pieces of both levels. If each had 20, the total would be 40, and the pin's
  // two ends in each level would leave 36 / 40 = 0.9.
  const int total = 2 * static_cast<int>(s.pieces.size());
  EXPECT_FLOAT_EQ(m.share, static_cast<float>(total - 4) / static_cast<float>(total)) << "two ends on either side";
}

TEST(LevelPieces, FindClonesNamesEveryPairWithinTheTolerance) {
  const ReadData base = Design();
  // Entries 0, 2 and 4 are one design, 1 and 3 are others. The pairs to find are therefore 0 ~ 2,
  // 0 ~ 4 and 2 ~ 4.
  const std::vector<pc::Shape> shapes = {pc::Describe(base), pc::Describe(PinMoved(base)),
                                         pc::Describe(Moved(base, 0.3f, -0.65f)), pc::Describe(BombAdded(base)),
                                         pc::Describe(Mirrored(base))};
  const pc::Report r = pc::FindClones(shapes, 1, 3);
  ASSERT_EQ(r.clones.size(), 3u);
  for (const auto& p : r.clones) {
    EXPECT_TRUE(p.a == 0 || p.a == 2 || p.a == 4) << p.a << " ~ " << p.b;
    EXPECT_TRUE(p.b == 2 || p.b == 4) << p.a << " ~ " << p.b;
    EXPECT_LT(p.a, p.b);
  }
  // Counts levels, not pairs; with three copies of one design both happen to be 3.
  EXPECT_EQ(r.levelsWithClone, 3);
  ASSERT_EQ(r.closest.size(), 3u);
  // The closest pairs come best first.
  EXPECT_LE(r.closest[0].match.worst, r.closest[1].match.worst);
  // Five shapes make 5 * 4 / 2 = 10 pairs, so fewer than 10 means at least one was skipped.
  EXPECT_LT(r.compared, 10u) << "the added bomb is ruled out without a comparison";
}

}  // namespace
