#pragma once
// The air below the edge of a course that ends at a drop (a level whose
// place has `edge: "drop"`): a trigger some metres under the track's lowest
// surface, over the whole level. The bicycle that falls into it is marked
// crashed, so the ride ends the way a crash ends it (GameManager's crash
// check: the "crash" reason and the "Fail" panel), before it lands on the
// valley floor far below.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class Collider;
class bicycle_code;

class DropZone : public Component {
 public:
  void onTriggerEnter(Collider* other) override;

  static void describe(Reflect<DropZone>&) {}

 private:
  static bicycle_code* bicycleOf(Collider* other);
};

}  // namespace fw
