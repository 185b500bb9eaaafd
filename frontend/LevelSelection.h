#pragma once
// The level screen: turns the chosen mode and the stored progress into 15
// level buttons and starts a ride when a playable one is pressed.
//
// SelectMode(m) stores "Mode" = m and "GameMode" ("SeaTracks" for 1,
// "FunMode" otherwise), then Unlock_Levels rebuilds the buttons:
//   - every entry of `Levels` is hidden and made not pressable, and its
//     button gets this screen's click handler (replacing the one an earlier
//     rebuild gave it, so a click always starts one ride);
//   - for mode 1 or 2 the first 15 entries are shown; any other mode shows
//     none;
//   - with P = passedCount(mode) (15 in test mode, else "LevelPassed" + mode),
//     the playable levels are those isPlayable(P, level) accepts: 1..P+1 for
//     P in 0..14, all 15 for P = 15, none outside 0..15.
// A list shorter than 15 is a configuration error, logged once; the missing
// positions are skipped.
//
// SelectLevel(n) stores "Level" = n and shows `loadingPanel`, whose loader
// brings in the ride.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace fw {

class LevelSelection : public Component {
 public:
  static constexpr int kLevelsPerMode = 15;

  std::vector<Ref<GameObject>> Levels;
  Ref<GameObject> loadingPanel;
  Ref<Text> modeTitle;  // optional: the chosen mode's name over the buttons

  void SelectMode(int mode);
  void SelectLevel(int level);
  void Unlock_Levels();

  // Levels won in `mode` as the buttons count them (15 in test mode).
  static int passedCount(int mode);
  // Whether level `level` (1-based) can be pressed with `passed` levels won.
  static bool isPlayable(int passed, int level);
  // Whether the screen shows levels for `mode` (1 and 2 do).
  static bool hasLevels(int mode) { return mode == 1 || mode == 2; }

  static void describe(Reflect<LevelSelection>& r);

 private:
  void clicked(const GameObject* entry);
  std::map<const Button*, std::uint64_t> handlers_;  // the click listener this screen gave each button
  bool reportedShortList_ = false;
};

}  // namespace fw
