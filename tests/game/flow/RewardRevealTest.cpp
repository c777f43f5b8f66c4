// Rewards paid through an advert: stored the moment they are earned, shown
// (counter and coin shower) only once the advert has closed, the counter
// counting up through the values between.
#include <set>

#include "FlowTestSupport.h"
#include "game/flow/ChallengeLevelComplete.h"
#include "game/flow/CoinAnimController.h"
#include "game/flow/DailyRewardPopup.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelCompleteUnBoxPopUp.h"
#include "game/flow/LevelFailedPopUp.h"
#include "game/play/GamePlayScreen.h"
#include "game/popups/ShopPopUp.h"

using namespace game;

namespace {

// Declared ahead because RevealCase names the fixture in a function pointer, while the fixture
// takes RevealCase as its parameter type.
class RewardRevealTest;

// One popup that pays through an advert. The members are plain function pointers, so the lambdas
// in the table must not capture anything.
struct RevealCase {
  const char* name;
  void (*open)(RewardRevealTest&);  // brings the popup up, its reward button pressable
  const char* button;
  // Called only after open(), since the popup it looks into has to exist by then.
  engine::Text* (*counter)();
  bool shower = true;  // the shop shows its coins by the counter and a toast only
};

// The helpers are public, and two inherited ones are made public, because the lambdas in the case
// table call them from outside the class.
class RewardRevealTest : public gametest::FlowFixture, public ::testing::WithParamInterface<RevealCase> {
 public:
  using FlowFixture::PressWhenReady;
  using FlowFixture::Run;
  // Reaches the outcome by calling it directly instead of playing the level. unlock is how many
  // seconds to run before the reward button is pressed.
  void OverLevel(int level, CurrentModes mode, void (GameManager::*outcome)(), float unlock) {
    OpenLevel(level, mode);
    // Set before the outcome is called: true for a basic or challenge win, false only for
    // Is_LevelFailed.
    GamePlayScreen::IsLevelComplete = outcome != &GameManager::Is_LevelFailed;
    (Gm().*outcome)();
    Run(unlock);
  }
  void OverHome(Popups popup) {
    Boot();
    Gm().Show_Screen(Screens::HomeScreen);
    Gm().Show_Popup(popup, true);
    Frames(2);
  }
  // Counts coins that still wait to leave too, so 0 means that no shower has even been created.
  int Flying() { return static_cast<int>(world().FindObjectsOfType<CoinAnimController>().size()); }
};

// Three stages: the reward is stored under the advert, nothing visible changes until the advert is
// closed, then the counter runs up to the stored balance. The label pointer is kept throughout, so
// the popup must stay open.
TEST_P(RewardRevealTest, StoredAtOnceShownAfterTheAdvertClosesCountingUp) {
  const RevealCase& c = GetParam();
  c.open(*this);
  engine::Text* label = c.counter();
  ASSERT_NE(label, nullptr);
  const std::string shown = label->text;
  const int before = Coins();
  // The counter must start level with the balance, or the later comparisons would measure from the
  // wrong number.
  ASSERT_EQ(shown, std::to_string(before));
  // A player who lingers on the advert's last screen before closing it.
  ads.SetPlayerPresent(true);
  ASSERT_TRUE(Press(c.button));

  ASSERT_TRUE(RunUntil([&] { return Coins() > before; }, 10)) << "the reward is never stored";
  const int after = Coins();
  // 100 frames are 2 s of lingering, long enough for a counter or shower started too early to
  // show.
  for (int f = 0; f < 100; ++f) {
    ASSERT_TRUE(ads.fullScreenUp()) << "the reward is stored while the advert is still up";
    EXPECT_EQ(label->text, shown) << "the counter moved behind the advert";
    EXPECT_EQ(Flying(), 0) << "coins flew behind the advert";
    // EXPECT does not stop the test, so this keeps one early reveal from being reported on every
    // remaining frame.
    if (label->text != shown || Flying() != 0) break;
    Frames(1);
  }
  ASSERT_TRUE(Press("AdCloseBtn"));
  ASSERT_TRUE(RunUntil([&] { return !ads.fullScreenUp(); }, 1));

  // Back in view: the coins fly and the counter counts up to the new balance.
  std::set<int> between;
  // last starts at the old balance, so a first value below it fails too. flewAt stays -1 until a
  // coin is seen.
  int last = before, flewAt = -1;
  for (int f = 0; f < 100; ++f) {
    Frames(1);
    if (flewAt < 0 && Flying() > 0) flewAt = f;
    int v = std::stoi(label->text);
    EXPECT_GE(v, last) << "the counter counts up, never down";
    last = v;
    // Only values strictly between the two balances count, each once. Going from 100 to 200, the
    // readings 100, 120, 120, 160, 190, 200 give three; a jump gives none.
    if (v > before && v < after) between.insert(v);
  }
  if (c.shower) {
    EXPECT_GE(flewAt, 0) << "no coin shower once the advert closed";
  }
  EXPECT_EQ(label->text, std::to_string(after));
  EXPECT_GE(between.size(), 3u) << "the counter jumped instead of counting";
  // Read again 2 s after closing, so a second payment made when the advert closes would be caught.
  EXPECT_EQ(Coins(), after) << "paid once";
}

INSTANTIATE_TEST_SUITE_P(
    Popups, RewardRevealTest,
    ::testing::Values(
        RevealCase{"LevelCompleteDouble",
                   [](RewardRevealTest& t) {
                     // The same outcome call opens different popups by level: level 2 gives the
                     // plain one, level 5 below the gift box.
                     t.OverLevel(2, CurrentModes::Basic, &GameManager::Is_Level_Complete, 1.6f);
                   },
                   "DoubleRewardBtn", [] { return LevelCompletePopUp::Inst()->coinAmount.get(); }},
        RevealCase{"GiftBox",
                   [](RewardRevealTest& t) {
                     t.OverLevel(5, CurrentModes::Basic, &GameManager::Is_Level_Complete, 2.1f);
                   },
                   "UnboxBtn", [] { return LevelCompleteUnBoxPopUp::Inst()->coinAmount.get(); }},
        RevealCase{"ChallengeDouble",
                   [](RewardRevealTest& t) {
                     t.OverLevel(4, CurrentModes::Challenge, &GameManager::Is_Complete_ChallengeLvl, 2.1f);
                   },
                   "DoubleRewardBtn", [] { return ChallengeLevelComplete::Inst()->coinAmount.get(); }},
        RevealCase{"AfterALoss",
                   [](RewardRevealTest& t) {
                     t.OverLevel(3, CurrentModes::Basic, &GameManager::Is_LevelFailed, 0.1f);
                   },
                   "FreeRewardBtn", [] { return LevelFailedPopUp::Inst()->coinAmount.get(); }},
        RevealCase{"DailyDouble",
                   [](RewardRevealTest& t) {
                     t.OverHome(Popups::DailyReward);
                     // The doubling is offered on a claimed reward, so the claim comes first. It
                     // changes the balance, and the test wants counter and balance equal before
                     // the advert.
                     ASSERT_TRUE(t.PressWhenReady("ClaimBtn"));
                     t.Run(1.0f);  // the claim's own count ends
                   },
                   "DoubleRewardBtn", [] { return DailyRewardPopup::Inst()->headerCoin.get(); }},
        RevealCase{"ShopFreeCoins", [](RewardRevealTest& t) { t.OverHome(Popups::Shop); }, "WatchAdBtn",
                   [] { return ShopPopUp::Inst()->myTotalCoin.get(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
