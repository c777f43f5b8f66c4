#include "game/flow/LevelReward.h"

#include "engine/Random.h"
#include "engine/ui/Widgets.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/flow/KeyRanges.h"

namespace game {

// Two calls for one level can differ, so a caller must keep the result if it shows the amount
// first and pays it later.
int LevelReward(int level) {
  auto& rng = engine::SharedRandom();
  // Range draws are half-open: (12, 17) is 12..16.
  if (level <= 20) return 10 * rng.Range(12, 17);
  if (level <= 60) return 10 * rng.Range(15, 21);
  return 10 * rng.Range(18, 31);
}

const std::array<std::string, 5>& CheerTitles() {
  static const std::array<std::string, 5> titles = {"AMAZING!", "FABULOUS!", "EXCELLENT!", "GREAT!", "MARVELLOUS!"};
  return titles;
}

const std::string& RandomCheer() {
  return CheerTitles()[static_cast<std::size_t>(engine::SharedRandom().Range(0, static_cast<int>(CheerTitles().size())))];
}

std::string LevelCaption(int level) {
  std::string text = "Level  ";
  text += std::to_string(level);
  return text;
}

std::string RewardText(int coins) {
  // Appended, not "+" + to_string: g++ 12 warns falsely (-Wrestrict) on that form at -O2.
  std::string text = "+";
  text += std::to_string(coins);
  return text;
}

void ShowPopupBalance(engine::Text* label) {
  if (!label) return;
  label->text = std::to_string(GeneralDataManager::MyCoin());
  if (auto* gm = GameManager::Inst()) gm->Set_Text(label, 115, 310);
}

void AdvanceLevelNumber() {
  std::int64_t level = static_cast<std::int64_t>(GeneralDataManager::LevelNumber()) + 1;
  std::int64_t cycles = GeneralDataManager::LevelMultiplayer();
  // At the ceiling the count steps back one cycle: the file played next is the same.
  if (level > keys::kMaxLevelNumber) {
    level = cycles > 0 ? level - 400 : keys::kMaxLevelNumber;
    if (cycles > 0) --cycles;
  }
  // Files 1..499 on the first pass, then 100..499 again and again.
  if (level - 400 * cycles == 500 && cycles < keys::kMaxLevelMultiplayer) ++cycles;
  GeneralDataManager::SetLevelNumber(static_cast<std::int32_t>(level));
  if (cycles != GeneralDataManager::LevelMultiplayer()) GeneralDataManager::SetLevelMultiplayer(static_cast<std::int32_t>(cycles));
}

}  // namespace game
