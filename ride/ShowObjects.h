#pragma once
// A scene-referenced holder of the bicycle screen and a list of bicycles; it
// does nothing when switched on.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class ShowObjects : public Component {
 public:
  Ref<Component> carSelection;  // the bicycle screen's component
  std::vector<Ref<GameObject>> bikes;

  static void describe(Reflect<ShowObjects>& r) {
    r.field("carSelection", &ShowObjects::carSelection);
    r.field("bikes", &ShowObjects::bikes);
  }
};

}  // namespace fw
