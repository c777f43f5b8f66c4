// drovix autoplay: the whole app played headless, as a player would.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>

#include "AdsOption.h"
#include "Commands.h"
#include "OptionChecks.h"
#include "game/flow/GeneralDataManager.h"
#include "game/scene/Autoplay.h"
#include "game/scene/GameRuntime.h"

namespace app {

namespace {
// Resident memory of this process, MB (0 where /proc is not there).
double ResidentMegabytes() {
  // The second number in statm is the resident size in pages, hence the page size below: 25600
  // pages of 4096 bytes give 100 MB. A line that does not parse gives 0 as well.
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The precision of each %.*s cuts the two fixed strings to length: 45 of 100 gives 45 * 30 / 100 =
// 13 hashes and 17 dots. Both strings must be at least kWidth long. A total of zero draws a full
// bar.
void DrawBar(int done, int total) {
  constexpr int kWidth = 30;
  int filled = total > 0 ? done * kWidth / total : kWidth;
  std::fprintf(stderr, "\r[%.*s%.*s] %d/%d", filled, "##############################", kWidth - filled,
               "..............................", done, total);
  std::fflush(stderr);
}
}  // namespace

Runner AddAutoplayCommand(CLI::App& root) {
  auto* cmd = root.add_subcommand("autoplay", "Play the whole app headless from launch, as a player would");
  // The parser fills these objects after this function has returned. The runner copies the shared
  // pointers, so it reads the parsed values and keeps the objects alive.
  auto options = std::make_shared<CommonOptions>();
  auto play = std::make_shared<game::AutoplayOptions>();
  auto ads = std::make_shared<AdsOption>();
  AddCommonOptions(*cmd, *options);
  ads->AddTo(*cmd);
  cmd->add_option("--levels", play->levels, "Basic levels to win (challenges come on top)")->check(CLI::Range(1, 100000));
  cmd->add_flag("--watch-ads", play->watchAds, "Take every reward offered for an advert");
  cmd->add_option("--gap", play->gap, "Seconds between pin pulls")->check(FiniteNumber() & CLI::Range(0.05f, 10.0f));
  auto rssEvery = std::make_shared<int>(0);
  cmd->add_option("--rss-every", *rssEvery, "Print the resident memory every N won levels (soak runs)")
      ->check(CLI::Range(1, 100000));

  return [=]() -> int {
    AppServices services;
    if (!services.Start(*options)) return 1;
    auto adverts = ads->Install(options->seed >= 0 ? static_cast<std::uint64_t>(options->seed) : std::random_device{}());
    // Exit code 2 marks an advert script that cannot be used; failed services, a stuck run and
    // unsaved progress give 1.
    if (!adverts) return 2;
    // Taking reward offers means watching the adverts: they wait for our close.
    adverts->SetPlayerPresent(play->watchAds);
    bool bar = isatty(STDERR_FILENO) != 0;
    auto started = std::chrono::steady_clock::now();
    game::AutoplayResult result;
    {
      // The inner scope ends the game before the adverts and the services, which are declared
      // outside it, are taken down.
      game::GameRuntime runtime;
      result = game::Autoplay(runtime.world(), *play, [&](const game::AutoplayLevel& l, const game::AutoplayResult& r) {
        // Wipes the bar first, so the level's line does not land on top of it; the bar is drawn
        // again at the end of the callback.
        if (bar) std::fprintf(stderr, "\r\033[K");
        std::cout << l.mode << " " << l.number << " " << l.outcome << " coins " << l.coins << std::endl;
        // The zero test comes first because it also guards the modulo. With 50 the memory is
        // printed after basic wins 50, 100 and so on.
        if (*rssEvery > 0 && l.mode == "basic" && l.outcome == "won" && r.basicWon % *rssEvery == 0)
          std::cout << "rss after " << r.basicWon << " levels: " << static_cast<int>(ResidentMegabytes() * 10) / 10.0
                    << " MB" << std::endl;
        if (bar) DrawBar(r.basicWon, play->levels);
      });
      runtime.world().Quit();
    }
    if (bar) std::fprintf(stderr, "\r\033[K");
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The wall time is cut to milliseconds, not rounded: 12.3456 s prints as 12.345.
    std::cout << "autoplay: " << result.basicWon << " levels and " << result.challengesWon << " challenges won, "
              << result.losses << " lost; LevelNumber " << game::GeneralDataManager::LevelNumber() << ", BonusLevel "
              << game::GeneralDataManager::BonusLevel() << ", coins " << game::GeneralDataManager::MyCoin() << "; "
              << static_cast<long long>(result.simSeconds) << " s of play in " << static_cast<int>(wall * 1000) / 1000.0
              << " s" << std::endl;
    if (!result.ok) {
      std::cerr << "drovix autoplay: " << result.stuck << "\n";
      return 1;
    }
    // A run that played through still fails when the store lost a write.
    if (!services.CheckSaved("autoplay")) return 1;
    return 0;
  };
}

}  // namespace app
