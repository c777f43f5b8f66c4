// The daily reward and the coin shower.
#include "FlowTestSupport.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/DailyRewardPopup.h"
#include "game/flow/StartScreens.h"

using namespace game;

namespace {

// Each test sets the stored claim day, and the clock where it matters, before the app starts,
// because the popup is decided from them during the run that follows. The services are installed
// in SetUp(), so GeneralDataManager can be written to before there is a runtime.
class DailyRewardTest : public gametest::FlowFixture {
 protected:
  // Starts the app and waits past the launch screen and the daily reward's second.
  void Launch() {
    Boot(true);
    Run(7.2f);
    ASSERT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
    // The two waits add up to 8.4 s. A failed ASSERT_EQ above leaves only Launch(), not the test
    // that called it, so callers check the popup themselves.
    Run(1.2f);
  }
};

// Whether the reward is offered, by the day stored and today's date.
struct DueCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters and digits
  // only.
  const char* name;
  platform::LocalDateTime today;
  int stored;  // 0: a fresh install (the store writes today's day)
  bool offered;
};

class DailyDueTest : public DailyRewardTest, public ::testing::WithParamInterface<DueCase> {};

// The rule is "differs from today", not "is earlier than today". On 2 January the day number is 2
// and the stored one 365, so a less-than check would withhold the reward until the new year caught
// up.
TEST_P(DailyDueTest, OfferedWhenTheStoredDayIsNotToday) {
  clock.Set(GetParam().today);
  // A 0 is not written, so the key stays absent as on a first start.
  if (GetParam().stored > 0) GeneralDataManager::SetRewardClaim(GetParam().stored);
  Launch();
  EXPECT_EQ(GameManager::ActivePopup == Popups::DailyReward, GetParam().offered);
}

// 10 March 2026 is day 31 + 28 + 10 = 69, hence 68 for yesterday and 69 for today. 2024 had 366
// days, so 1 January 2025 follows a stored 366.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyDueTest,
    ::testing::Values(DueCase{"FreshInstall", {2026, 3, 10, 9, 0, 0}, 0, false},
                      DueCase{"NextDay", {2026, 3, 10, 9, 0, 0}, 68, true},
                      DueCase{"SameDay", {2026, 3, 10, 9, 0, 0}, 69, false},
                      DueCase{"AcrossTheTurnOfTheYear", {2027, 1, 2, 9, 0, 0}, 365, true},
                      DueCase{"FromALeapYearsLastDay", {2025, 1, 1, 9, 0, 0}, 366, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Day 1 is stored while the clock stands at day 69, so the reward is due. With 500 coins and a
// reward of 120, the claim must leave 620 and the advert 740.
TEST_F(DailyRewardTest, ClaimPaysOnceStoresTodayAndTheAdvertDoublesIt) {
  GeneralDataManager::SetRewardClaim(1);
  Launch();
  ASSERT_EQ(GameManager::ActivePopup, Popups::DailyReward);
  auto* popup = DailyRewardPopup::Inst();
  ASSERT_NE(popup, nullptr);
  int d = popup->_dailyReward;
  EXPECT_GE(d, 80);
  EXPECT_LE(d, 150);
  EXPECT_EQ(d % 10, 0);
  int coins = Coins();
  ASSERT_TRUE(Press("ClaimBtn"));
  // Press() runs a single frame, so the balance has to change with the press and not when the
  // flying coins land.
  EXPECT_EQ(Coins(), coins + d);
  EXPECT_EQ(GeneralDataManager::RewardClaim(), platform::DayOfYear(clock.Now()));
  EXPECT_EQ(HomeScreen::Inst()->coinTxt->text, std::to_string(coins + d));
  EXPECT_FALSE(game::FindShown(world(), "ClaimBtn"));
  // The 8 s that PressForReward() runs cover loading and watching, so the second payment is in by
  // the next line.
  ASSERT_TRUE(PressForReward("DoubleRewardBtn"));
  EXPECT_EQ(Coins(), coins + 2 * d);
  EXPECT_FALSE(game::FindShown(world(), "DoubleRewardBtn"));
  ASSERT_TRUE(Press("CloseBtn"));
  Frames(1);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
}

// A quick finger: claim pressed from the frame the popup is made in, again
// each frame until it is claimed. What is claimed is paid in full.
TEST_F(DailyRewardTest, AClaimOnThePopupsFirstFramePaysTheReward) {
  GeneralDataManager::SetRewardClaim(1);
  Boot(true);
  // RunUntil() tests before it ticks, so it returns with no frame run since the popup became
  // active.
  ASSERT_TRUE(RunUntil([] { return GameManager::ActivePopup == Popups::DailyReward; }, 10));
  int coins = Coins();
  const int today = platform::DayOfYear(clock.Now());
  // At most 50 frames, one second of game time. The stored day turning into today's is the sign
  // that a press was taken as a claim.
  for (int i = 0; i < 50 && GeneralDataManager::RewardClaim() != today; ++i) {
    engine::Node* claim = game::FindShown(world(), "ClaimBtn");
    if (game::CanPress(world(), claim)) game::PressButton(world(), claim);
    Frames(1);
  }
  ASSERT_EQ(GeneralDataManager::RewardClaim(), today);
  int paid = Coins() - coins;
  EXPECT_GE(paid, 80);
  EXPECT_LE(paid, 150);
  EXPECT_EQ(paid % 10, 0);
  // The amount paid must be the one the popup holds, so a claim taken before that amount was
  // settled would show here.
  EXPECT_EQ(paid, DailyRewardPopup::Inst()->_dailyReward);
}

TEST_F(DailyRewardTest, ClosingUnclaimedKeepsTheRewardForTheNextRun) {
  GeneralDataManager::SetRewardClaim(5);
  Launch();
  ASSERT_EQ(GameManager::ActivePopup, Popups::DailyReward);
  int coins = Coins();
  ASSERT_TRUE(Press("CloseBtn"));
  // Day 5 still differs from today's 69, which is what makes the reward due again at the next
  // start.
  EXPECT_EQ(GeneralDataManager::RewardClaim(), 5);
  EXPECT_EQ(Coins(), coins);
}

// The reward is due here as well (5 against 69). Play is pressed just after the home screen
// appears, and the 2 s that follow outlast the popup's one-second wait.
TEST_F(DailyRewardTest, PlayingWithinTheFirstSecondSuppressesItForThisRun) {
  GeneralDataManager::SetRewardClaim(5);
  Boot(true);
  Run(7.1f);
  ASSERT_EQ(GameManager::ActiveScreen, Screens::HomeScreen);
  ASSERT_TRUE(Press("PlayBtn"));
  Run(2.0f);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
}

class CoinShowerTest : public gametest::FlowFixture {
 protected:
  // Hides FlowFixture::Coins(), the balance: in this fixture Coins() means the coin objects now in
  // the scene.
  std::vector<CoinAnimController*> Coins() { return world().FindObjectsOfType<CoinAnimController>(); }
  int Launched() {
    int n = 0;
    for (auto* c : Coins())
      if (c->StartMoving) ++n;
    return n;
  }
};

TEST_F(CoinShowerTest, EightToTwelveCoinsLeaveOneByOneAndLand) {
  Boot();
  Gm().Show_Screen(Screens::HomeScreen);
  Gm().StartCoroutine(Gm().GenerateCoins({540, 900, 1}));
  Frames(1);
  auto coins = Coins();
  ASSERT_GE(coins.size(), 8u);
  ASSERT_LE(coins.size(), 12u);
  std::size_t count = coins.size();
  // One frame has already run, so this ends near 0.24 s, just short of the burst. The next waits
  // end near 0.30 s and 0.40 s, either side of the second coin's start at 0.35 s.
  Run(0.22f);
  EXPECT_EQ(Launched(), 0) << "the burst waits 0.25 s";
  Run(0.06f);
  EXPECT_EQ(Launched(), 1);
  Run(0.1f);
  EXPECT_EQ(Launched(), 2) << "one more every 0.1 s";
  // With no reward popup open they fly to the middle point, arrive and go.
  engine::Vec3 middle = CanvasPoint(Gm().coinMiddlePos.get());
  // The wait grows with the number of coins: the last of 12 leaves at about 0.25 + 11 * 0.1 = 1.35
  // s. Coins are looked up afresh because those that have landed are gone.
  Run(0.1f * static_cast<float>(count) + 0.6f);
  for (auto* c : Coins()) EXPECT_EQ(c->_targetPos, middle);
  Run(1.0f);
  EXPECT_TRUE(Coins().empty());
}

TEST_F(CoinShowerTest, CoinsFlyToTheOpenPopupsCounter) {
  GeneralDataManager::SetRewardClaim(1);
  Boot(true);
  Run(8.4f);
  ASSERT_EQ(GameManager::ActivePopup, Popups::DailyReward);
  ASSERT_TRUE(Press("ClaimBtn"));
  Frames(2);
  auto coins = Coins();
  ASSERT_FALSE(coins.empty());
  engine::Vec3 counter = CanvasPoint(DailyRewardPopup::Inst()->coinPos.get());
  // The target is already set while the coins still wait for the burst.
  for (auto* c : coins) EXPECT_EQ(c->_targetPos, counter);
  // The last coin lands on the counter itself.
  engine::Ref<CoinAnimController> last(coins.back());
  // The coin goes once it arrives, so it is caught at 97% of its way, and the position is allowed
  // 40 units of slack for the rest.
  ASSERT_TRUE(RunUntil([&] { return last && last->_count >= 0.97f; }, 3));
  engine::Vec3 at = last->CanvasPosition();
  EXPECT_NEAR(at.x, counter.x, 40);
  EXPECT_NEAR(at.y, counter.y, 40);
}

}  // namespace
