#pragma once
// Fills the time-trial controller's level list from content/levels/<set>/
// (01.json .. <count>.json) when the scene loads (awake, before any start):
// each good file becomes an inactive level root "<set>/NN" under `container`
// with a LevelCourse (built when the ride switches it on) and a spawn point
// "<set>/NN Spawn" at the level's start pose. GameController.Levels and
// Levels_SpawnPoints get one entry per slot, so "CurrentLevel" n is slot
// n + 1; a missing or refused file leaves its slot empty (logged).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class GameController;

class TrialCatalogue : public Component {
 public:
  static constexpr int kMaxCount = 99;

  Ref<GameController> gameController;
  Ref<GameObject> container;
  std::string set = "TimeTrial";
  int count = 40;

  void awake() override;

  static void describe(Reflect<TrialCatalogue>& r);
};

}  // namespace fw
