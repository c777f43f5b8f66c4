#pragma once
// The way into the game: the first-scene controller opens the launch screen,
// whose bar runs 7 s before the home screen opens.
#include <functional>
#include <vector>

#include "engine/Tween.h"
#include "engine/ui/Widgets.h"
#include "game/flow/SingletonComponent.h"

namespace game {

class ATT_Controller final : public engine::Component {
 public:
  std::vector<std::function<void()>> sentTrackingAuthorizationRequest;  // never raised in this build
  void RequestAuthorizationTracking();
  void Start() override { RequestAuthorizationTracking(); }
  std::string_view TypeName() const override { return "ATT_Controller"; }
};

class LaunchScreen final : public engine::Component {
 public:
  engine::Ref<engine::Slider> splashScreenProgresserSlider;
  engine::Tween _launchTween;
  /// Ends the launch screen: the banner is requested and the home screen opens.
  void Complete();
  void Start() override;
  std::string_view TypeName() const override { return "LaunchScreen"; }
};

class HomeScreen final : public SingletonComponent<HomeScreen> {
 public:
  engine::Ref<engine::Text> coinTxt;
  void Update_Coin_Text();
  void On_Play_Btn_Click();
  void On_MoreGame_Ad_Btn_Click();
  void On_Setting_Btn();
  void On_Coin_Btn_Click();
  void OnEnable() override { Update_Coin_Text(); }
  void Start() override;
  std::string_view TypeName() const override { return "HomeScreen"; }
};

}  // namespace game
