#pragma once
// Templates of the level-flow popups (level complete, gift box, level failed,
// challenge announcement and challenge complete, daily reward) and of the
// flying coin, each registered under its key.
namespace game::scene {

void RegisterLevelCompletePopups();
void RegisterLevelFailedPopup();
void RegisterChallengePopups();
void RegisterDailyRewardPopup();
void RegisterCoin();

inline void RegisterFlowPopups() {
  RegisterLevelCompletePopups();
  RegisterLevelFailedPopup();
  RegisterChallengePopups();
  RegisterDailyRewardPopup();
  RegisterCoin();
}

/// Key of the flying coin's template.
inline constexpr const char* kCoin = "Ui/Coin";

}  // namespace game::scene
