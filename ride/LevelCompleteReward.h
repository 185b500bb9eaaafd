#pragma once
// The coin reward of the ride's "Complete" panel.
//
// In the frame the panel is first shown in this scene the reward is paid:
// the reward of the level ridden is taken from the table of the stored
// "Mode" (mode 1 `trainingModeCoins`, mode 2 `CarrierModeCoins`, mode 3
// `TimeTrailModeCoins`) at the position the ride start stored
// ("CurrentLevel_TrainingMode", "CurrentLevel_CarrierMode",
// "CurrentLevel_TimeTrail": the level from 0), and "TotalCash" is read,
// raised by it and written back at once. The complete panel stops the game
// clock, so nothing here waits in game time: the count-up that follows (the
// earned coins from 0, then the balance from the old to the new one, 1 to 4
// coins a step, about 1/60 s of real time a step, with the coin sound) is
// display only, and leaving the panel early loses nothing.
//
// Paid once: showing the panel again in the same scene shows the same
// figures and pays nothing more. A mode without a table, a position outside
// its table or a negative entry pays nothing (a configuration error is
// logged for the last two) and never lowers the balance; a balance that
// would pass 2^31-1 stops there. A ride that is being left (a scene load has
// started) pays nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class AudioSource;
class Text;

class LevelCompleteReward : public Component {
 public:
  // scene: the counting reward, the counting new balance, the old balance.
  Ref<Text> earndCoins;
  Ref<Text> totalCoinsText;
  Ref<Text> previousCoinsText;
  // scene: reward per level (from 0) of modes 1, 2 and 3.
  std::vector<std::int32_t> trainingModeCoins;
  std::vector<std::int32_t> CarrierModeCoins;
  std::vector<std::int32_t> TimeTrailModeCoins;
  // The looked-up reward of each mode's table.
  std::int32_t trainingCoins = 0;
  std::int32_t CarrierCoins = 0;
  std::int32_t timeTrailCoins = 0;
  // Balance after the reward, and before it.
  std::int32_t tottalCoins = 0;
  std::int32_t previousCoins = 0;
  // scene: the coin sound of the count-up.
  Ref<AudioSource> coinAudioSource;

  void onEnable() override;
  void onDisable() override;

  // The reward paid (or 0) and whether the payment has happened.
  std::int32_t reward() const { return reward_; }
  bool paid() const { return paid_; }
  // The count-up has shown its final figures.
  bool countedUp() const { return countedUp_; }

  static void describe(Reflect<LevelCompleteReward>& r);

 private:
  void pay();
  Routine waitForCoins();
  void showFinal();

  bool paid_ = false;
  bool countedUp_ = false;
  std::int32_t reward_ = 0;
};

}  // namespace fw
