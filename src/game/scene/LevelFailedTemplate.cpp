// The level-failed popup.
#include "engine/Templates.h"
#include "game/flow/LevelFailedPopUp.h"
#include "game/flow/Navigation.h"
#include "game/scene/FlowPopups.h"
#include "game/scene/PopupKit.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"

namespace game::scene {

using engine::Node;
namespace pal = ui::palette;

namespace {

// Same pattern as the other result popups: the widgets are made here, stored in LevelFailedPopUp's
// fields, and the presses go back to it through a handle tested first.
Node* LevelFailed(engine::World&, Node* parent) {
  popup::Chrome c = popup::Make(parent, {.name = "LevelFailedPopUp", .title = "OOPS!", .panelSize = {900, 1120}});
  auto* p = c.root->AddComponent<LevelFailedPopUp>();
  engine::Ref<LevelFailedPopUp> self(p);
  Node* coinPos = nullptr;
  p->coinAmount = popup::CoinCounter(c.root, &coinPos);
  p->coinPos = coinPos;
  p->levelNum = ui::Label(c.panel, "LevelNum", "Level  1", 60, pal::kInk, {0.5f, 0.5f}, {0, 390}, {760, 90});
  p->levelFailedEmoji = {"icon/emoji_sad_1", "icon/emoji_sad_2", "icon/emoji_sad_3"};
  // Empty until a reason is set. At y 318 and 64 high it spans 286 to 350, clear of the emoji,
  // whose top is at 150 + 115 = 265.
  p->lossReasonTxt = ui::Label(c.panel, "LossReason", "", 44, pal::kInk, {0.5f, 0.5f}, {0, 318}, {780, 64}, false);
  p->lossReasonTxt->bestFit = true;
  p->emojiImg = popup::Picture(c.panel, "Emoji", "icon/emoji_sad_1", {0.5f, 0.5f}, {0, 150}, {230, 230});
  auto* hint = ui::Label(c.panel, "RewardInstruction", "Watch a video for free coins!", 46, pal::kInk, {0.5f, 0.5f},
                         {0, -20}, {760, 70}, false);
  hint->bestFit = true;
  // Keeps the node, not the text, so the whole line can be switched on or off.
  p->rewardInstructionText = hint->node();
  auto free = popup::AdRewardButton(c.panel, "FreeRewardBtn", pal::kGold, {0, -170}, {600, 150}, [self] {
    if (self) self->On_FreeReward_Btn_Click();
  });
  // A fixed caption: it does not set what is paid, so it must be kept equal to the coins the click
  // handler gives.
  free.amount->text = "+100";
  free.amount->color = pal::kInk;  // white on gold read faintly, even outlined
  p->coinReward = free.button->node();
  ui::MakeButton(c.panel, "HomeBtn", "HOME", pal::kBlue, {0.5f, 0.5f}, {-215, -400}, {300, 140}, [self] {
    if (self) self->On_Home_Btn_Click();
  }, 56);
  // Retry goes through On_Next_Btn_Click, the handler name the other popups use for NEXT; there is
  // no separate retry handler.
  ui::MakeButton(c.panel, "RetryBtn", "RETRY", pal::kAccent, {0.5f, 0.5f}, {165, -400}, {400, 140}, [self] {
    if (self) self->On_Next_Btn_Click();
  }, 64);
  return c.root;
}

}  // namespace

void RegisterLevelFailedPopup() {
  engine::Templates().Register(std::string(kPopupPrefix) + std::string(PopupName(Popups::LevelFailed)), LevelFailed);
}

}  // namespace game::scene
