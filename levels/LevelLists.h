#pragma once
// The ride's two level lists, as the level catalogue fills them when the
// ride's scene loads: `oldLevels` (mode 1, "SeaTracks") and `newLevels`
// (every other mode, "FunMode"), each indexed by level number - 1. The
// ride's controller (GameManager) holds them by deriving from this class, so
// the catalogue can fill them without knowing the ride.
#include <vector>

#include "engine/core/Component.h"
#include "levels/LevelData.h"

namespace fw {

class LevelLists : public Component {
 public:
  static constexpr int kLevelsPerMode = 15;

  std::vector<LevelData> newLevels;
  std::vector<LevelData> oldLevels;
};

}  // namespace fw
