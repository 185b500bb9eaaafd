#pragma once
// A brake zone of a time-trial course (a trigger volume): the bicycle
// entering it is held at the brake drag (its LevelFail's BrakeDown), and
// released (BrakeUp) when its last collider leaves.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class LevelFail;

class BrakeZone : public Component {
 public:
  void onTriggerEnter(Collider* other) override;
  void onTriggerExit(Collider* other) override;

  static void describe(Reflect<BrakeZone>&) {}

 private:
  LevelFail* riderOf(Collider* other) const;
  struct Inside {
    Ref<LevelFail> rider;
    int colliders = 0;
  };
  std::vector<Inside> inside_;
};

}  // namespace fw
