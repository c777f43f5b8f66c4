// Behaviour every store must share, run against the memory and SQLite stores.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "TestSupport.h"
#include "platform/KeyValueStore.h"

namespace platform {
namespace {

using test::LogCapture;
using test::UniqueKey;

struct StoreKind {
  const char* name;
  bool onDisk;
};

// Every TEST_P below runs once per StoreKind, and gtest builds a new fixture for each run, so each
// test opens its own store and sees nothing of the others.
class StoreContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam().onDisk) {
      // The folder is made first because the store's path comes from it.
      dir_.emplace();
      store_ = OpenSqliteStore(dir_->File("prefs.sqlite3"));
    } else {
      store_ = MakeMemoryStore();
    }
    // A fatal failure in SetUp makes gtest skip the test body, so store() is not called on a null
    // pointer.
    ASSERT_NE(store_, nullptr);
  }

  KeyValueStore& store() { return *store_; }

 private:
  // Declared before store_ because members are destroyed in reverse order: the store goes, and
  // with it its hold on the file, before the folder object does.
  std::optional<test::TempDir> dir_;
  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreContract, AbsentKeyReadsAsAbsentAndDefaults) {
  EXPECT_EQ(store().Get("missing").kind, ValueKind::Absent);
  EXPECT_FALSE(store().HasKey("missing"));
  EXPECT_EQ(ReadInt(store(), "missing", 17), 17);
  EXPECT_EQ(ReadString(store(), "missing", "fallback"), "fallback");
}

// One row of the round-trip table. Of integer and text only the one that matches kind is compared;
// the other holds a filler.
struct Write {
  const char* label;
  std::function<void(KeyValueStore&, std::string_view)> write;
  ValueKind kind;
  std::int64_t integer;
  std::string text;
};

TEST_P(StoreContract, EachEncodingRoundTrips) {
  // The last row passes a length of 7 (c, a, f, two bytes of UTF-8, NUL, x), since a view or
  // string built from the bare literal would stop at the NUL.
  const Write writes[] = {
      {"zero", [](KeyValueStore& s, std::string_view k) { s.SetInt(k, 0); }, ValueKind::Integer, 0, ""},
      {"negative", [](KeyValueStore& s, std::string_view k) { s.SetInt(k, -42); }, ValueKind::Integer, -42, ""},
      {"int max",
       [](KeyValueStore& s, std::string_view k) { s.SetInt(k, std::numeric_limits<std::int32_t>::max()); },
       ValueKind::Integer, std::numeric_limits<std::int32_t>::max(), ""},
      {"int min",
       [](KeyValueStore& s, std::string_view k) { s.SetInt(k, std::numeric_limits<std::int32_t>::min()); },
       ValueKind::Integer, std::numeric_limits<std::int32_t>::min(), ""},
      {"text", [](KeyValueStore& s, std::string_view k) { s.SetString(k, "hello"); }, ValueKind::Text, 0,
       "hello"},
      {"empty text", [](KeyValueStore& s, std::string_view k) { s.SetString(k, ""); }, ValueKind::Text, 0, ""},
      {"empty view", [](KeyValueStore& s, std::string_view k) { s.SetString(k, std::string_view{}); },
       ValueKind::Text, 0, ""},
      {"digits as text", [](KeyValueStore& s, std::string_view k) { s.SetString(k, "123"); }, ValueKind::Text,
       0, "123"},
      {"utf-8 and NUL",
       [](KeyValueStore& s, std::string_view k) { s.SetString(k, std::string_view("caf\xc3\xa9\0x", 7)); },
       ValueKind::Text, 0, std::string("caf\xc3\xa9\0x", 7)},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.label);
    // A key per label keeps one case from passing on the value another case left behind.
    const std::string key = std::string("k.") + w.label;
    w.write(store(), key);
    const StoredValue v = store().Get(key);
    EXPECT_EQ(v.kind, w.kind);
    if (w.kind == ValueKind::Integer) {
      EXPECT_EQ(v.integer, w.integer);
      // The default 99 is none of the expected integers, so a stored 0 taken for an absent key
      // would show.
      EXPECT_EQ(ReadInt(store(), key, 99), w.integer);
    } else {
      EXPECT_EQ(v.text, w.text);
      EXPECT_EQ(ReadString(store(), key, "def"), w.text);
    }
    EXPECT_TRUE(store().HasKey(key));
  }
}

TEST_P(StoreContract, OverwriteReplacesValueAndKind) {
  store().SetInt("level", 3);
  store().SetString("level", "three");
  StoredValue v = store().Get("level");
  EXPECT_EQ(v.kind, ValueKind::Text);
  EXPECT_EQ(v.text, "three");

  store().SetInt("level", -4);
  v = store().Get("level");
  EXPECT_EQ(v.kind, ValueKind::Integer);
  EXPECT_EQ(v.integer, -4);
  // Three writes under one name leave one key, even though the kind changed twice.
  EXPECT_EQ(store().Keys(), std::vector<std::string>{"level"});
}

TEST_P(StoreContract, WrongKindReadsDefaultAndWarnsOncePerKey) {
  // Names not used elsewhere matter here: the warning comes once per key, and this test runs for
  // both stores.
  const std::string textKey = UniqueKey("name");
  const std::string intKey = UniqueKey("coins");
  store().SetString(textKey, "not a number");
  store().SetInt(intKey, 12);

  LogCapture log;
  // The defaults differ between the two reads, so a default remembered from the first read would
  // fail the second.
  EXPECT_EQ(ReadInt(store(), textKey, 5), 5);
  EXPECT_EQ(ReadInt(store(), textKey, 6), 6);
  EXPECT_EQ(ReadString(store(), intKey, "d"), "d");
  EXPECT_EQ(ReadString(store(), intKey, "e"), "e");

  const auto warnings = log.From(LogLevel::Warning, "STORE");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].message.find(textKey), std::string::npos);
  EXPECT_NE(warnings[1].message.find(intKey), std::string::npos);
  // Reads of the right kind stay quiet.
  EXPECT_EQ(ReadInt(store(), intKey, 0), 12);
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST_P(StoreContract, DeleteKeyAndDeleteAll) {
  store().SetInt("a", 1);
  store().SetInt("b", 2);
  store().SetString("c", "3");
  store().DeleteKey("b");
  // Deleting a key that was not set must leave the others as they are.
  store().DeleteKey("never there");
  EXPECT_FALSE(store().HasKey("b"));
  EXPECT_EQ(store().Keys(), (std::vector<std::string>{"a", "c"}));

  store().DeleteAll();
  EXPECT_TRUE(store().Keys().empty());
  EXPECT_EQ(store().Get("a").kind, ValueKind::Absent);
}

TEST_P(StoreContract, KeysAreSortedByteWise) {
  for (const char* k : {"b", "B", "a10", "a2", "", "\xc3\xa9", "a"}) store().SetInt(k, 1);
  // Bytes decide, not language or numbers: the empty key comes first, B (0x42) before a (0x61),
  // a10 before a2 because 1 is below 2, and the 0xC3 byte after all ASCII.
  EXPECT_EQ(store().Keys(), (std::vector<std::string>{"", "B", "a", "a10", "a2", "b", "\xc3\xa9"}));
}

TEST_P(StoreContract, KeysThatLookLikeSqlAreStoredLiterally) {
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "x'); DROP TABLE prefs; --",
      "%",
      "a_c",
      "?1",
      "key with spaces",
  };
  for (std::size_t i = 0; i < keys.size(); ++i) store().SetInt(keys[i], static_cast<std::int32_t>(i));
  // As a LIKE pattern a_c would match abc, and % would match every key, so abc must outlive both
  // deletions.
  store().SetInt("abc", 100);

  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(ReadInt(store(), keys[i], -1), static_cast<std::int32_t>(i));
  }
  // A pattern-looking key deletes only itself.
  store().DeleteKey("%");
  store().DeleteKey("a_c");
  EXPECT_TRUE(store().HasKey("abc"));
  EXPECT_FALSE(store().HasKey("%"));
  // Seven keys plus abc, less the two deleted, leaves six.
  EXPECT_EQ(store().Keys().size(), keys.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
