#include <filesystem>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "platform/Notifications.h"

namespace app {

Runner AddNotificationsCommand(CLI::App& root) {
  auto* cmd = root.add_subcommand("notifications", "List the scheduled reminder notifications");
  auto options = std::make_shared<CommonOptions>();
  cmd->add_option("--data-dir", options->dataDir, "Folder of prefs.sqlite3");
  return [=]() -> int {
    const std::string dir = ResolveDataDir(options->dataDir);
    const std::string path = dir + "/prefs.sqlite3";
    // Listing only reads: no folder, file or table is made where there is none.
    std::error_code ec;
    auto store = std::filesystem::exists(path, ec) ? platform::OpenSqliteStoreReadOnly(path) : platform::MakeMemoryStore();
    if (!store) {
      std::cerr << "drovix: cannot open the store in " << dir << "\n";
      return 1;
    }
    platform::StoreNotificationService service(store.get());
    const auto list = service.Scheduled();
    // One line each: due time, title, body, separated by tabs.
    for (const auto& s : list) {
      std::cout << platform::FormatGeneral(s.notification.fireTime) << '\t' << s.notification.title << '\t'
                << s.notification.text << '\n';
    }
    std::cerr << list.size() << " scheduled\n";
    return 0;
  };
}

}  // namespace app
