/*
 * Pins down how level text becomes a ReadData record and what is reported on the way. There are
 * three outcomes: good text gives data without warnings; a member of the wrong kind reads as its
 * default with one warning, and the rest is kept; broken JSON or a root that is no object fails
 * and leaves default data. Many tests parse a second, plain text through ParseOk and compare the
 * whole records, so the expected value comes from the same parser, while the fixture test checks
 * it against literal values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "LevelTestSupport.h"
#include "game/level/LevelParser.h"

namespace game {
namespace {

using level_test::LogCapture;

// Names the level in each warning, so the expected messages are built from it.
constexpr std::string_view kSource = "Level_Data/GeneratedLevel_3";

// Demands success and no warnings, so each test that uses it also proves its text is accepted
// silently. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value.
ReadData ParseOk(std::string_view text) {
  LevelParseResult result = ParseLevel(text, kSource);
  EXPECT_TRUE(result.ok) << text << "\n" << result.error;
  EXPECT_TRUE(result.warnings.empty()) << text << "\nfirst: " << (result.warnings.empty() ? "" : result.warnings[0]);
  return result.data;
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(DROVIX_LEVEL_FIXTURES) + "/" + name);
  // If the file cannot be opened the text stays empty, which then also fails to parse in ParseOk.
  EXPECT_TRUE(in) << name;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

TEST(LevelParse, EmptyObjectGivesDefaults) {
  // Created before the parse, so that it catches whatever the parser logs.
  LogCapture log;
  const LevelParseResult result = ParseLevel("{}", kSource);
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.error.empty());
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_TRUE(log.lines.empty());
  const ReadData& d = result.data;
  EXPECT_TRUE(d.Border.empty());
  EXPECT_TRUE(d.Sticks.empty());
  EXPECT_TRUE(d.Balls.empty());
  EXPECT_TRUE(d.Bombs.empty());
  EXPECT_TRUE(d.Rotators.empty());
  EXPECT_TRUE(d.Spikes.empty());
  EXPECT_TRUE(d.TutorialData.empty());
  EXPECT_EQ(d.Basket.x, 0.0f);
  EXPECT_EQ(d.Basket.y, 0.0f);
  EXPECT_EQ(d.ChallengeOption.ChallengeType, 0);
  EXPECT_EQ(d.ChallengeOption.Value, 0);
  EXPECT_FALSE(d.isLongLevel);
  EXPECT_EQ(d.Finish, FinishData{});
  EXPECT_EQ(d.Bounds, LVec2{});
}

// Every member, including those the game holds but does not use yet.
TEST(LevelParse, FullFixtureFillsEveryField) {
  const ReadData d = ParseOk(ReadFixture("full_level.json"));

  ASSERT_EQ(d.Border.size(), 2u);
  // The lists are compared whole, so a missing, extra or reordered point fails as well.
  EXPECT_EQ(d.Border[0].Points, (std::vector<LVec3>{{-5, 9, 0}, {-5, -9, 0}, {5, -9, 0}}));
  EXPECT_EQ(d.Border[1].Points, (std::vector<LVec3>{{1.5f, 2.25f, 0}}));
  EXPECT_EQ(d.Border[1].Id, 1);

  ASSERT_EQ(d.Sticks.size(), 2u);
  // The ids 7 and 2 differ from the positions 0 and 1, so an id filled from the index would be
  // noticed.
  EXPECT_EQ(d.Sticks[0], (point{{{-3, 1, 0}, {3, 1, 0}}, 7}));
  EXPECT_EQ(d.Sticks[1], (point{{{0, 4, 0}, {0, -2, 0}}, 2}));

  ASSERT_EQ(d.Balls.size(), 2u);
  EXPECT_EQ(d.Balls[0], (BallData{{0.5f, 6, 0}, 0.35f, {1, 0.5f, 0.25f, 1}, true}));
  EXPECT_EQ(d.Balls[1], (BallData{{-0.5f, 6, 0}, 0.35f, {0.1f, 0.2f, 0.3f, 0.4f}, false}));

  EXPECT_EQ(d.Bombs, (std::vector<BombData>{{{2, 3, -1}, 0.5f}}));
  EXPECT_EQ(d.Rotators, (std::vector<point>{{{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 4}}));
  EXPECT_EQ(d.Spikes, (std::vector<Spike>{{{1, -8, 0}, {2, 0.5f, 1}}}));
  EXPECT_EQ(d.Finish, (FinishData{{0, -8.5f, 0}, {3, 1, 1}, {0, 1, 0, 0.75f}}));
  EXPECT_EQ(d.Basket, (LVec2{0.25f, -7.5f}));
  EXPECT_EQ(d.TutorialData, (std::vector<point>{{{{-3, 1, 0}}, 2}, {{{0, 4, 0}}, 7}}));
  EXPECT_EQ(d.ChallengeOption, (ChallengeData{2, 15}));
  EXPECT_TRUE(d.isLongLevel);
  EXPECT_EQ(d.Bounds, (LVec2{10, 18}));
}

// The ids 9, 1, 5 and the points 4, -4 are in no sorted order, so sorting by id or by coordinate
// would show.
TEST(LevelParse, ListOrderIsKept) {
  const ReadData d = ParseOk(R"({"Sticks": [
      {"Id": 9, "Points": [{"x": 4}, {"x": -4}]},
      {"Id": 1, "Points": [{"x": -1}, {"x": 1}]},
      {"Id": 5, "Points": [{"y": 2}, {"y": 3}]}]})");
  ASSERT_EQ(d.Sticks.size(), 3u);
  EXPECT_EQ(d.Sticks[0].Id, 9);
  EXPECT_EQ(d.Sticks[1].Id, 1);
  EXPECT_EQ(d.Sticks[2].Id, 5);
  EXPECT_EQ(d.Sticks[0].Points[0].x, 4.0f);
  EXPECT_EQ(d.Sticks[0].Points[1].x, -4.0f);
  EXPECT_EQ(d.Sticks[2].Points[1].y, 3.0f);
}

TEST(LevelParse, AbsentVectorAndColourMembersReadZero) {
  const ReadData d = ParseOk(R"({"Basket": {"y": 2}, "Border": [{"Points": [{"z": 1}]}],
      "Finish": {"Color": {"g": 0.5}}})");
  EXPECT_EQ(d.Basket, (LVec2{0, 2}));
  EXPECT_EQ(d.Border[0].Points[0], (LVec3{0, 0, 1}));
  // An absent alpha reads as 0 as well, so a colour given without "a" is fully transparent and not
  // opaque.
  EXPECT_EQ(d.Finish.Color, (ColorData{0, 0.5f, 0, 0}));
}

// The JSON library keeps unsigned, signed and fractional numbers as different kinds, and a float
// member must accept all of them. The two long values are the largest unsigned and the lowest
// signed 64-bit integers; each is rounded to the nearest float.
TEST(LevelParse, NumbersOfEitherJsonKindFillFloats) {
  const ReadData d = ParseOk(R"({"Basket": {"x": 3, "y": -2.5e1},
      "Balls": [{"Radius": 18446744073709551615, "Position": {"x": -9223372036854775808}}]})");
  EXPECT_EQ(d.Basket, (LVec2{3, -25}));
  EXPECT_EQ(d.Balls[0].Radius, 18446744073709551615.0f);
  EXPECT_EQ(d.Balls[0].Position.x, -9223372036854775808.0f);
}

TEST(LevelParse, WholeFloatsFillIntegers) {
  const ReadData d = ParseOk(R"({"ChallengeOption": {"ChallengeType": 3.0, "Value": -2147483648},
      "Border": [{"Id": 2147483647}, {"Id": 1e2}]})");
  EXPECT_EQ(d.ChallengeOption, (ChallengeData{3, -2147483648}));
  EXPECT_EQ(d.Border[0].Id, 2147483647);
  EXPECT_EQ(d.Border[1].Id, 100);
}

// Each pair must read the same: the second spells member names in other cases.
TEST(LevelParse, MemberNamesMatchIgnoringCase) {
  struct Case {
    const char* exact;
    const char* folded;
  };
  const Case cases[] = {
      {R"({"Border": [{"Points": [{"x": 1, "y": 2, "z": 3}], "Id": 4}]})",
       R"({"border": [{"points": [{"X": 1, "Y": 2, "z": 3}], "ID": 4}]})"},
      {R"({"Sticks": [{"Points": [{"x": 1}, {"x": 2}]}]})", R"({"STICKS": [{"POINTS": [{"X": 1}, {"X": 2}]}]})"},
      {R"({"Balls": [{"Position": {"x": 1}, "Radius": 2, "Color": {"r": 0.5, "a": 1}, "Enabled": true}]})",
       R"({"balls": [{"posItion": {"x": 1}, "RADIUS": 2, "color": {"R": 0.5, "A": 1}, "enabled": true}]})"},
      {R"({"Finish": {"Bounds": {"z": 2}}, "Basket": {"x": 1}})", R"({"fInIsH": {"bounds": {"Z": 2}}, "basket": {"X": 1}})"},
      {R"({"ChallengeOption": {"ChallengeType": 1, "Value": 9}, "isLongLevel": true})",
       R"({"challengeoption": {"challengetype": 1, "VALUE": 9}, "IsLongLevel": true})"},
      {R"({"TutorialData": [{"Id": 3}], "Bounds": {"y": 4}, "Rotators": [{"Id": 1}]})",
       R"({"tutorialdata": [{"id": 3}], "BOUNDS": {"Y": 4}, "rotators": [{"iD": 1}]})"},
      {R"({"Bombs": [{"Radius": 1}], "Spikes": [{"Bounds": {"x": 1}}]})",
       R"({"BOMBS": [{"radius": 1}], "spikes": [{"BOUNDS": {"X": 1}}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folded);
    const ReadData exact = ParseOk(c.exact);
    // Two empty records would be equal too, so the exact text must first be shown to fill
    // something.
    EXPECT_NE(exact, ReadData{}) << "case reads nothing, so it proves nothing";
    EXPECT_EQ(ParseOk(c.folded), exact);
  }
}

// When one object holds several spellings of a name, the exact one counts wherever it stands.
// Radius 2 beats both the "radius" and the "RADIUS" that follow it, and "x" 1 beats the "X" 5
// before it.
TEST(LevelParse, ExactSpellingWinsInEitherOrder) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"border": [{"Id": 1}], "Border": [{"Id": 2}]})", R"({"Border": [{"Id": 2}]})"},
      {R"({"Border": [{"Id": 2}], "border": [{"Id": 1}]})", R"({"Border": [{"Id": 2}]})"},
      {R"({"Balls": [{"Radius": 2, "radius": 1, "RADIUS": 3}]})", R"({"Balls": [{"Radius": 2}]})"},
      {R"({"Basket": {"X": 5, "x": 1}})", R"({"Basket": {"x": 1}})"},
      // The exact object replaces the folded one whole; nothing merges.
      {R"({"finish": {"Position": {"x": 1}}, "Finish": {"Color": {"r": 1}}})", R"({"Finish": {"Color": {"r": 1}}})"},
      // A folded duplicate after the exact one is not read at all.
      {R"({"Sticks": [{"Id": 1}], "sticks": 5})", R"({"Sticks": [{"Id": 1}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // ParseOk also demands no warnings. That is what proves the "sticks": 5 after the exact list
    // is skipped unread, as a number in place of a list would otherwise warn.
    EXPECT_EQ(ParseOk(c.text), ParseOk(c.expected));
  }
}

// The last of several exact members wins and starts from defaults. The second Finish loses the
// Position of the first, and the second Border leaves one item with id 3, not three items.
TEST(LevelParse, RepeatedExactMemberReplaces) {
  EXPECT_EQ(ParseOk(R"({"Finish": {"Position": {"x": 1}}, "Finish": {"Color": {"r": 1}}})"),
            ParseOk(R"({"Finish": {"Color": {"r": 1}}})"));
  EXPECT_EQ(ParseOk(R"({"Border": [{"Id": 1}, {"Id": 2}], "Border": [{"Id": 3}]})"),
            ParseOk(R"({"Border": [{"Id": 3}]})"));
}

// Unknown names are skipped at each depth, with whatever they hold. A known name counts only where
// it belongs: "Sticks" inside a ball or "Border" inside the tags adds nothing, and "z" is unknown
// to the two-part Basket. Even a null such as "Mass" gives no warning.
TEST(LevelParse, UnknownMembersAreIgnored) {
  LogCapture log;
  const ReadData withExtras = ParseOk(R"({
      "Version": 3, "Author": {"name": "x", "tags": [1, [2, {"Border": []}]]},
      "Border": [{"Points": [{"x": 1, "w": 9}], "Color": "red", "Id": 2}],
      "Balls": [{"Radius": 1, "Mass": null, "Sticks": [{"Id": 5}]}],
      "Basket": {"x": 1, "y": 2, "z": 3}})");
  EXPECT_EQ(withExtras, ParseOk(R"({"Border": [{"Points": [{"x": 1}], "Id": 2}], "Balls": [{"Radius": 1}],
      "Basket": {"x": 1, "y": 2}})"));
  EXPECT_TRUE(log.lines.empty());
}

// Hostile nesting in an ignored member must not exhaust the stack.
TEST(LevelParse, DeeplyNestedUnknownMemberIsSkipped) {
  // A reader that called itself once per bracket would need 100000 stack frames here.
  const int depth = 100000;
  std::string text = R"({"Deep": )";
  text.append(depth, '[');
  text.append(depth, ']');
  text += R"(, "Basket": {"x": 7}})";
  // The Basket follows the nested member, so reading it shows that the parser found its way back
  // to the top level.
  EXPECT_EQ(ParseOk(text).Basket.x, 7.0f);
}

// Each case: a member that is null or of the wrong kind, the same text with
// that member reading as its default, and the one warning it must give.
TEST(LevelParse, WrongTypeReadsDefaultWithOneWarning) {
  struct Case {
    const char* text;
    const char* equivalent;
    const char* warning;
  };
  // Paths count from 0, so the third ball is Balls[2]. A wrong item in a list stays as a default
  // item, which keeps the later ones in place: in Border [[1, 2], {"Id": 4}] the id 4 remains at
  // index 1. A list that is itself wrong becomes empty. For integers, 2147483648 and -2147483649
  // are one step outside the 32-bit range, and 3e10 is whole but too large; all read as 0 and are
  // not cut down to fit.
  const Case cases[] = {
      {R"({"Balls": [{}, {}, {"Radius": "big", "Enabled": true}]})",
       R"({"Balls": [{}, {}, {"Enabled": true}]})", "Balls[2].Radius is a string; using 0"},
      {R"({"Basket": null, "isLongLevel": true})", R"({"isLongLevel": true})", "Basket is null; using defaults"},
      {R"({"Border": {"Points": []}})", R"({})", "Border is an object; using an empty list"},
      {R"({"Finish": [1, 2], "Basket": {"x": 1}})", R"({"Basket": {"x": 1}})", "Finish is an array; using defaults"},
      {R"({"isLongLevel": 1})", R"({})", "isLongLevel is a number; using false"},
      {R"({"isLongLevel": "true"})", R"({})", "isLongLevel is a string; using false"},
      {R"({"Balls": [{"Enabled": null, "Radius": 1}]})", R"({"Balls": [{"Radius": 1}]})",
       "Balls[0].Enabled is null; using false"},
      {R"({"Balls": [{"Color": {"r": true, "g": 1}}]})", R"({"Balls": [{"Color": {"g": 1}}]})",
       "Balls[0].Color.r is a boolean; using 0"},
      {R"({"Border": [{"Id": "3", "Points": [{}]}]})", R"({"Border": [{"Points": [{}]}]})",
       "Border[0].Id is a string; using 0"},
      {R"({"Border": [{"Points": [{"x": 1}]}, {"Points": {"x": 2}}]})", R"({"Border": [{"Points": [{"x": 1}]}, {}]})",
       "Border[1].Points is an object; using an empty list"},
      {R"({"Sticks": [{"Points": [{"x": 1}, 5]}]})", R"({"Sticks": [{"Points": [{"x": 1}, {}]}]})",
       "Sticks[0].Points[1] is a number; using defaults"},
      {R"({"Border": [[1, 2], {"Id": 4}]})", R"({"Border": [{}, {"Id": 4}]})", "Border[0] is an array; using defaults"},
      {R"({"TutorialData": [null]})", R"({"TutorialData": [{}]})", "TutorialData[0] is null; using defaults"},
      {R"({"ChallengeOption": {"Value": 2.5, "ChallengeType": 1}})", R"({"ChallengeOption": {"ChallengeType": 1}})",
       "ChallengeOption.Value is not a whole number (2.5); using 0"},
      {R"({"ChallengeOption": {"Value": 2147483648}})", R"({})",
       "ChallengeOption.Value is out of 32-bit range (2147483648); using 0"},
      {R"({"ChallengeOption": {"Value": -2147483649}})", R"({})",
       "ChallengeOption.Value is out of 32-bit range (-2147483649); using 0"},
      {R"({"ChallengeOption": {"Value": 18446744073709551615}})", R"({})",
       "ChallengeOption.Value is out of 32-bit range (18446744073709551615); using 0"},
      {R"({"Rotators": [{"Id": 3e10}]})", R"({"Rotators": [{}]})", "Rotators[0].Id is out of 32-bit range (3e10); using 0"},
      {R"({"ChallengeOption": {"ChallengeType": [1]}})", R"({})", "ChallengeOption.ChallengeType is an array; using 0"},
      // A wrong exact member still overrides an earlier folded spelling.
      {R"({"border": [{"Id": 1}], "Border": 5})", R"({})", "Border is a number; using an empty list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new capture for each row, so the count of one log line belongs to that row alone.
    LogCapture log;
    const LevelParseResult result = ParseLevel(c.text, kSource);
    ASSERT_TRUE(result.ok) << result.error;
    const std::string expected = std::string(kSource) + ": " + c.warning;
    // Comparing the whole list checks both the wording and that there is no second warning.
    EXPECT_EQ(result.warnings, std::vector<std::string>{expected});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, platform::LogLevel::Warning);
    EXPECT_EQ(log.lines[0].subsystem, "LEVEL");
    EXPECT_EQ(log.lines[0].message, expected);
    // Done after the log checks. The equivalent text must itself parse without warnings, so the
    // two records match only if the wrong member left nothing else behind.
    EXPECT_EQ(result.data, ParseOk(c.equivalent));
  }
}

// The four are Basket.x, Basket.y, Balls[0].Position and Balls[0].Radius. The object given as a
// radius counts once, however much it contains.
TEST(LevelParse, EachWrongMemberWarnsOnce) {
  LogCapture log;
  const LevelParseResult result = ParseLevel(
      R"({"Basket": {"x": "1", "y": null}, "Balls": [{"Position": 3, "Radius": {"deep": [1, 2, 3]}}]})", kSource);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.warnings.size(), 4u);
  EXPECT_EQ(log.lines.size(), 4u);
}

// These texts are all valid JSON, so the refusal comes from the check on the root and its message
// must say so. A level wrapped in an array is not unwrapped.
TEST(LevelParse, RootMustBeAnObject) {
  for (const char* text : {"[]", "[{\"Border\": []}]", "5", "\"level\"", "null", "true"}) {
    SCOPED_TRACE(text);
    const LevelParseResult result = ParseLevel(text, kSource);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("root"), std::string::npos) << result.error;
    EXPECT_EQ(result.data, ReadData{});
  }
}

// The cases are empty text, an unclosed object, a missing list item, a second root, a number too
// large for a double, single quotes and a trailing comma. "json.exception" is how the JSON library
// begins its messages, so finding it shows that the library's reason is passed on.
TEST(LevelParse, InvalidJsonFailsWithTheParsersReason) {
  for (const char* text : {"", "{", "{\"Border\": [}", "{} {}", "{\"Basket\": {\"x\": 1e400}}", "{'Border': []}",
                           "{\"Border\": [], }"}) {
    SCOPED_TRACE(text);
    LogCapture log;
    const LevelParseResult result = ParseLevel(text, kSource);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("json.exception"), std::string::npos) << result.error;
    // Whatever was read before the error must be thrown away, so a caller never gets half a level.
    EXPECT_EQ(result.data, ReadData{});
    // The parser returns a failure without logging it; reporting is left to the caller.
    EXPECT_TRUE(log.lines.empty());
  }
}

// A broken file is reported once by its loader, not also member by member.
TEST(LevelParse, FailedParseKeepsNoWarnings) {
  LogCapture log;
  // Basket null would give a warning on its own, but the text breaks off later. Warnings therefore
  // have to be held back until the whole text has parsed.
  const LevelParseResult result = ParseLevel(R"({"Basket": null, "Border": [)", kSource);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace game
