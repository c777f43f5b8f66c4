// The --ads script: what it accepts, what it refuses and why, and the order
// its outcomes come in.
#include <gmock/gmock.h>

#include "platform/ads/AdScript.h"

namespace {

using namespace platform::ads;
using ::testing::HasSubstr;

// A script that must be rejected. says is only a part of the expected message, so the wording
// around it may change freely.
struct Refused {
  const char* name;
  const char* json;
  const char* says;
};

class RefusedScript : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedScript, IsRefusedWithAMessageThatNamesTheFault) {
  std::string error;
  // On refusal FromJson returns an empty optional and puts the reason into the string passed by
  // pointer.
  EXPECT_FALSE(AdScript::FromJson(GetParam().json, &error).has_value());
  EXPECT_THAT(error, HasSubstr(GetParam().says));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedScript,
    ::testing::Values(Refused{"NotJson", "{oops", "parse error"}, Refused{"NotAnObject", "[1, 2]", "JSON object"},
                      Refused{"UnknownNetwork", R"({"tertiary": {}})", "unknown network 'tertiary'"},
                      Refused{"UnknownFormat", R"({"primary": {"video": ["fill"]}})", "unknown format 'primary.video'"},
                      Refused{"UnknownLoad", R"({"primary": {"rewarded": ["maybe"]}})", "unknown load outcome 'maybe'"},
                      Refused{"UnknownView", R"({"secondary": {"rewarded": [{"view": "half"}]}})",
                              "unknown view outcome 'half'"},
                      Refused{"UnknownFault", R"({"primary": {"rewarded": [{"fault": "sometimes"}]}})",
                              "unknown fault 'sometimes'"},
                      Refused{"UnknownField", R"({"primary": {"banner": [{"load": "fill", "colour": 1}]}})",
                              "unknown field 'colour'"},
                      Refused{"NegativeLatency", R"({"primary": {"banner": [{"latency": -1}]}})", "latency"},
                      Refused{"EmptyList", R"({"primary": {"banner": []}})", "non-empty list"},
                      Refused{"BadInit", R"({"secondary": {"init": "perhaps"}})", "\"ok\" or \"fail\""},
                      Refused{"BadOffline", R"({"offline": "yes"})", "true or false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdScript, ListsRunInOrderAndTheirLastEntryRepeats) {
  // The list mixes both forms of entry: a bare string gives just the load outcome, an object can
  // also set latency and view. The error pointer may be null when the reason is not wanted.
  auto s = AdScript::FromJson(
      R"({"primary": {"rewarded": ["no_fill", {"load": "fill", "latency": 2, "view": "skipped"}]}})", nullptr);
  ASSERT_TRUE(s);
  std::mt19937_64 rng(1);
  // Four calls meet a list of two entries: the first gets "no_fill", the second gets the object,
  // and the third and fourth get the object again.
  Outcome first = s->Next(Network::Primary, Format::Rewarded, rng);
  EXPECT_EQ(first.load, LoadOutcome::NoFill);
  for (int i = 0; i < 3; ++i) {
    Outcome o = s->Next(Network::Primary, Format::Rewarded, rng);
    EXPECT_EQ(o.load, LoadOutcome::Fill);
    EXPECT_EQ(o.latency, 2);
    EXPECT_EQ(o.view, ViewOutcome::Skipped);
  }
  // What the script leaves out fills.
  EXPECT_EQ(s->Next(Network::Secondary, Format::Banner, rng).load, LoadOutcome::Fill);
  EXPECT_FALSE(s->offline());
}

TEST(AdScript, OfflineAndTheSecondaryInitialisationCanBeScripted) {
  // Neither network has a format list here; "init" and "offline" stand on their own.
  auto s = AdScript::FromJson(R"({"offline": true, "secondary": {"init": "fail"}})", nullptr);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->offline());
  EXPECT_FALSE(s->secondaryInitOk());
}

// What one named mode must produce over 200 loads. The fields are positional in the table below,
// so their order matters.
struct ModeCase {
  const char* mode;
  bool offline;
  int fills, noFills, errors;  // of 200 rewarded loads: -1 any, else exactly
};

class Modes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Modes, DrawTheirOutcomesFromTheSeedAlone) {
  // Two scripts of the same mode, each with its own generator seeded alike, are run in step. Any
  // source of chance besides the generator would make them drift apart.
  auto a = AdScript::FromMode(GetParam().mode), b = AdScript::FromMode(GetParam().mode);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->offline(), GetParam().offline);
  std::mt19937_64 ra(42), rb(42);
  int fill = 0, none = 0, error = 0, faults = 0;
  for (int i = 0; i < 200; ++i) {
    Outcome x = a->Next(Network::Primary, Format::Rewarded, ra), y = b->Next(Network::Primary, Format::Rewarded, rb);
    // ASSERT stops at the first difference; once the two sequences part, the later comparisons say
    // nothing new.
    ASSERT_EQ(x.load, y.load);
    ASSERT_EQ(x.latency, y.latency);
    ASSERT_EQ(x.view, y.view);
    ASSERT_EQ(x.fault, y.fault);
    // The comparison is a bool and adds 0 or 1.
    faults += x.fault != Fault::None;
    fill += x.load == LoadOutcome::Fill;
    none += x.load == LoadOutcome::NoFill;
    error += x.load == LoadOutcome::Error;
  }
  // A negative expectation asks for at least one such outcome, anything else for the exact number.
  // For "flaky" each kind must turn up at least once in the 200 draws, which the fixed seed makes
  // repeatable.
  auto check = [](int expected, int got) {
    if (expected >= 0)
      EXPECT_EQ(got, expected);
    else
      EXPECT_GT(got, 0);
  };
  check(GetParam().fills, fill);
  check(GetParam().noFills, none);
  check(GetParam().errors, error);
  // Only flaky networks misbehave on their own.
  check(GetParam().fills < 0 ? -1 : 0, faults);
}

// The counts of each fixed mode add up to the 200 loads. "offline" differs from "none" in that its
// loads end in errors and not in missing fills.
INSTANTIATE_TEST_SUITE_P(Cases, Modes,
                         ::testing::Values(ModeCase{"fill", false, 200, 0, 0}, ModeCase{"none", false, 0, 200, 0},
                                           ModeCase{"offline", true, 0, 0, 200}, ModeCase{"flaky", false, -1, -1, -1}),
                         [](const auto& info) { return std::string(info.param.mode); });

// The result is an empty optional, so a mistyped mode does not silently become a default one.
TEST(AdScript, AnUnknownModeIsNoMode) { EXPECT_FALSE(AdScript::FromMode("sometimes")); }

}  // namespace
