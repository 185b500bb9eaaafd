#pragma once
// On one level button: each time it shows, it shows its level number, the
// padlock exactly when the button cannot be pressed (LevelSelection's rule
// for the stored "Mode"), the won mark when the level has been won in that
// mode ("LevelPassed" + mode at least this level), and the level's best time
// and coins ("BestTime" + mode + "_" + level, float seconds; "BestCoins" +
// mode + "_" + level, int) once it has a best time. A pressable button gets
// `unlockedColor` (opaque white unless the scene picks another) on its
// background; a locked one keeps the scene's look.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace fw {

class LevelStatus : public Component {
 public:
  int levelNmber = 0;
  Ref<Text> levelNumber;
  Ref<GameObject> lockBG;  // kept for the scenes that have one; not used
  Ref<Graphic> imageBG;
  Ref<GameObject> lockObj;
  Ref<Button> btn;
  Ref<GameObject> wonObj;  // the won mark
  Ref<Text> bestText;      // "1:04.2  40 coins", empty before a best time
  Color unlockedColor{1.0f, 1.0f, 1.0f, 1.0f};

  void onEnable() override;
  // Re-reads the store and updates the look (onEnable does it).
  void refresh();

  // "m:ss.t" for a time in seconds.
  static std::string formatTime(float seconds);

  static void describe(Reflect<LevelStatus>& r);
};

}  // namespace fw
