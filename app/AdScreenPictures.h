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
