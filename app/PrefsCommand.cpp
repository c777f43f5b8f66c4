/*
 * Adds the `prefs` subcommand, which prints or changes entries of the key-value store kept in
 * prefs.sqlite3. AddPrefsCommand only declares the options; the runner it returns does the work
 * once parsing has filled them. The runner opens a store suited to the subcommand, then takes the
 * list, get or set branch, with the tables in game::keys supplying defaults, encodings and ranges.
 * It returns 1 when the store cannot be opened or written, and 2 when a key or value is refused.
 */
#include <filesystem>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/KeyRanges.h"
#include "platform/KeyValueStore.h"

namespace app {

namespace {
std::string Show(const platform::StoredValue& v) {
  switch (v.kind) {
    case platform::ValueKind::Integer: return std::to_string(v.integer);
    case platform::ValueKind::Text: return v.text;
    case platform::ValueKind::Absent: return "";
  }
  return "";
}

bool ParseInt(const std::string& s, std::int32_t& out) {
  try {
    std::size_t used = 0;
    // stoll stops at the first character that is no digit, so used must reach the end of the text:
    // "12x" gives 2 of 3 and is refused. Parsing into a long long lets 2147483648 be seen as too
    // large instead of wrapping.
    long long v = std::stoll(s, &used);
    if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  } catch (...) {
    // stoll throws on empty text and on numbers past long long; both count as no integer, and out
    // is left as it was.
    return false;
  }
}
}  // namespace

Runner AddPrefsCommand(CLI::App& root) {
  auto* cmd = root.add_subcommand("prefs", "List, read or change the saved progress and switches");
  // The options write through these pointers during parsing and the runner holds copies of them,
  // so the strings outlive this function.
  auto options = std::make_shared<CommonOptions>();
  auto key = std::make_shared<std::string>();
  auto value = std::make_shared<std::string>();
  cmd->add_option("--data-dir", options->dataDir, "Folder of prefs.sqlite3");
  // Exactly one subcommand runs, so get and set can share one key string.
  cmd->require_subcommand(1, 1);
  auto* list = cmd->add_subcommand("list", "Every key with its value (or the value an absent key reads as)");
  auto* get = cmd->add_subcommand("get", "One key's stored value");
  get->add_option("KEY", *key, "The key")->required();
  auto* set = cmd->add_subcommand("set", "Store a value (integer keys take integers)");
  set->add_option("KEY", *key, "The key")->required();
  set->add_option("VALUE", *value, "The value")->required();
  // --data-dir may come before or after list/get/set.
  for (auto* sub : {list, get, set}) sub->fallthrough();

  return [=]() -> int {
    const std::string dir = ResolveDataDir(options->dataDir);
    const std::string path = dir + "/prefs.sqlite3";
    // Reading creates nothing: with no store yet every key reads as absent.
    std::unique_ptr<platform::KeyValueStore> store;
    // With an error_code, exists returns false instead of throwing when the path cannot be
    // examined.
    std::error_code ec;
    if (set->parsed())
      store = platform::OpenSqliteStore(path);
    else if (std::filesystem::exists(path, ec))
      store = platform::OpenSqliteStoreReadOnly(path);
    else
      store = platform::MakeMemoryStore();
    if (!store) {
      std::cerr << "drovix prefs: cannot open " << path << "\n";
      return 1;
    }
    if (list->parsed()) {
      std::size_t n = 0;
      const auto* known = game::keys::All(&n);
      for (std::size_t i = 0; i < n; ++i) {
        auto v = store->Get(known[i].key);
        if (v.kind == platform::ValueKind::Absent)
          std::cout << known[i].key << " = " << known[i].absentReadsAs << " (absent)\n";
        else
          std::cout << known[i].key << " = " << Show(v) << "\n";
      }
      // Stored keys that the game's table does not name follow the known ones, in the store's own
      // order.
      for (const auto& k : store->Keys())
        if (!game::keys::Find(k)) std::cout << k << " = " << Show(store->Get(k)) << "\n";
      return 0;
    }
    if (get->parsed()) {
      auto v = store->Get(*key);
      const auto* info = game::keys::Find(*key);
      if (v.kind == platform::ValueKind::Absent) {
        // A game key not written yet reads as its default, as `list` shows it.
        if (info) {
          std::cout << info->absentReadsAs << "\n";
          return 0;
        }
        std::cerr << "drovix prefs: unknown key " << *key << "\n";
        return 2;
      }
      std::cout << Show(v) << "\n";
      return 0;
    }
    // set
    const auto* info = game::keys::Find(*key);
    std::int32_t number = 0;
    bool isInt = ParseInt(*value, number);
    if (info && info->encoding == game::keys::Encoding::Integer && !isInt) {
      std::cerr << "drovix prefs: " << *key << " holds an integer; '" << *value << "' is not one\n";
      return 2;
    }
    // Past these the game's counters would overflow or name no level.
    if (const auto range = game::keys::RangeOf(*key); range && isInt && (number < range->min || number > range->max)) {
      std::cerr << "drovix prefs: " << *key << " takes " << range->min << " to " << range->max << "; " << number
                << " is outside\n";
      return 2;
    }
    // A known key follows its declared encoding, while an unknown one becomes an integer whenever
    // its value parses as one. So 12 is stored as a number under an unknown key but as text under
    // a known text key.
    const bool written = (info && info->encoding == game::keys::Encoding::Integer) || (!info && isInt)
                             ? store->SetInt(*key, number)
                             : store->SetString(*key, *value);
    if (!written) {
      std::cerr << "drovix prefs: " << *key << " was not saved in " << path << " (see the STORE line above)\n";
      return 1;
    }
    return 0;
  };
}

}  // namespace app
