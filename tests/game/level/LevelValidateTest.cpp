#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "LevelTestSupport.h"
#include "game/level/LevelParser.h"

namespace game {
namespace {

// A level that is valid on its own; cases add one member to it.
constexpr const char* kBorder = R"("Border": [{"Points": [{"x": -1}, {"x": 1}]}])";

std::string Validate(const std::string& text) {
  const LevelParseResult parsed = ParseLevel(text, "validate");
  EXPECT_TRUE(parsed.ok) << text << "\n" << parsed.error;
  EXPECT_TRUE(parsed.warnings.empty()) << text;
  return ValidateLevel(parsed.data);
}

TEST(LevelValidate, StructureRules) {
  struct Case {
    std::string text;
    std::string reason;  // "" when valid
  };
  const std::string b = kBorder;
  const Case cases[] = {
      {"{" + b + "}", ""},
      {R"({"Border": [{"Points": [{}]}]})", ""},
      // Border points count over all outlines together.
      {R"({"Border": [{"Points": []}, {"Points": [{"y": 1}]}]})", ""},
      {"{}", "no border points"},
      {R"({"Border": []})", "no border points"},
      {R"({"Border": [{"Points": []}, {"Id": 3}]})", "no border points"},
      // Border outranks the pins: it is reported first.
      {R"({"Sticks": [{"Points": [{}]}]})", "no border points"},
      {"{" + b + R"(, "Sticks": [{"Points": [{}, {"x": 1}]}, {"Points": [{}, {}]}]})", ""},
      {"{" + b + R"(, "Sticks": [{"Points": [{}, {}]}, {"Points": [{"x": 1}]}]})",
       "Sticks[1] has 1 points; a pin needs exactly 2"},
      {"{" + b + R"(, "Sticks": [{"Points": [{}, {}, {}]}]})", "Sticks[0] has 3 points; a pin needs exactly 2"},
      {"{" + b + R"(, "Sticks": [{"Id": 4}]})", "Sticks[0] has 0 points; a pin needs exactly 2"},
      // Only pins need two points; rotators and hint steps may hold any number.
      {"{" + b + R"(, "Rotators": [{"Points": [{}]}], "TutorialData": [{"Points": [{}, {}, {}]}]})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Validate(c.text), c.reason);
  }
}

// 1e39 is valid JSON but overflows a float; every float member is checked,
// also the ones the game holds but does not use.
TEST(LevelValidate, EveryFloatMustBeFinite) {
  struct Case {
    const char* member;  // added beside the border
    const char* path;
  };
  const Case cases[] = {
      {R"("Basket": {"y": 1e39})", "Basket.y"},
      {R"("Bounds": {"x": -1e39})", "Bounds.x"},
      {R"("Sticks": [{"Points": [{}, {"z": 1e39}]}])", "Sticks[0].Points[1].z"},
      {R"("Balls": [{}, {"Position": {"x": 1e39}}])", "Balls[1].Position.x"},
      {R"("Balls": [{"Radius": 1e39}])", "Balls[0].Radius"},
      {R"("Balls": [{"Color": {"a": 1e39}}])", "Balls[0].Color.a"},
      {R"("Bombs": [{"Radius": -1e300}])", "Bombs[0].Radius"},
      {R"("Bombs": [{"Position": {"y": 1e39}}])", "Bombs[0].Position.y"},
      {R"("Rotators": [{"Points": [{"x": 1e39}]}])", "Rotators[0].Points[0].x"},
      {R"("Spikes": [{"Position": {"z": 1e39}}])", "Spikes[0].Position.z"},
      {R"("Spikes": [{"Bounds": {"x": 1e39}}])", "Spikes[0].Bounds.x"},
      {R"("Finish": {"Position": {"x": 1e39}})", "Finish.Position.x"},
      {R"("Finish": {"Bounds": {"y": 1e39}})", "Finish.Bounds.y"},
      {R"("Finish": {"Color": {"r": 1e39}})", "Finish.Color.r"},
      {R"("TutorialData": [{"Points": [{"y": 1e39}]}])", "TutorialData[0].Points[0].y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(Validate(std::string("{") + kBorder + ", " + c.member + "}"), std::string(c.path) + " is not a finite number");
  }
  EXPECT_EQ(Validate(R"({"Border": [{"Points": [{"x": 1e39}]}]})"), "Border[0].Points[0].x is not a finite number");
}

// Doubles round to the nearest float as in an IEEE conversion: just above
// FLT_MAX still reads as FLT_MAX, half an ulp above it overflows.
TEST(LevelValidate, FloatRangeEdges) {
  struct Case {
    const char* number;
    bool finite;
  };
  const Case cases[] = {
      {"3.4028234e38", true},
      {"3.4028235e38", true},  // the shortest text of FLT_MAX, a little above it as a double
      {"340282356779733623858607532500980858880", true},   // the double just below 2^128 - 2^103
      {"340282356779733661637539395458142568448", false},  // 2^128 - 2^103
      {"3.5e38", false},
      {"-3.4028235e38", true},
      {"-3.5e38", false},
      {"1e-50", true},  // underflow to zero is finite
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string text = std::string("{") + kBorder + R"(, "Basket": {"x": )" + c.number + "}}";
    EXPECT_EQ(Validate(text), c.finite ? "" : "Basket.x is not a finite number");
  }
}

// Records built in code can carry NaN, which JSON never can.
TEST(LevelValidate, NanInBuiltRecordIsRejected) {
  ReadData data;
  data.Border.push_back(point{.Points = {LVec3{}}});
  data.Balls.push_back(BallData{.Radius = std::numeric_limits<float>::quiet_NaN()});
  EXPECT_EQ(ValidateLevel(data), "Balls[0].Radius is not a finite number");
}

// n copies of item, comma separated.
std::string Repeat(const std::string& item, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out;
}

// The border and one more member.
std::string Beside(const std::string& member) { return "{" + std::string(kBorder) + ", " + member + "}"; }

// Each list at its limit passes; one more is refused, naming the list.
TEST(LevelValidate, PieceCountsAreBounded) {
  const struct {
    std::string (*text)(std::size_t n);
    std::size_t limit;
    std::string reason;  // for limit + 1
  } cases[] = {
      {[](std::size_t n) { return R"({"Border": [{"Points": [)" + Repeat("{}", n) + "]}]}"; },
       LevelLimits::kBorderPoints, "1025 border points (at most 1024)"},
      {[](std::size_t n) { return Beside(R"("Sticks": [)" + Repeat(R"({"Points": [{}, {"x": 1}]})", n) + "]"); },
       LevelLimits::kPins, "65 pins (at most 64)"},
      {[](std::size_t n) { return Beside(R"("Balls": [)" + Repeat(R"({"Radius": 0.5})", n) + "]"); },
       LevelLimits::kBalls, "257 balls (at most 256)"},
      {[](std::size_t n) { return Beside(R"("Bombs": [)" + Repeat("{}", n) + "]"); },
       LevelLimits::kBombs, "65 bombs (at most 64)"},
      {[](std::size_t n) { return Beside(R"("Spikes": [)" + Repeat("{}", n) + "]"); },
       LevelLimits::kSpikes, "65 spike blocks (at most 64)"},
      {[](std::size_t n) { return Beside(R"("Rotators": [)" + Repeat("{}", n) + "]"); },
       LevelLimits::kRotators, "65 rotators (at most 64)"},
      {[](std::size_t n) { return Beside(R"("TutorialData": [)" + Repeat("{}", n) + "]"); },
       LevelLimits::kHintSteps, "65 hint steps (at most 64)"},
      {[](std::size_t n) { return Beside(R"("TutorialData": [{"Points": [)" + Repeat("{}", n) + "]}]"); },
       LevelLimits::kPointsPerList, "TutorialData[0] has 65 points (at most 64)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(Validate(c.text(c.limit)), "");
    EXPECT_EQ(Validate(c.text(c.limit + 1)), c.reason);
  }
}

TEST(LevelValidate, TextLongerThanTheLimitIsNotParsed) {
  std::string text = std::string("{").append(kBorder).append(", \"Pad\": \"");
  text.append(LevelLimits::kTextBytes - text.size() - 2, 'x').append("\"}");
  ASSERT_EQ(text.size(), LevelLimits::kTextBytes);
  EXPECT_TRUE(ParseLevel(text, "big").ok);
  text.insert(text.size() - 2, 1, 'x');  // (size, char): the const char* form raises a false -Wrestrict in g++ 12
  const LevelParseResult r = ParseLevel(text, "big");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("over the limit"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace game
