#pragma once
// Templates of the settings, rate, exit and shop popups and of the toast, each
// registered under the key the game manager opens it by.
namespace game::scene {

/// "Popups/Setting".
void RegisterSettingPopup();
/// "Popups/RateUs" and "Popups/Exit".
void RegisterSmallPopups();
/// "Popups/Shop".
void RegisterShopPopup();
/// "Ui/Toast": the message slides up and fades in, holds, fades out, and goes.
void RegisterToast();
/// "Ui/TipCard": a first-time tip over the level; a tap anywhere dismisses it.
void RegisterTipCard();

/// Seconds the toast takes to come in, to stay, and to fade out.
inline constexpr float kToastIn = 0.25f, kToastHold = 1.6f, kToastOut = 0.35f;

}  // namespace game::scene
