#pragma once
// Switches on the level of the stored mode and puts the chosen bicycle on
// its start: "Mode" 1, 2 or 3 picks levelsMode1..3 / startpositionsM1..3 and
// the level key "M1LevelNbr".."M3LevelNbr" (0-based); any other mode
// changes nothing. A stored level or "SelectedCar" outside its array logs a
// configuration error and entry 0 is used. `instance` is the last one created.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class levels_positions : public Component {
 public:
  static Ref<levels_positions> instance;

  std::vector<Ref<GameObject>> startpositionsM1;
  std::vector<Ref<GameObject>> startpositionsM2;
  std::vector<Ref<GameObject>> startpositionsM3;
  std::vector<Ref<GameObject>> levelsMode1;
  std::vector<Ref<GameObject>> levelsMode2;
  std::vector<Ref<GameObject>> levelsMode3;
  std::vector<Ref<GameObject>> Cars;

  void awake() override;
  void start() override;

  static void describe(Reflect<levels_positions>& r);
};

}  // namespace fw
