/*
 * Pays the coins for a finished level and then animates the figures. onEnable() calls pay(), which
 * works out the reward and stores the new balance before anything is displayed; waitForCoins()
 * then counts up using those settled numbers, and showFinal() closes the count. paid_ guards the
 * money and countedUp_ guards the animation, so the two can be in different states when the panel
 * is hidden and shown again.
 */
#include "ride/LevelCompleteReward.h"

#include <algorithm>
#include <limits>
#include <string>

#include "common/PrefKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "ride/GameManager.h"

namespace fw {

namespace {

constexpr const char* kTag = "REWARD";
constexpr double kStepSeconds = 1.0 / 60.0;  // real seconds per counting step
constexpr double kStartDelaySeconds = 0.5;   // real seconds before the count-up starts

// The table entry at `position`, or 0 with a configuration error.
std::int32_t lookUp(const std::vector<std::int32_t>& table, int position, const char* tableName,
                    const std::string& owner) {
  if (position < 0 || static_cast<std::size_t>(position) >= table.size()) {
    Log::error("CONFIG", str(owner, ": ", tableName, " has no entry at position ", position, " (", table.size(),
                             " entries); this level pays nothing"));
    return 0;
  }
  std::int32_t value = table[static_cast<std::size_t>(position)];
  if (value < 0) {
    Log::error("CONFIG", str(owner, ": ", tableName, "[", position, "] is ", value, "; a reward never takes coins"));
    return 0;
  }
  return value;
}

void show(const Ref<Text>& text, long long value) {
  if (text) text->text = str(value);
}

}  // namespace

void LevelCompleteReward::onEnable() {
  if (!paid_) pay();
  // Still unpaid means pay() declined because the ride is being left; nothing is shown, and a
  // later enable tries again.
  if (!paid_) return;
  show(previousCoinsText, previousCoins);
  if (countedUp_) {
    showFinal();
    return;
  }
  // If the panel was hidden before the count finished, enabling it again starts the count from the
  // beginning without paying again.
  startRoutine(waitForCoins());
}

void LevelCompleteReward::onDisable() {
  // The panel can be hidden mid-count, before waitForCoins() reaches its own stop().
  if (coinAudioSource) coinAudioSource->stop();
}

void LevelCompleteReward::pay() {
  World* w = world();
  GameManager* ride = w != nullptr ? w->findObjectOfType<GameManager>() : nullptr;
  // Returns before paid_ is set. With no GameManager in the world the reward is still paid.
  if (ride != nullptr && ride->isLeaving()) {
    Log::info(kTag, "the ride is being left: no reward");
    return;
  }
  const std::string owner = describePath();
  const int mode = Prefs::getInt(PrefKeys::kMode);
  // Only the stored mode's table is looked up, so another mode's short table is no fault.
  trainingCoins = mode == 1 ? lookUp(trainingModeCoins, Prefs::getInt(PrefKeys::kCurrentLevelTrainingMode),
                                     "trainingModeCoins", owner)
                            : 0;
  CarrierCoins =
      mode == 2 ? lookUp(CarrierModeCoins, Prefs::getInt(PrefKeys::kCurrentLevelCarrierMode), "CarrierModeCoins", owner)
                : 0;
  timeTrailCoins = mode == 3 ? lookUp(TimeTrailModeCoins, Prefs::getInt(PrefKeys::kCurrentLevelTimeTrail),
                                      "TimeTrailModeCoins", owner)
                             : 0;
  reward_ = mode == 1 ? trainingCoins : mode == 2 ? CarrierCoins : mode == 3 ? timeTrailCoins : 0;
  if (mode < 1 || mode > 3) Log::info(kTag, str("mode ", mode, " has no reward table: no reward"));

  // A negative stored balance counts as 0.
  previousCoins = std::max(Prefs::getInt(PrefKeys::kTotalCash), 0);
  // Added in 64 bits so the sum cannot overflow before it is capped. The reward is then reduced to
  // what fitted: 2147483600 plus 100 gives a balance of 2147483647 and a reward of 47.
  const long long sum = static_cast<long long>(previousCoins) + reward_;
  tottalCoins = static_cast<std::int32_t>(std::min<long long>(sum, std::numeric_limits<std::int32_t>::max()));
  reward_ = tottalCoins - previousCoins;
  if (reward_ > 0) Prefs::setInt(PrefKeys::kTotalCash, tottalCoins);
  // Set even when the reward is 0, so a missing or bad table entry is not looked up again on the
  // next enable.
  paid_ = true;
  Log::info(kTag, str("reward ", reward_, " coins: balance ", previousCoins, " -> ", tottalCoins));
}

Routine LevelCompleteReward::waitForCoins() {
  co_await waitRealtime(kStartDelaySeconds);
  if (coinAudioSource) {
    coinAudioSource->setEnabled(true);
    coinAudioSource->play();
  }
  // The random step may jump past the target, so the exact figure is written after the loop: a
  // reward of 10 might show 0, 4, 8 and then 10. The 64-bit counter cannot overflow near the
  // balance cap.
  for (long long shown = 0; shown < reward_; shown += Random::range(1, 5)) {
    show(earndCoins, shown);
    co_await waitRealtime(kStepSeconds);
  }
  show(earndCoins, reward_);
  for (long long shown = previousCoins; shown < tottalCoins; shown += Random::range(1, 5)) {
    show(totalCoinsText, shown);
    co_await waitRealtime(kStepSeconds);
  }
  if (coinAudioSource) coinAudioSource->stop();
  showFinal();
}

void LevelCompleteReward::showFinal() {
  show(earndCoins, reward_);
  show(totalCoinsText, tottalCoins);
  countedUp_ = true;
}

// The balances and the private state are not registered; pay() and the count-up fill them in.
void LevelCompleteReward::describe(Reflect<LevelCompleteReward>& r) {
  r.field("earndCoins", &LevelCompleteReward::earndCoins);
  r.field("totalCoinsText", &LevelCompleteReward::totalCoinsText);
  r.field("previousCoinsText", &LevelCompleteReward::previousCoinsText);
  r.field("trainingModeCoins", &LevelCompleteReward::trainingModeCoins);
  r.field("CarrierModeCoins", &LevelCompleteReward::CarrierModeCoins);
  r.field("TimeTrailModeCoins", &LevelCompleteReward::TimeTrailModeCoins);
  r.field("trainingCoins", &LevelCompleteReward::trainingCoins);
  r.field("CarrierCoins", &LevelCompleteReward::CarrierCoins);
  r.field("timeTrailCoins", &LevelCompleteReward::timeTrailCoins);
  r.field("coinAudioSource", &LevelCompleteReward::coinAudioSource);
}

}  // namespace fw
