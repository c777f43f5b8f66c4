// First-time tips: the first grey ball, bomb, spikes and challenge each get one
// card, dismissed by a tap through the pointer path and remembered in the store.
#include <gtest/gtest.h>

#include "PlayTestSupport.h"
#include "engine/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/PrefManager.h"
#include "game/level/LevelParser.h"
#include "game/play/FirstTips.h"
#include "game/play/StickController.h"
#include "game/scene/PlayerInput.h"
#include "platform/KeyValueStore.h"
#include "platform/Services.h"

namespace {

using namespace play_test;

// The column fixture (three pins, coloured balls) with the pieces a tip explains.
struct Content {
  bool grey = false, bomb = false, spikes = false;
  int challengeMoves = 0;  // > 0: a challenge level
};

// Starts from the fixture and changes just the members asked for, so a default Content gives the
// plain column. The doubled outer braces make "Bombs" and "Spikes" a list holding one object.
nlohmann::json LevelWith(const Content& c) {
  nlohmann::json j = FixtureJson("column");
  // Greys the second ball in the list and leaves the others as the fixture has them.
  if (c.grey) j["Balls"][1]["Enabled"] = false;
  if (c.bomb) j["Bombs"] = {{{"Position", Pt(5, 5)}, {"Radius", 1}}};
  if (c.spikes) j["Spikes"] = {{{"Position", Pt(-5, -5)}, {"Bounds", Pt(1, 1)}}};
  if (c.challengeMoves > 0) j["ChallengeOption"] = {{"ChallengeType", 0}, {"Value", c.challengeMoves}};
  return j;
}

class FirstTips : public ::testing::Test {
 protected:
  // Writes the record, builds the level from it and runs half a second, so a tip that is due is
  // already on screen when the test gets the level. A move budget above zero selects challenge 0,
  // otherwise basic level 3; the options and the fixture file must name the same slot, and the
  // file must be written before Build.
  std::unique_ptr<PlayLevel> Open(const Content& c) {
    LevelOptions o = c.challengeMoves > 0 ? LevelOptions::Challenge(0) : LevelOptions::Basic(3);
    o.firstTips = true;
    if (c.challengeMoves > 0)
      assets.ChallengeJson(0, LevelWith(c));
    else
      assets.BasicJson(3, LevelWith(c));
    auto level = std::make_unique<PlayLevel>(assets, o);
    EXPECT_TRUE(level->Build());
    level->Run(0.5f);
    return level;
  }
  static engine::Node* Card(PlayLevel& level) { return game::FindShown(level.world(), "TipCard"); }
  // Gives an empty string when the card, the named node or its Text component is missing, so a
  // comparison fails with a message instead of dereferencing null.
  static std::string Text(engine::Node* card, const char* name) {
    engine::Node* n = card ? card->FindInSubtree(name) : nullptr;
    auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "";
  }
  // The default of -1 tells a key that was not written from the 1 stored on dismissal.
  std::int32_t Stored(const char* key) { return platform::ReadInt(services.store(), key, -1); }

  ServicesScope services;
  FixtureAssets assets;
};

TEST_F(FirstTips, EachShowsOnItsFirstLevelTakesOneTapAndNeverComesBack) {
  struct Case {
    Content content;
    const char* title;
    const char* key;
  };
  const Case cases[] = {
      {{.grey = true}, "GREY BALLS", game::keys::TipGreyBallsSeen},
      {{.bomb = true}, "BOMBS", game::keys::TipBombSeen},
      {{.spikes = true}, "SPIKES", game::keys::TipSpikesSeen},
      {{.challengeMoves = 3}, "CHALLENGE", game::keys::TipChallengeSeen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Declared outside the inner block, so both openings of the level share one store: the second
    // finds what the first one remembered.
    ServicesScope fresh;  // a new player each time
    {
      // The inner block ends this level before the same content is opened again.
      auto level = Open(c.content);
      engine::Node* card = Card(*level);
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(Text(card, "Title"), c.title);
      EXPECT_EQ(platform::ReadInt(fresh.store(), c.key, -1), -1) << "remembered only once dismissed";
      // A tap on a pin lands on the card: it goes, and the pin stays in.
      game::StickController* pin = level->Pin(1);
      ASSERT_NE(pin, nullptr);
      // Taken once, so the press and the release land on the same point.
      const engine::Vec3 onPin = pin->node()->position();
      EXPECT_EQ(level->PickAt(onPin), card) << "the card covers the pins";
      level->Press(onPin);
      level->Release(onPin);
      level->Run(0.1f);
      EXPECT_EQ(Card(*level), nullptr);
      EXPECT_FALSE(pin->_isStickMove);
      EXPECT_EQ(platform::ReadInt(fresh.store(), c.key, -1), 1);
      // The next tap plays.
      level->Tap(*pin);
      EXPECT_TRUE(pin->_isStickMove);
    }
    auto again = Open(c.content);
    // With the half second in Open, a card has had 1.5 s to turn up.
    again->Run(1.0f);
    EXPECT_EQ(Card(*again), nullptr) << "a tip is shown once";
  }
}

TEST_F(FirstTips, ALevelWithNoneOfThePiecesShowsNone) {
  auto level = Open({});
  level->Run(1.0f);
  EXPECT_EQ(Card(*level), nullptr);
  for (const char* key : {game::keys::TipGreyBallsSeen, game::keys::TipBombSeen, game::keys::TipSpikesSeen,
                          game::keys::TipChallengeSeen})
    EXPECT_EQ(Stored(key), -1) << key;
  game::StickController* pin = level->Pin(1);
  ASSERT_NE(pin, nullptr);
  // Tap goes through the same pointer path, so a card in the way would leave the pin in place.
  level->Tap(*pin);
  EXPECT_TRUE(pin->_isStickMove) << "nothing covers the pins";
}

TEST_F(FirstTips, SeveralFirstsOnOneLevelComeOneAfterAnother) {
  auto level = Open({.grey = true, .bomb = true, .spikes = true, .challengeMoves = 1});
  std::vector<std::string> titles;
  // Four cards are expected; the bound of six ends the loop if a card refuses to go, and the extra
  // titles then fail the comparison below.
  for (int i = 0; i < 6; ++i) {
    engine::Node* card = Card(*level);
    if (!card) break;
    titles.push_back(Text(card, "Title"));
    if (titles.size() == 1) {
      // rfind with start 0 returns 0 just when the text begins with the phrase, so the rest of the
      // body is free to change. A budget of 1 also checks the singular "move".
      EXPECT_EQ(Text(card, "Body").rfind("You have 1 move.", 0), 0u) << Text(card, "Body");
    }
    ASSERT_TRUE(game::PressButton(level->world(), card)) << "the card is what a finger touches";
    // Gives the dismissed card time to go and the next one time to appear before the loop looks
    // again.
    level->Run(0.1f);
  }
  // The order shown differs from the order of the Content fields: the challenge card leads.
  EXPECT_EQ(titles, (std::vector<std::string>{"CHALLENGE", "GREY BALLS", "BOMBS", "SPIKES"}));
  for (const char* key : {game::keys::TipGreyBallsSeen, game::keys::TipBombSeen, game::keys::TipSpikesSeen,
                          game::keys::TipChallengeSeen})
    EXPECT_EQ(Stored(key), 1) << key;
}

TEST_F(FirstTips, OnlyTheUnseenOnesShow) {
  // Must be stored before the level opens, because the tips are already showing when Open returns.
  services.store().SetInt(game::keys::TipGreyBallsSeen, 1);
  auto level = Open({.grey = true, .bomb = true});
  engine::Node* card = Card(*level);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Text(card, "Title"), "BOMBS");
  ASSERT_TRUE(game::PressButton(level->world(), card));
  level->Run(0.1f);
  EXPECT_EQ(Card(*level), nullptr);
}

TEST_F(FirstTips, TheCardLeavesThePiecesItExplainsInSight) {
  // Goes through JSON text and the real parser, so PiecesLow gets the same kind of record as a
  // loaded level, without building one.
  auto record = [](const Content& c) { return game::ParseLevel(LevelWith(c).dump(), "tips").data; };
  nlohmann::json highSpikes = LevelWith({.spikes = true});
  // Moves the block from y -5 to y 6; nothing else differs from the first case, so height alone
  // flips the answer.
  highSpikes["Spikes"][0]["Position"] = Pt(-5, 6);
  struct Case {
    const char* what;
    game::Tip tip;
    game::ReadData level;
    bool low;
  };
  const Case cases[] = {
      {"spikes low in the frame", game::Tip::Spikes, record({.spikes = true}), true},
      {"spikes high in the frame", game::Tip::Spikes, game::ParseLevel(highSpikes.dump(), "tips").data, false},
      {"a grey ball just above the middle", game::Tip::GreyBalls, record({.grey = true}), false},
      {"a bomb high in the frame", game::Tip::Bomb, record({.bomb = true}), false},
      {"the move budget has no place", game::Tip::Challenge, record({.challengeMoves = 2}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(game::PiecesLow(c.tip, c.level), c.low) << c.what;

  // On screen: the spikes card stands higher than the grey balls card.
  auto panelY = [&](const Content& c) {
    // Each call needs its own store, or a tip dismissed or seen elsewhere could keep the card
    // away.
    ServicesScope fresh;
    auto level = Open(c);
    engine::Node* card = Card(*level);
    engine::Node* panel = card ? card->FindChild("Panel") : nullptr;
    auto* rt = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
    return rt ? rt->CanvasRect().Center().y : -1.0f;
  };
  // Canvas y grows upwards. The spikes lie low, so their card must stand more than 300 units above
  // the one for grey balls.
  EXPECT_GT(panelY({.spikes = true}), panelY({.grey = true}) + 300);
}

// With colour symbols on, the card shows a chip for each colour the level's
// balls carry (red, blue and yellow in the fixture), side by side under the
// words; the card grows downwards, so its top stays where it was. Off: no chips.
TEST_F(FirstTips, WithColourSymbolsOnTheCardShowsTheLevelsColours) {
  // Holds plain copies, since the level and its nodes are gone once look returns.
  struct Seen {
    bool rowShown = false;
    std::vector<std::string> chips;
    std::vector<float> chipX;
    float panelTop = 0, bodyBottom = 0, rowTop = 0;
  };
  auto look = [&](bool marksOn) {
    ServicesScope fresh;
    // Set after the fresh store is in place and before Open, so the card is built with the setting
    // under test.
    game::PrefManager::SetIsColorMarksOn(marksOn);
    auto level = Open({.grey = true});
    Seen seen;
    engine::Node* card = Card(*level);
    engine::Node* panel = card ? card->FindChild("Panel") : nullptr;
    engine::Node* row = panel ? panel->FindChild("Marks") : nullptr;
    // EXPECT with an early return, because ASSERT cannot be used in a lambda that returns a value.
    // The row must exist in both runs; with symbols off it is merely inactive.
    EXPECT_NE(row, nullptr);
    if (!row) return seen;
    seen.rowShown = row->activeSelf();
    // Inactive children are passed over, so the row may hold chips for colours this level lacks.
    for (engine::Node* chip : row->children())
      if (chip->activeSelf()) {
        seen.chips.push_back(chip->name());
        seen.chipX.push_back(chip->GetComponent<engine::RectTransform>()->CanvasRect().Center().x);
      }
    const engine::Rect p = panel->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect b = panel->FindChild("Body")->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect r = row->GetComponent<engine::RectTransform>()->CanvasRect();
    // A rect's y is its lower edge, so a top is y + h, while the bottom of the body is y itself.
    seen.panelTop = p.y + p.h;
    seen.bodyBottom = b.y;
    seen.rowTop = r.y + r.h;
    return seen;
  };
  const Seen off = look(false), on = look(true);
  EXPECT_FALSE(off.rowShown);
  EXPECT_TRUE(on.rowShown);
  EXPECT_EQ(on.chips, (std::vector<std::string>{"Mark_red", "Mark_blue", "Mark_yellow"}));
  // Guards the three indexed reads below.
  ASSERT_EQ(on.chipX.size(), 3u);
  EXPECT_LT(on.chipX[0] + 100, on.chipX[1]);
  EXPECT_LT(on.chipX[1] + 100, on.chipX[2]);
  // The middle chip sits halfway between its neighbours: centres at 100 and 500 would want 300,
  // give or take 1.
  EXPECT_NEAR(on.chipX[1], on.chipX[0] / 2 + on.chipX[2] / 2, 1) << "centred";
  EXPECT_FLOAT_EQ(on.panelTop, off.panelTop);
  // Allows an overlap of up to 10 units: with the body ending at 400, the row may start as high as
  // 410.
  EXPECT_LE(on.rowTop, on.bodyBottom + 10) << "the chips keep under the words";
}

}  // namespace
