#pragma once
// A scene-referenced marker with two flags that nothing sets; it has no behaviour.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class ParkingInOutChecker : public Component {
 public:
  bool isCarInPoint = false;
  bool isLevelCompletePoint = false;

  static void describe(Reflect<ParkingInOutChecker>& r) {
    r.field("isCarInPoint", &ParkingInOutChecker::isCarInPoint);
    r.field("isLevelCompletePoint", &ParkingInOutChecker::isLevelCompletePoint);
  }
};

}  // namespace fw
