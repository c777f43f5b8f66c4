#pragma once
// drovix render --screen Interstitial | Rewarded | AdLoader | Banner: the
// advert screens over the home screen, reached through the real ad manager
// on simulated networks that fill at once.
#include <memory>
#include <string>

#include "AdsOption.h"

namespace engine {
class World;
}

namespace app {

bool IsAdScreen(const std::string& name);

/// Puts the banner up where the game shows it by the time any screen after
/// the launch screen is seen (it is asked for when the launch screen ends).
/// Only the networks' clock runs, up to maxSeconds; the world's stays where it
/// is. False when no banner came up (no fill, offline).
bool RaiseBanner(InstalledAds& ads, float maxSeconds = 5);

class AdScreenPicture {
 public:
  /// Installs the networks; make it before the scene so the scene finds them.
  AdScreenPicture();
  /// Brings the named advert screen up over what is shown and runs to a moment that shows it whole.
  void Show(engine::World& world, const std::string& name);

 private:
  std::unique_ptr<InstalledAds> ads_;
};

}  // namespace app
