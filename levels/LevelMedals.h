#pragma once
// A level's medal times, from its `par` (the autopilot's time over the level,
// in game seconds, written into the level file by tools/levels/set_par.py):
// a win within kGold × par earns gold, within kSilver × par silver, within
// kBronze × par bronze. A level without a par gives no medals.
#include <string>

#include "levels/LevelSpec.h"

namespace fw {

class LevelMedals {
 public:
  enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

  static constexpr float kGold = 1.1f;
  static constexpr float kSilver = 1.35f;
  static constexpr float kBronze = 1.7f;

  // Seconds a win may take for `medal` (0 for None or a level without a par).
  static float limit(const LevelSpec& level, Medal medal);
  // The medal a win of `seconds` earns.
  static Medal medalFor(const LevelSpec& level, float seconds);
  // "Gold", "Silver", "Bronze" or "" (None); an out-of-range stored value reads "".
  static std::string name(int medal);
};

}  // namespace fw
