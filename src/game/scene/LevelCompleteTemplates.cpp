// The two level-complete popups: the plain one and the gift-box one.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Templates.h"
#include "game/flow/GeneralAnimation.h"
#include "game/flow/LevelCompletePopUp.h"
#include "game/flow/LevelCompleteUnBoxPopUp.h"
#include "game/flow/Navigation.h"
#include "game/scene/FlowPopups.h"
#include "game/scene/PopupKit.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"

namespace game::scene {

using engine::Node;
using engine::Vec2;
namespace pal = ui::palette;

namespace {

// Seconds into the opening animation at which the gift box starts to fill.
constexpr float kFillEventSeconds = 0.5f;
// How much the gift box grows as it opens.
constexpr float kOpenedScale = 1.15f;

// The gift box: a faint empty box with the filled part drawn over it from the bottom.
engine::Image* GiftBox(Node* parent, Vec2 pos, Vec2 size) {
  // The empty box is created first so that the filled one, a later sibling with the same position
  // and size, is drawn on top. Its name is looked up again by LevelUnBox, so the two must change
  // together.
  auto* ghost = popup::Picture(parent, "GiftBoxEmpty", "icon/giftbox", {0.5f, 0.5f}, pos, size);
  ghost->color = {1, 1, 1, 0.25f};
  auto* box = popup::Picture(parent, "GiftBox", "icon/giftbox", {0.5f, 0.5f}, pos, size);
  box->filled = true;
  box->fillMethod = engine::FillMethod::Vertical;
  // Starts with nothing filled, so at first only the faint box shows; the caller keeps the
  // returned image to raise the amount.
  box->fillAmount = 0;
  return box;
}

// The opening animation's event calls Fill_Gift_Box on the popup's
// GeneralAnimation, which exists only once the chrome is made.
popup::Chrome MakeWithFillEvent(Node* parent, popup::Look look) {
  // Breaks a circle: the event must be in the look before Make is called, but its target can be
  // added only to the root that Make returns. The event therefore shares this holder, which is
  // filled in afterwards. Until then, or once the component is destroyed, the event finds null and
  // does nothing.
  auto anim = std::make_shared<engine::Ref<GeneralAnimation>>();
  look.openEvents.push_back({kFillEventSeconds, [anim] {
                               if (auto* a = anim->get()) a->Fill_Gift_Box();
                             }});
  popup::Chrome c = popup::Make(parent, look);
  *anim = c.root->AddComponent<GeneralAnimation>();
  return c;
}

Node* LevelComplete(engine::World&, Node* parent) {
  popup::Chrome c = MakeWithFillEvent(
      parent, {.name = "LevelCompletePopUp", .title = "AMAZING!", .panelSize = {900, 1180}, .panelOffset = {0, -20}});
  auto* p = c.root->AddComponent<LevelCompletePopUp>();
  engine::Ref<LevelCompletePopUp> self(p);
  p->title = c.title;
  Node* coinPos = nullptr;
  p->coinAmount = popup::CoinCounter(c.root, &coinPos);
  p->coinPos = coinPos;
  p->levelTxt = ui::Label(c.panel, "LevelTxt", "Level  1", 60, pal::kInk, {0.5f, 0.5f}, {0, 420}, {700, 90});
  p->giftBox = GiftBox(c.panel, {0, 190}, {320, 320});
  p->rewardAmountTxt = popup::CoinAmountRow(c.panel, "Reward", {0, -60});
  auto dbl = popup::AdRewardButton(c.panel, "DoubleRewardBtn", pal::kGreen, {0, -230}, {600, 150}, [self] {
    if (self) self->On_Double_Reward_Btn_Click();
  });
  p->doubleRewardBtn = dbl.button->node();
  p->doubleRewardText = dbl.amount;
  p->coinReward = dbl.button->node();
  ui::MakeButton(c.panel, "HomeBtn", "HOME", pal::kBlue, {0.5f, 0.5f}, {-215, -440}, {300, 140}, [self] {
    if (self) self->On_Home_Btn_Click();
  }, 56);
  auto* next = ui::MakeButton(c.panel, "NextBtn", "NEXT", pal::kAccent, {0.5f, 0.5f}, {165, -440}, {400, 140}, [self] {
    if (self) self->On_Next_Btn_Click();
  }, 64);
  p->nextBtnText = next->node()->FindChild("Caption")->GetComponent<engine::Text>();
  return c.root;
}

Node* LevelUnBox(engine::World&, Node* parent) {
  popup::Chrome c = MakeWithFillEvent(
      parent, {.name = "LevelCompleteUnBoxPopUp", .title = "AMAZING!", .panelSize = {900, 1180}, .panelOffset = {0, -20}});
  auto* p = c.root->AddComponent<LevelCompleteUnBoxPopUp>();
  engine::Ref<LevelCompleteUnBoxPopUp> self(p);
  p->title = c.title;
  Node* coinPos = nullptr;
  p->coinAmount = popup::CoinCounter(c.root, &coinPos);
  p->coinPos = coinPos;
  p->levelTxt = ui::Label(c.panel, "LevelTxt", "Level  5", 60, pal::kInk, {0.5f, 0.5f}, {0, 420}, {700, 90});
  // Opened, the box stands kOpenedScale times its size: still clear of the
  // level line above it and of the reward row below.
  p->giftBox = GiftBox(c.panel, {0, 170}, {320, 320});
  Node* boxNode = p->giftBox->node();
  Node* ghost = c.panel->FindChild("GiftBoxEmpty");
  Node* item = ui::Rect(c.panel, "RewardItem", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -95}, {520, 120});
  p->rewardAmountTxt = popup::CoinAmountRow(item, "Reward", {0, 0});
  item->SetActive(false);
  p->rewardItem = item;
  p->rewardCoin = item;
  auto open = popup::AdRewardButton(c.panel, "UnboxBtn", pal::kGreen, {0, -250}, {600, 150}, [self] {
    if (self) self->On_UnBlock_Box_Click();
  });
  open.amount->text = "OPEN";
  open.button->node()->FindChild("Coin")->SetActive(false);
  ui::MakeButton(c.panel, "HomeBtn", "HOME", pal::kBlue, {0.5f, 0.5f}, {-215, -440}, {300, 140}, [self] {
    if (self) self->On_Home_Btn_Click();
  }, 56);
  ui::MakeButton(c.panel, "NextBtn", "NEXT", pal::kAccent, {0.5f, 0.5f}, {165, -440}, {400, 140}, [self] {
    if (self) self->On_Next_Btn_Click();
  }, 64);

  // Unboxing ("Fill"): the box shakes, the button goes, and the reward is
  // paid once, however often the trigger comes.
  auto* animator = c.animator;
  p->myAnimator = animator;
  engine::Ref<Node> box(boxNode), empty(ghost), button(open.button->node());
  auto paid = std::make_shared<bool>(false);
  animator->AddClip({"Unbox", 0.9f, false,
                     [box, empty](float t) {
                       float s = t < 0.7f ? 1.0f + 0.06f * std::sin(t * 40.0f)
                                          : 1.0f + (kOpenedScale - 1) * std::min(1.0f, (t - 0.7f) / 0.2f);
                       if (Node* b = box.get()) b->SetLocalScale({s, s, 1});
                       if (Node* e = empty.get()) e->SetLocalScale({s, s, 1});
                     },
                     {{0.0f, [button] {
                         if (Node* b = button.get()) b->SetActive(false);
                       }},
                      {0.7f, [self, paid] {
                         if (*paid || !self) return;
                         *paid = true;
                         self->Give_Coin();
                       }}}});
  animator->BindTrigger("Fill", "Unbox");
  return c.root;
}

}  // namespace

// The keys are joined from the prefix and the popup's name, so whoever opens a popup must build
// the key the same way.
void RegisterLevelCompletePopups() {
  auto& t = engine::Templates();
  t.Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::LevelComplete)), LevelComplete);
  t.Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::LevelUnBox)), LevelUnBox);
}

}  // namespace game::scene
