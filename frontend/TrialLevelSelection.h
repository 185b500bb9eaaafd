#pragma once
// The time-trial level screen: 40 trial buttons over the stored unlock
// count, and the start of a trial when a playable one is pressed.
//
// Each time the screen shows, button n (0-based, the "CurrentLevel" it
// rides) can be pressed when n <= "UnlockLevel" (every one in test mode), and
// its padlock (the child "Lock") hides; the others keep the locked look. A
// press stores "Mode" = 3, "GameMode" = "TimeTrial" and "CurrentLevel" = n,
// then shows `loadingPanel`, whose loader brings in the trial scene.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"

namespace fw {

class TrialLevelSelection : public Component {
 public:
  static constexpr int kTrialMode = 3;

  std::vector<Ref<GameObject>> Trials;
  Ref<GameObject> loadingPanel;

  void onEnable() override;

  void Unlock_Trials();
  void SelectTrial(int currentLevel);
  // Whether trial `currentLevel` (0-based) can be pressed with `unlocked` trials won.
  static bool isPlayable(int unlocked, int currentLevel);

  static void describe(Reflect<TrialLevelSelection>& r);

 private:
  std::map<const Button*, std::uint64_t> handlers_;  // the click listener this screen gave each button
};

}  // namespace fw
