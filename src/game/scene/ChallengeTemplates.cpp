// The challenge announcement and the challenge-complete popup.
#include <cmath>

#include "engine/Templates.h"
#include "game/flow/ChallengeLevelComplete.h"
#include "game/flow/ChallengeLevelPopUp.h"
#include "game/flow/Navigation.h"
#include "game/play/DecorRate.h"
#include "game/scene/FlowPopups.h"
#include "game/scene/PopupKit.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"

namespace game::scene {

using engine::Node;
namespace pal = ui::palette;

namespace {

// Adds no button of its own. The root carries ChallengeLevelPopUp, and the only moving part built
// here is the row of waiting dots.
Node* Announcement(engine::World&, Node* parent) {
  popup::Chrome c = popup::Make(parent, {.name = "ChallengeLevelPopUp", .title = "CHALLENGE!", .panelSize = {880, 760}});
  c.root->AddComponent<ChallengeLevelPopUp>();
  ui::Label(c.panel, "Heading", "Bonus level", 84, pal::kInk, {0.5f, 0.5f}, {0, 150}, {760, 120});
  auto* sub = ui::Label(c.panel, "Rule", "Only a few moves. Think before you pull!", 46, pal::kInk, {0.5f, 0.5f},
                        {0, 20}, {760, 80}, false);
  sub->bestFit = true;
  // Three dots that light in turn while the level is made.
  Node* row = ui::Rect(c.panel, "Dots", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The clip keeps its own copy of these handles and tests each one before use, so an image that
  // is gone is skipped.
  std::vector<engine::Ref<engine::Image>> dots;
  for (int i = 0; i < 3; ++i) {
    Node* d = ui::Rect(row, "Dot" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {-90.0f + 90.0f * static_cast<float>(i), -170},
                       {50, 50});
    dots.emplace_back(ui::AddImage(d, pal::kAccent, 25, false));
  }
  auto* wait = row->AddComponent<engine::Animator>();
  // The looping 0.9 s is three dots times the 0.3 s step used below; a fourth dot would need 1.2 s
  // to get its turn.
  wait->AddClip({"Wait", 0.9f, true,
                       [dots](float t) {
                         // The index of the lit dot is the time cut into 0.3 s steps: at t = 0.45
                         // the division gives 1.5, truncated to 1, so the middle dot is opaque and
                         // the other two stay at 0.3.
                         for (std::size_t i = 0; i < dots.size(); ++i)
                           if (auto* img = dots[i].get()) img->color.a = (static_cast<int>(t / 0.3f) == static_cast<int>(i)) ? 1.0f : 0.3f;
                       },
                       {}, kDecorPosesPerSecond});
  wait->defaultClip = "Wait";
  return c.root;
}

// Builds the widgets and hands them to ChallengeLevelComplete through its fields; the buttons only
// forward presses to that component.
Node* ChallengeComplete(engine::World&, Node* parent) {
  popup::Chrome c = popup::Make(parent, {.name = "ChallengeLevelComplete", .title = "AMAZING!", .panelSize = {900, 1120}});
  auto* p = c.root->AddComponent<ChallengeLevelComplete>();
  // Button callbacks hold this handle instead of the raw pointer, and do nothing once it tests
  // false.
  engine::Ref<ChallengeLevelComplete> self(p);
  p->title = c.title;
  Node* coinPos = nullptr;
  p->coinAmount = popup::CoinCounter(c.root, &coinPos);
  p->coinPos = coinPos;
  ui::Label(c.panel, "Heading", "Challenge Complete", 60, pal::kInk, {0.5f, 0.5f}, {0, 390}, {760, 90});
  p->levelCompleteEmoji = {"icon/emoji_happy_1", "icon/emoji_happy_2", "icon/emoji_happy_3"};
  p->emojiImg = popup::Picture(c.panel, "Emoji", "icon/emoji_happy_1", {0.5f, 0.5f}, {0, 185}, {280, 280});
  p->rewardAmountTxt = popup::CoinAmountRow(c.panel, "Reward", {0, -20});
  // Takes the parent of the amount text, so it depends on how CoinAmountRow nests its nodes.
  p->rewardCoin = p->rewardAmountTxt->node()->parent();
  auto dbl = popup::AdRewardButton(c.panel, "DoubleRewardBtn", pal::kGreen, {0, -190}, {600, 150}, [self] {
    if (self) self->On_Double_Reward_Btn_Click();
  });
  p->doubleRewardBtn = dbl.button->node();
  p->doubleRewardText = dbl.amount;
  ui::MakeButton(c.panel, "HomeBtn", "HOME", pal::kBlue, {0.5f, 0.5f}, {-215, -400}, {300, 140}, [self] {
    if (self) self->On_Home_Btn_Click();
  }, 56);
  ui::MakeButton(c.panel, "NextBtn", "NEXT", pal::kAccent, {0.5f, 0.5f}, {165, -400}, {400, 140}, [self] {
    if (self) self->On_Next_Btn_Click();
  }, 64);
  return c.root;
}

}  // namespace

// The key is the prefix plus the popup's name, so a popup has to be asked for by the same pair.
void RegisterChallengePopups() {
  auto& t = engine::Templates();
  t.Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::ChallengeLevel)), Announcement);
  t.Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::ChallengeComp)), ChallengeComplete);
}

}  // namespace game::scene
