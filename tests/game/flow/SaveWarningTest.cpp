// A write the store cannot make is toasted to the player, not passed over.
#include "GameTestSupport.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/SaveWatch.h"
#include "game/popups/ToastController.h"

using namespace game;
using engine::Node;

namespace {

// A memory store whose writes fail on demand, counted as the SQLite store counts them.
class FailingStore final : public platform::KeyValueStore {
 public:
  bool failing = false;
  platform::StoredValue Get(std::string_view key) override { return inner_->Get(key); }
  bool SetInt(std::string_view key, std::int32_t value) override { return Done(!failing && inner_->SetInt(key, value)); }
  bool SetString(std::string_view key, std::string_view value) override {
    return Done(!failing && inner_->SetString(key, value));
  }
  bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
  bool DeleteKey(std::string_view key) override { return Done(!failing && inner_->DeleteKey(key)); }
  bool DeleteAll() override { return Done(!failing && inner_->DeleteAll()); }
  std::vector<std::string> Keys() override { return inner_->Keys(); }
  std::uint64_t FailedWrites() const override { return failed_; }

 private:
  bool Done(bool ok) {
    if (!ok) ++failed_;
    return ok;
  }
  std::unique_ptr<platform::KeyValueStore> inner_ = platform::MakeMemoryStore();
  std::uint64_t failed_ = 0;
};

class SaveWarningTest : public gametest::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    platform::Services s = platform::Get();
    s.store = &failing;
    platform::Install(s);
    Boot();
    gm = GameManager::Inst();
    ASSERT_NE(gm, nullptr);
    gm->Show_Screen(Screens::LaunchScreen);
    gm->Show_Screen(Screens::HomeScreen);
    Frames(1);
  }
  // Runs seconds of frames and counts the save toasts that came up in them.
  int ToastsDuring(float seconds) {
    int shown = 0;
    for (float t = 0; t < seconds; t += 0.02f) {
      world().Tick(0.02f);
      Node* toast = gm->ToastRef.get();
      if (!toast || toast == last_.get()) continue;
      last_ = toast;
      auto* tc = toast->GetComponent<ToastController>();
      if (tc && tc->messageText && tc->messageText->text == SaveWatch::kToast) ++shown;
    }
    return shown;
  }
  FailingStore failing;
  GameManager* gm = nullptr;

 private:
  engine::Ref<Node> last_;
};

TEST_F(SaveWarningTest, AFailedWriteIsToastedAtMostOnceEveryTenSeconds) {
  GeneralDataManager::AddMyCoin(10);
  EXPECT_EQ(ToastsDuring(1), 0) << "writes that work say nothing";

  failing.failing = true;
  GeneralDataManager::AddMyCoin(10);
  EXPECT_EQ(ToastsDuring(1), 1);
  // Every level end writes several keys: one toast covers them...
  GeneralDataManager::SetLevelNumber(4);
  GeneralDataManager::AddMyCoin(10);
  EXPECT_EQ(ToastsDuring(3), 0) << "no second toast within ten seconds";
  // ... and failures since the last toast are told once the ten seconds are up.
  EXPECT_EQ(ToastsDuring(static_cast<float>(SaveWatch::kRepeatSeconds)), 1);
  EXPECT_EQ(ToastsDuring(20), 0) << "nothing failed since";
  GeneralDataManager::AddMyCoin(10);
  EXPECT_EQ(ToastsDuring(1), 1);
}

}  // namespace
