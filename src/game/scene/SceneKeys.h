#pragma once
// Keys of the templates the scene registers (level pieces load by these keys).
namespace game::scene {

inline constexpr const char* kWallJoint = "Level/WallJoint";
inline constexpr const char* kWallPiece = "Level/WallPiece";
inline constexpr const char* kSpikeBlock = "Level/SpikeBlock";
inline constexpr const char* kBomb = "Level/Bomb";
inline constexpr const char* kBasket = "Level/Basket";
inline constexpr const char* kGems[3] = {"Level/Gem0", "Level/Gem1", "Level/Gem2"};
inline constexpr const char* kPin = "Level/Pin";
inline constexpr const char* kPinHandle = "Level/PinHandle";
inline constexpr const char* kHand = "Level/HintHand";
inline constexpr const char* kBombExplosion = "Fx/BombExplosion";
inline constexpr const char* kBallBurst = "Fx/BallBurst";
inline constexpr const char* kGamePlay = "Screens/GamePlay";
inline constexpr const char* kToast = "Ui/Toast";
inline constexpr const char* kTipCard = "Ui/TipCard";
/// Popup templates: "Popups/" + the popup's name.
inline constexpr const char* kPopupPrefix = "Popups/";

/// Play-area size, world units: construction fits each level to it (see
/// docs/levels.md); the camera that shows it is in ScreenLayout.h.
inline constexpr float kPlayLeft = -8.0f, kPlayRight = 8.0f, kPlayTop = 10.0f, kPlayBottom = -12.0f;

}  // namespace game::scene
