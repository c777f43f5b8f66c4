/*
 * Checks that FormatLevel writes text which ParseLevel reads back into an equal record, without
 * warnings, and how a float that JSON cannot express is written.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "LevelTestSupport.h"
#include "game/level/LevelParser.h"

namespace game {
namespace {

// The values differ from the defaults where a lost member would otherwise go unnoticed, and
// include the largest and smallest positive floats and the lowest int32_t, which expose lost
// digits or range. Initialisation is by position, so reordering record members changes what is set
// here.
ReadData SampleLevel() {
  ReadData d;
  d.Border = {{{{-5, 9, 0}, {-5, -9, 0}, {5.125f, -9, 0}}, 0}, {{{0.1f, 0.2f, 0.3f}}, 1}};
  d.Sticks = {{{{-3, 1, 0}, {3, 1, 0}}, 7}, {{{0, 4, 0}, {0, -2, 0}}, -2}};
  d.Balls = {{{0.5f, 6, 0}, 0.35f, {1, 0.5f, 0.25f, 1}, true}, {{}, 1e-7f, {}, false}};
  d.Bombs = {{{2, 3, -1}, 0.5f}};
  d.Rotators = {{{{1, 0, 0}}, 4}};
  d.Spikes = {{{1, -8, 0}, {2, 0.5f, 1}}};
  d.Finish = {{0, -8.5f, 0}, {3, 1, 1}, {0, 1, 0, 0.75f}};
  d.Basket = {0.25f, -7.5f};
  d.TutorialData = {{{{-3, 1, 0}}, 2}};
  d.ChallengeOption = {2, std::numeric_limits<int32_t>::min()};
  d.isLongLevel = true;
  d.Bounds = {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
  return d;
}

TEST(LevelFormat, ReadsBackEqual) {
  for (const ReadData& data : {ReadData{}, SampleLevel()}) {
    const std::string text = FormatLevel(data);
    SCOPED_TRACE(text);
    const LevelParseResult parsed = ParseLevel(text, "roundtrip");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.warnings.empty());
    EXPECT_EQ(parsed.data, data);
  }
}

// JSON has no infinity, so null stands in its place and the text stays parseable.
TEST(LevelFormat, NonFiniteBecomesNull) {
  ReadData data;
  data.Basket.x = std::numeric_limits<float>::infinity();
  const std::string text = FormatLevel(data);
  EXPECT_NE(text.find(R"("Basket":{"x":null,"y":0})"), std::string::npos) << text;
}

}  // namespace
}  // namespace game
