#pragma once
// One bicycle on offer in the shop, in the order of the ride's bicycle list
// (position i is "Player" = i and the ownership key "Player" + i).
//
// `Car` is the model shown on the turntable. When it is empty and
// `templateName` names a bicycle template, the shop makes the model from that
// template (its body held still, its riding code off) as a child of this
// object, and the stat bars of `CarProperties` are computed from the
// template's physics (BicycleStats). A template that does not exist is a
// configuration error: the bicycle is shown as unavailable and cannot be
// bought.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class Cars : public Component {
 public:
  std::string CarName;
  Ref<GameObject> Car;
  Ref<GameObject> CarProperties;
  int carPrice = 0;
  std::string templateName;

  // True once the model exists (given in the scene or made from the template).
  bool available() const { return static_cast<bool>(Car); }

  static void describe(Reflect<Cars>& r);
};

}  // namespace fw
