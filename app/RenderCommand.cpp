/*
 * Adds the `render` subcommand, which writes a PNG of a level, screen, popup, advert screen or
 * icon without a window. The runner checks the options first, and an icon then goes straight to
 * the front end's painter. Everything else builds a LevelSession, runs its world for set amounts
 * of game time until the wanted state is on show, and hands that world to renderWorldToPng.
 * Assets, seed, text metrics and replacement services have to be in place before the session is
 * built, because the game starts from them.
 */
#include <chrono>
#include <iostream>
#include <memory>
#include <regex>
#include <thread>

#include "AdScreenPictures.h"
#include "Commands.h"
#include "Modules.h"
#include "OptionChecks.h"
#include "engine/TextAssets.h"
#include "engine/ui/Widgets.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/LossReason.h"
#include "game/flow/GameManager.h"
#include "game/flow/KeyRanges.h"
#include "game/level/LevelSelect.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/Simulator.h"

namespace app {

namespace {

// The pattern admits at most five digits a side, so stoi cannot overflow; "540x960" gives w 540
// and h 960. A size such as 9000x100 is refused only after w and h are set, so use them only when
// this returns true.
bool ParseSize(const std::string& text, int& w, int& h) {
  std::smatch m;
  static const std::regex shape(R"((\d{2,5})x(\d{2,5}))");
  if (!std::regex_match(text, m, shape)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  return w <= 8192 && h <= 8192;
}

// Popups shown over a level rather than over the home screen.
bool OverLevel(game::Popups p) {
  using game::Popups;
  return p == Popups::LevelComplete || p == Popups::LevelUnBox || p == Popups::LevelFailed ||
         p == Popups::ChallengeComp || p == Popups::ChallengeLevel;
}

// Icons need no scene: painted straight to the file.
int RenderIcon(const std::string& name, int w, int h, const std::string& out) {
  if (w != h) {
    std::cerr << "drovix render: icons are square; give --size NxN\n";
    return 2;
  }
  const FrontendParts* frontend = Frontend();
  if (!frontend) {
    std::cerr << "drovix render: the front end is not there\n";
    return 1;
  }
  std::string error;
  // The painter's code becomes the exit code. Only code 1 prints the error text it filled in; code
  // 2 gets a message made here from the name and size.
  int code = frontend->paintIconToPng(name, w, out, &error);
  if (code == 2) std::cerr << "drovix render: no icon '" << name << "' at " << w << " pixels\n";
  if (code == 1) std::cerr << "drovix render: " << error << "\n";
  return code;
}

}  // namespace

Runner AddRenderCommand(CLI::App& root) {
  auto* cmd = root.add_subcommand("render", "Write a picture of a level or a screen, without a display");
  // -1 stands for no level given, since 0 is a real challenge number.
  auto level = std::make_shared<int>(-1);
  auto at = std::make_shared<float>(0.5f);
  auto mode = std::make_shared<std::string>("basic");
  auto screen = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  auto size = std::make_shared<std::string>("540x960");
  auto toast = std::make_shared<std::string>();
  auto loss = std::make_shared<std::string>();
  auto options = std::make_shared<CommonOptions>();
  auto* levelOpt = cmd->add_option("--level", *level, "Level number to build (basic from 1, challenge from 0)")
                       ->check(CLI::Range(0, game::keys::kMaxLevelNumber));
  cmd->add_option("--at", *at, "Seconds to run after the level becomes playable")
      ->check(FiniteNumber() & CLI::Range(0.0f, 600.0f));
  cmd->add_option("--mode", *mode, "basic or challenge")->check(CLI::IsMember({"basic", "challenge"}));
  auto* screenOpt = cmd->add_option("--screen", *screen,
                                    "launch, home, game, a popup name (LevelComplete, Shop, ...), or an advert "
                                    "screen (Interstitial, Rewarded, AdLoader, Banner)");
  // The runner relies on this: a given level means that no screen was named, so the popup stays
  // Null.
  levelOpt->excludes(screenOpt);
  auto icon = std::make_shared<std::string>();
  auto* iconOpt = cmd->add_option("--icon", *icon, "app (the app's icon, square) or a painted icon's name");
  iconOpt->excludes(levelOpt)->excludes(screenOpt);
  cmd->add_option("--out", *out, "PNG file to write")->required();
  cmd->add_option("--size", *size, "Picture size WxH (default 540x960)");
  cmd->add_option("--loss", *loss, "With --screen LevelFailed: why the level was lost (grey, out, bomb, moves)")
      ->check(CLI::IsMember({"grey", "out", "bomb", "moves"}));
  cmd->add_option("--toast", *toast, "Also show a toast with this text (drawn once it has come in)");
  cmd->add_option("--assets", options->assets, "Asset folder");
  cmd->add_option("--seed", options->seed, "Random seed")->check(SeedNumber());
  cmd->add_option("--data-dir", options->dataDir, "Read the store and cached icons from this folder (default: none)");
  // The banner as the player sees it (not on the launch screen, before it is asked for).
  auto ads = std::make_shared<AdsOption>();
  ads->AddTo(*cmd);

  return [=]() -> int {
    int w = 0, h = 0;
    if (!ParseSize(*size, w, h)) {
      std::cerr << "drovix render: --size takes WxH, e.g. 540x960\n";
      return 2;
    }
    // An icon ends here, before the assets, the seed or a session is touched.
    if (!icon->empty()) return RenderIcon(*icon, w, h, *out);
    if (*level < 0 && screen->empty()) {
      std::cerr << "drovix render: give --level N, --screen NAME or --icon NAME\n";
      return 2;
    }
    if (*level == 0 && *mode != "challenge") {
      std::cerr << "drovix render: basic levels are numbered from 1\n";
      return 2;
    }
    game::Popups popup = game::Popups::Null;
    const bool adScreen = IsAdScreen(*screen);
    // A name that is neither an advert screen nor one of the three plain screens has to be a
    // popup, so Null from PopupFromName means the name is unknown. For the others popup stays
    // Null, which the steps below test.
    if (!screen->empty() && !adScreen && *screen != "launch" && *screen != "home" && *screen != "game") {
      popup = game::PopupFromName(*screen);
      if (popup == game::Popups::Null) {
        std::cerr << "drovix render: unknown screen '" << *screen << "'\n";
        return 2;
      }
    }
    if (!CheckAssetsFolder(*options, "render")) return 1;
    const FrontendParts* frontend = Frontend();
    if (!frontend) {
      std::cerr << "drovix render: pictures need the front end (drovix-frontend.so), which could not be loaded\n";
      return 1;
    }
    // Replaced before the seed is applied and before it is cast to unsigned for the request, where
    // a negative number would wrap to a huge one.
    if (options->seed < 0) options->seed = 1;
    ApplyAssetsAndSeed(*options);
    // Layout with the real font, so labels are sized as they are drawn.
    engine::SetTextMetrics(frontend->textMetrics());

    // Pictures never reach the network; cached icons are drawn from the data folder.
    platform::OfflineHttpClient offline;
    // Locals are destroyed in reverse order, so the offline client and this decoder, both declared
    // before icons, outlive the cache built from them.
    auto decoder = frontend->imageDecoder();
    std::unique_ptr<platform::ImageCache> icons;
    // Nor do they reschedule the player's reminders (their clock is fixed).
    auto scratch = platform::MakeMemoryStore();
    platform::StoreNotificationService reminders(scratch.get());
    // Starts as a copy of the current services, so those not replaced below stay as they were.
    platform::Services services = platform::Get();
    services.http = &offline;
    services.notifications = &reminders;
    if (!options->dataDir.empty()) {
      icons = MakeIconCache(options->dataDir, offline, *decoder);
      frontend->drawDownloadsFrom(options->dataDir);
      services.images = icons.get();
    }
    // Declared before the session so that the game is built with these services and is gone again
    // before they are taken away.
    platform::ScopedServices scope(services);

    game::SimRequest req;
    req.dataDir = options->dataDir;
    // Without --level, LevelUnBox is shown over level 5 and everything else starts from level 1.
    req.level = *level >= 0 ? *level : (popup == game::Popups::LevelUnBox ? 5 : 1);
    req.mode = *mode == "challenge" ? 1 : 0;
    // Only basic levels get a multiplayer worked out from their number; a challenge keeps the
    // request's default.
    if (req.mode == 0) req.multiplayer = game::LevelMultiplayerFor(req.level);
    req.seed = static_cast<std::uint64_t>(options->seed);
    // Decides which path is taken below: wait for a playable level, or open the launch or home
    // screen.
    bool levelShown = *level >= 0 || *screen == "game" || (popup != game::Popups::Null && OverLevel(popup));
    req.openLevel = levelShown;
    std::unique_ptr<AdScreenPicture> adPicture = adScreen ? std::make_unique<AdScreenPicture>() : nullptr;
    std::unique_ptr<InstalledAds> adverts;
    // Advert screens draw their own picture, so the adverts option is installed only for the rest.
    // adverts therefore stays null for an advert screen, and the banner step at the end passes it
    // by.
    if (!adScreen && !(adverts = ads->Install(req.seed))) return 2;
    req.firstTips = true;  // the picture shows what a player new to the level's pieces sees
    game::LevelSession session(req);
    engine::World& world = session.world();
    auto* gm = game::GameManager::Inst();
    if (levelShown) {
      // A level that is not ready in time gives only a warning, and the picture is still drawn as
      // far as the level has come.
      if (!session.RunUntilPlayable(10)) std::cerr << "drovix render: the level did not finish building\n";
      world.RunFor(*level >= 0 ? *at : 0.5f);
    } else {
      // Nothing is shown yet (the active screen starts as home): open the launch screen first.
      gm->Show_Screen(game::Screens::LaunchScreen);
      // Popups that do not belong over a level, and advert screens too, are shown on top of home.
      if (*screen != "launch") gm->Show_Screen(game::Screens::HomeScreen);
      world.RunFor(*screen == "launch" ? 2.0f : 0.5f);
    }
    if (popup != game::Popups::Null) {
      // The winning popups animate as they do after a real win: the level is complete.
      game::GamePlayScreen::IsLevelComplete = OverLevel(popup) && popup != game::Popups::LevelFailed;
      // The reason is recorded before Show_Popup, so it is already there when the popup opens.
      // Without --loss none of the four tests match and nothing is recorded.
      if (*loss == "grey") game::RecordLoss(game::LossReason::GreyBall);
      if (*loss == "out") game::RecordLoss(game::LossReason::BallOut);
      if (*loss == "bomb") game::RecordLoss(game::LossReason::Bomb);
      if (*loss == "moves") game::RecordLoss(game::LossReason::NoMovesLeft);
      gm->Show_Popup(popup, true);
      // Past the opening animation, the gift-box fill and the input blocker.
      world.RunFor(2.5f);
      // Cached icons are checked on the cache's thread: the picture waits for them.
      for (int i = 0; i < 1000 && platform::Get().images->Pending() > 0; ++i) {
        // At most 1000 rounds of 2 ms, about two seconds of sleep, so an icon that never finishes
        // cannot hang the command. The tick keeps the world running during the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        world.Tick(engine::kHeadlessFrameTime);
      }
    }
    if (!toast->empty()) {
      gm->Make_Toast(*toast);
      world.RunFor(0.5f);
    }
    if (adPicture) adPicture->Show(world, *screen);
    if (adverts && *screen != "launch") RaiseBanner(*adverts);
    std::string error;
    if (!frontend->renderWorldToPng(world, w, h, *out, &error)) {
      std::cerr << "drovix render: " << error << "\n";
      return 1;
    }
    return 0;
  };
}

}  // namespace app
