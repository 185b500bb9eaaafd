/*
 * Paints one level button from the store when it is enabled or refreshed. The padlock follows the
 * same rule the level screen applies to its buttons, while the won mark and best results are read
 * from Prefs directly. In a mode without levels the button shows as locked, not won and with no
 * result.
 */
#include "frontend/LevelStatus.h"

#include <cmath>
#include <cstdio>

#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "frontend/LevelSelection.h"
#include "levels/LevelMedals.h"

namespace fw {

// Rounds to whole tenths before splitting, so a carry reaches the minutes: 59.96 becomes 600
// tenths and prints 1:00.0, not 0:60.0. Negative or non-finite input prints 0:00.0.
std::string LevelStatus::formatTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  const int tenths = static_cast<int>(std::lround(seconds * 10.0f));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
  return buf;
}

void LevelStatus::onEnable() { refresh(); }

void LevelStatus::refresh() {
  if (Text* t = levelNumber.get()) t->text = std::to_string(levelNmber);
  if (!btn && gameObject()) btn = Ref<Button>(gameObject()->getComponent<Button>());
  const int mode = Prefs::getInt(PrefKeys::kMode, 0);
  const bool shownMode = LevelSelection::hasLevels(mode);
  const int passed = shownMode ? LevelSelection::passedCount(mode) : -1;
  const bool playable = shownMode && LevelSelection::isPlayable(passed, levelNmber);
  // Uses the stored count, not passedCount, so test mode opens levels without marking them won.
  // The lower bound keeps an unset level 0 from matching a count of 0.
  const bool won = shownMode && levelNmber >= 1 && Prefs::getInt(PrefKeys::levelPassed(mode), 0) >= levelNmber;
  if (GameObject* lock = lockObj.get()) lock->setActive(!playable);
  if (GameObject* mark = wonObj.get()) mark->setActive(won);
  if (playable) {
    if (Graphic* bg = imageBG.get()) bg->color = unlockedColor;
  }
  if (Text* best = bestText.get()) {
    const float time = shownMode ? Prefs::getFloat(PrefKeys::bestTimeKey(mode, levelNmber), 0.0f) : 0.0f;
    const int coins = shownMode ? Prefs::getInt(PrefKeys::bestCoinsKey(mode, levelNmber), 0) : 0;
    const std::string medal =
        shownMode ? LevelMedals::name(Prefs::getInt(PrefKeys::bestMedalKey(mode, levelNmber), 0)) : "";
    // A time of 0 stands for no record, so coins and medal are left out too, whatever is stored
    // for them.
    best->text = time > 0.0f
                     ? formatTime(time) + "  " + std::to_string(coins) + " coins" + (medal.empty() ? "" : "  " + medal)
                     : "";
  }
}

void LevelStatus::describe(Reflect<LevelStatus>& r) {
  r.field("levelNmber", &LevelStatus::levelNmber);
  r.field("levelNumber", &LevelStatus::levelNumber);
  r.field("lockBG", &LevelStatus::lockBG);
  r.field("imageBG", &LevelStatus::imageBG);
  r.field("lockObj", &LevelStatus::lockObj);
  r.field("btn", &LevelStatus::btn);
  r.field("wonObj", &LevelStatus::wonObj);
  r.field("bestText", &LevelStatus::bestText);
  r.field("unlockedColor", &LevelStatus::unlockedColor);
  r.method("Refresh", &LevelStatus::refresh);
}

}  // namespace fw
