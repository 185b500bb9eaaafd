/*
 * Turns a level's par into time limits, and a win's time into the best medal it earns.
 */
#include "levels/LevelMedals.h"

#include <cmath>

namespace fw {

float LevelMedals::limit(const LevelSpec& level, Medal medal) {
  if (!(level.par > 0.0f)) return 0.0f;
  switch (medal) {
    case Medal::Gold: return level.par * kGold;
    case Medal::Silver: return level.par * kSilver;
    case Medal::Bronze: return level.par * kBronze;
    case Medal::None: break;
  }
  return 0.0f;
}

LevelMedals::Medal LevelMedals::medalFor(const LevelSpec& level, float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return Medal::None;
  // Tightest limit first, so the first match is the best medal: with a par of 100, 120 s misses
  // gold's 110 and takes silver's 135.
  for (Medal m : {Medal::Gold, Medal::Silver, Medal::Bronze}) {
    if (seconds <= limit(level, m)) return m;
  }
  return Medal::None;
}

std::string LevelMedals::name(int medal) {
  switch (medal) {
    case 3: return "Gold";
    case 2: return "Silver";
    case 1: return "Bronze";
    default: return "";
  }
}

}  // namespace fw
