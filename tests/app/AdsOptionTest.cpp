// --ads on a subcommand: modes and script files accepted, bad scripts refused
// while parsing (drovix exits 2 on parse errors), and offline reported as no
// internet only while the networks are installed.
#include <gmock/gmock.h>

#include <algorithm>

#include "AdsOption.h"
#include "platform/Services.h"

namespace {

// The macro is wrapped in a std::string first, since + cannot join two plain character pointers.
std::string Fixture(const char* name) { return std::string(DROVIX_APP_FIXTURES) + "/" + name; }

struct Arg {
  const char* name;
  std::string value;
  const char* refusal;  // "" when accepted
};

class AdsArgument : public ::testing::TestWithParam<Arg> {};

TEST_P(AdsArgument, IsAcceptedOrRefusedWithTheReason) {
  CLI::App app{"t"};
  app::AdsOption option;
  option.AddTo(app);
  std::vector<std::string> args{"--ads", GetParam().value};
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  // An empty refusal means the value must parse, and value() must then give back the exact text
  // passed in, also when that is a script path.
  std::string refusal = GetParam().refusal;
  if (refusal.empty()) {
    EXPECT_NO_THROW(app.parse(args));
    EXPECT_EQ(option.value(), GetParam().value);
  } else {
    // Caught by hand so that the message can be searched for the reason. ADD_FAILURE records a
    // failure without throwing, so a value wrongly accepted does not end up in the handler below.
    try {
      app.parse(args);
      ADD_FAILURE() << "accepted";
    } catch (const CLI::ParseError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(refusal));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdsArgument,
    ::testing::Values(Arg{"Fill", "fill", ""}, Arg{"Flaky", "flaky", ""}, Arg{"Script", Fixture("good.json"), ""},
                      Arg{"UnknownMode", "sometimes", "neither fill, none, flaky, offline nor a script file"},
                      Arg{"NotJson", Fixture("not_json.json"), "parse error"},
                      Arg{"UnknownFormat", Fixture("unknown_format.json"), "unknown format 'primary.video'"},
                      Arg{"UnknownOutcome", Fixture("unknown_outcome.json"), "unknown load outcome 'lots'"},
                      Arg{"Faults", Fixture("ads_callbacks_twice.json"), ""},
                      Arg{"UnknownFault", Fixture("unknown_fault.json"), "unknown fault 'gremlins'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsOption, OfflineReportsNoInternetWhileInstalled) {
  CLI::App app{"t"};
  app::AdsOption option;
  option.AddTo(app);
  // Already in reverse order: the parser takes --ads from the back, then offline as its value.
  app.parse(std::vector<std::string>{"offline", "--ads"});
  platform::ads::AdNetworks* before = platform::Get().ads;
  {
    // The inner block bounds the lifetime of installed. The checks after it rely on its
    // destruction having put the earlier networks and reachability back.
    auto installed = option.Install(3);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(platform::Get().ads, &installed->networks());
    EXPECT_FALSE(platform::Get().reachability->IsReachable());
  }
  EXPECT_EQ(platform::Get().ads, before);
  EXPECT_TRUE(platform::Get().reachability->IsReachable());
}

}  // namespace
