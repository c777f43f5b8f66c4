#include <gtest/gtest.h>

#include <functional>

#include "PopupTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/PrefManager.h"
#include "game/level/GridManager.h"
#include "game/play/BallColours.h"
#include "game/play/GemController.h"
#include "game/popups/SettingPopUp.h"
#include "game/popups/ToastController.h"

using namespace game;
using engine::Node;

namespace {

class SettingPopUpTest : public popuptest::PopupFixture {
 protected:
  // Null when no popup is open and also when the open one is of another kind, so tests assert on
  // it before use.
  SettingPopUp* Settings() { return Popup() ? Popup()->GetComponent<SettingPopUp>() : nullptr; }
  // A knob rests at x = 35 when its switch is on and at -35 when it is off.
  float KnobX(const engine::Ref<engine::RectTransform>& knob) { return knob->anchoredPosition.x; }
  // Exact comparison is intended: the track has to show the popup's own onColor or offColor, not a
  // blend of them.
  bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
  // No toast and a toast without text both give an empty string, so silent cases can be compared
  // in the same way as the others.
  std::string ToastText() {
    Node* t = gm->ToastRef.get();
    auto* tc = t ? t->GetComponent<ToastController>() : nullptr;
    return tc && tc->messageText ? tc->messageText->text : "";
  }
};

TEST_F(SettingPopUpTest, EachSwitchFlipsItsStoredValuesAndShowsThem) {
  struct Case {
    const char* switchName;
    std::vector<const char*> keys;  // every value one press inverts
    std::vector<const char*> untouched;
  };
  // The sound switch drives two stored values, sound and music, while vibration has only its own.
  // The untouched lists catch a press that spills over to the other switch.
  for (const Case& c : {Case{"SoundSwitch", {keys::IsSoundOn, keys::IsMusicOn}, {keys::IsVibrationOn}},
                        Case{"VibrationSwitch", {keys::IsVibrationOn}, {keys::IsSoundOn, keys::IsMusicOn}}}) {
    SCOPED_TRACE(c.switchName);
    Open(Popups::Setting);
    SettingPopUp* s = Settings();
    ASSERT_NE(s, nullptr);
    bool sound = std::string(c.switchName) == "SoundSwitch";
    auto& knob = sound ? s->soundToggle : s->vibrateToggle;
    auto& track = sound ? s->sound : s->vibrate;
    EXPECT_FLOAT_EQ(KnobX(knob), 35);

    Click(c.switchName);
    for (const char* key : c.keys) EXPECT_FALSE(ReadSwitch(key)) << key;
    for (const char* key : c.untouched) EXPECT_TRUE(ReadSwitch(key)) << key;
    EXPECT_FLOAT_EQ(KnobX(knob), -35);
    EXPECT_TRUE(SameColor(track->color, s->offColor));
    EXPECT_EQ(GameManager::ActivePopup, Popups::Setting) << "a switch does not close the popup";

    // The second press also restores the stored values, which the next case needs: it expects both
    // other keys on.
    Click(c.switchName);
    for (const char* key : c.keys) EXPECT_TRUE(ReadSwitch(key)) << key;
    EXPECT_FLOAT_EQ(KnobX(knob), 35);
    EXPECT_TRUE(SameColor(track->color, s->onColor));
    gm->HidePopUp(Popup());
    Frames(1);
  }
}

TEST_F(SettingPopUpTest, OpensInStepWithTheStoredSwitches) {
  // Both values are written before opening, as the popup has to pick them up without a press. One
  // is off and one on, so mixing up the two switches would show.
  WriteSwitch(keys::IsSoundOn, false);
  WriteSwitch(keys::IsVibrationOn, true);
  Open(Popups::Setting);
  SettingPopUp* s = Settings();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(KnobX(s->soundToggle), -35);
  EXPECT_TRUE(SameColor(s->sound->color, s->offColor));
  EXPECT_FLOAT_EQ(KnobX(s->vibrateToggle), 35);
  EXPECT_TRUE(SameColor(s->vibrate->color, s->onColor));
}

// Colour symbols: off on a fresh install, each press flips and stores the key
// (and nothing else), the popup opens in step with it, and balls in play follow.
TEST_F(SettingPopUpTest, ColourSymbolSwitchIsOffByDefaultFlipsAndPersists) {
  EXPECT_FALSE(store->HasKey(keys::IsColorMarksOn));
  EXPECT_FALSE(PrefManager::IsColorMarksOn());
  EnterLevel();
  auto marksShown = [] {
    int marked = 0, coloured = 0;
    for (const auto& b : GridManager::Inst()->allBalls)
      if (GemController* gem = b.get(); gem && gem->IsEnable) {
        ++coloured;
        if (gem->meshRenderer->mark == MarkOf(gem->SetColor) && gem->meshRenderer->mark != engine::ShapeMark::None)
          ++marked;
      }
    EXPECT_GT(coloured, 0);
    return marked == coloured ? 1 : marked == 0 ? 0 : -1;  // -1: some balls only
  };
  EXPECT_EQ(marksShown(), 0);

  for (bool expectOn : {true, false, true}) {
    SCOPED_TRACE(expectOn ? "to on" : "to off");
    Open(Popups::Setting);
    SettingPopUp* s = Settings();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(KnobX(s->marksToggle), expectOn ? -35 : 35) << "opens showing the stored value";
    Click("ColorMarksSwitch");
    EXPECT_EQ(store->Get(keys::IsColorMarksOn).integer, expectOn ? 1 : 0);
    EXPECT_EQ(PrefManager::IsColorMarksOn(), expectOn);
    EXPECT_FLOAT_EQ(KnobX(s->marksToggle), expectOn ? 35 : -35);
    EXPECT_TRUE(SameColor(s->marks->color, expectOn ? s->onColor : s->offColor));
    for (const char* key : {keys::IsSoundOn, keys::IsMusicOn, keys::IsVibrationOn}) EXPECT_TRUE(ReadSwitch(key)) << key;
    EXPECT_EQ(marksShown(), expectOn ? 1 : 0);
    gm->HidePopUp(Popup());
    Frames(1);
  }
}

TEST_F(SettingPopUpTest, RateOpensTheStorePageAndRemembersTheRating) {
  Open(Popups::Setting);
  Click("RateBtn");
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://play.example/drovix"});
  // The click alone counts as a rating; nothing has to come back from the store page.
  EXPECT_TRUE(GeneralDataManager::UserGiveRating());
}

TEST_F(SettingPopUpTest, PrivacyAndContactUseThisPlatformsSettings) {
  struct Case {
    const char* platform;
    const char* privacy;
    const char* mail;
  };
  for (const Case& c :
       {Case{"Linux", "https://drovix.example/privacy",
             "mailto:help@drovix.example?subject=Drovix%20Linux%20Support%20V1.0.0&body="},
        Case{"Android", "https://drovix.example/privacy/android",
             "mailto:android-help@drovix.example?subject=Drovix%20Android%20Support%20V1.0.0&body="}}) {
    SCOPED_TRACE(c.platform);
    // Changed after the boot, so the popup has to read the platform when it is opened or pressed.
    // Linux has no settings of its own and takes the "Other" values.
    platform::Get().appInfo.platform = c.platform;
    opener.opened.clear();
    Open(Popups::Setting);
    Click("PrivacyBtn");
    Click("ContactBtn");
    EXPECT_EQ(opener.opened, (std::vector<std::string>{c.privacy, c.mail}));
    gm->HidePopUp(Popup());
    Frames(1);
  }
}

TEST_F(SettingPopUpTest, MissingAddressOpensNothingAndSaysSo) {
  // Replaces the address from SetUp: an empty setting counts as a missing one.
  settings.Set("supportEmailOther", "");
  Open(Popups::Setting);
  Click("ContactBtn");
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_TRUE(Logged("no support address"));
}

// The function is static and needs no scene, hence a plain TEST. Bytes outside the unreserved set
// become % and two upper-case hex digits, so the two UTF-8 bytes C3 A9 give %C3%A9.
TEST(MyEscapeURL, EscapesForAUrlWithSpacesAsPercentTwenty) {
  const std::pair<std::string, std::string> cases[] = {
      {"Drovix Linux Support V1.0.0", "Drovix%20Linux%20Support%20V1.0.0"},
      {"", ""},
      {"a+b", "a%2Bb"},  // a real plus stays a plus
      {"x&y=z?#", "x%26y%3Dz%3F%23"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {"-_.~", "-_.~"},
      {"two  spaces", "two%20%20spaces"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SettingPopUp::MyEscapeURL(in), out) << in;
}

TEST_F(SettingPopUpTest, ShareOffersTheTextAndToastsOnlyWhenCopied) {
  const std::string text =
      "Think before you pull! Unlock the balls. Win the Drovix game!\n"
      "Download now & Sharpen your mind\n\n"
      "Android : https://play.example/drovix\n\n"
      "IPhone : https://apps.example/drovix";
  struct Case {
    platform::ShareResult result;
    bool toast;
  };
  for (const Case& c : {Case{platform::ShareResult::Copied, true}, Case{platform::ShareResult::Shared, false},
                        Case{platform::ShareResult::Unavailable, false}}) {
    SCOPED_TRACE(static_cast<int>(c.result));
    Run(3);  // any earlier toast has gone
    share.texts.clear();
    share.result = c.result;
    Open(Popups::Setting);
    Click("ShareBtn");
    // The text is handed over whatever the result will be, even Unavailable. The assert also
    // guards the indexing below.
    ASSERT_EQ(share.texts.size(), 1u);
    EXPECT_EQ(share.texts[0], text);
    EXPECT_EQ(share.titles[0], "Share your high score");
    EXPECT_EQ(ToastText(), c.toast ? "Share text copied!" : "");
    gm->HidePopUp(Popup());
    Frames(1);
  }
}

TEST_F(SettingPopUpTest, CloseButtonClosesIt) {
  Open(Popups::Setting);
  Click("CloseBtn");
  Frames(1);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  EXPECT_EQ(Popup(), nullptr);
}

// The close button keeps to a place of its own: it covers no row, button,
// label or the title ribbon of the panel.
TEST_F(SettingPopUpTest, CloseButtonSitsOverNoContent) {
  Open(Popups::Setting);
  Node* close = Find("CloseBtn");
  Node* panel = close->parent();
  const engine::Rect c = close->GetComponent<engine::RectTransform>()->CanvasRect();
  int seen = 0;
  std::function<void(Node*)> visit = [&](Node* n) {
    if (n == close || !n->activeSelf()) return;
    if (n != panel && (n->GetComponent<engine::Image>() || n->GetComponent<engine::Text>())) {
      ++seen;
      const engine::Rect r = n->GetComponent<engine::RectTransform>()->CanvasRect();
      const bool overlap = c.x < r.x + r.w && r.x < c.x + c.w && c.y < r.y + r.h && r.y < c.y + c.h;
      EXPECT_FALSE(overlap) << n->name() << " lies under the close button";
    }
    for (Node* child : n->children()) visit(child);
  };
  visit(panel);
  EXPECT_GT(seen, 20);
}

}  // namespace

namespace {

TEST_F(SettingPopUpTest, TheSoundSwitchStopsAndRestartsTheMusicLoop) {
  auto* sm = SoundManager::Inst();
  ASSERT_NE(sm, nullptr);
  ASSERT_TRUE(sm->Is_Playing_Music("bg_sound")) << "the loop starts with the game";
  Open(Popups::Setting);
  Click("SoundSwitch");
  Frames(1);
  EXPECT_FALSE(sm->Is_Playing_Music("bg_sound"));
  Click("SoundSwitch");
  Frames(1);
  EXPECT_TRUE(sm->Is_Playing_Music("bg_sound"));
  // Is_Playing_Music would be true with two loops as well, so the sources are counted.
  EXPECT_EQ(sm->LoopingAudioSources.size(), 1u) << "one loop, not two";
}

}  // namespace
