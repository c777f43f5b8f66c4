#pragma once
// The look every popup shares: a dimmed backdrop, a rounded panel that pops in,
// a ribbon title and a coin counter. Each popup's own template adds the rest.
#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Widgets.h"

namespace game::scene::popup {

struct Chrome {
  engine::Node* root = nullptr;   // the backdrop, named after the popup
  engine::Node* panel = nullptr;  // centred card the controls go on
  engine::Text* title = nullptr;
  engine::Animator* animator = nullptr;  // plays "Open" on its first frame
};

struct Look {
  std::string name = {};       // the root's name (PopUpClickClose compares by it)
  std::string title = {};
  engine::Vec2 panelSize{900, 1000};
  engine::Vec2 panelOffset{0, 0};
  bool closeOnBackdrop = false;  // a click on the backdrop closes the popup
  /// Events of the opening animation, seconds after the popup's first frame.
  std::vector<std::pair<float, std::function<void()>>> openEvents = {};
};

/// Length of the opening animation, seconds.
constexpr float kOpenSeconds = 0.35f;

Chrome Make(engine::Node* parent, const Look& look);
/// A coin counter at the top of the screen; *coinPos (if given) is the coin picture, where showers fly.
engine::Text* CoinCounter(engine::Node* root, engine::Node** coinPos);
/// Refits a coin pill (ui::CoinPill) for the popups' narrower padding: a
/// smaller coin further left and the balance further right keep a gap between them.
void FitPillForPopup(engine::Text* balance);
/// Least space between a coin picture and the number beside it, canvas units.
inline constexpr float kCoinGap = 14;
/// A round close button ("X") at the panel's top right, under the ribbon.
engine::Button* CloseButton(engine::Node* panel, std::function<void()> onClick);
/// An image showing a baked picture by sprite key (see the front end's icon art).
engine::Image* Picture(engine::Node* parent, std::string name, std::string sprite, engine::Vec2 anchor, engine::Vec2 pos,
                       engine::Vec2 size);

}  // namespace game::scene::popup

namespace game::scene::popup {

struct RewardButton {
  engine::Button* button = nullptr;
  engine::Text* amount = nullptr;  // "+N" beside the coin
};
/// A button that pays coins for a rewarded advert: "AD" badge, coin, amount.
RewardButton AdRewardButton(engine::Node* parent, std::string name, engine::Color color, engine::Vec2 pos,
                            engine::Vec2 size, std::function<void()> onClick);
/// A row with a coin and an amount ("+N"), centred at pos; returns the amount text.
engine::Text* CoinAmountRow(engine::Node* parent, std::string name, engine::Vec2 pos, int fontSize = 84);

}  // namespace game::scene::popup
