#pragma once
// A prop that slides back and forth along the world x axis between the x of
// two end points.
//
// At start the x of pointA and pointB are stored (pointAPosition and
// pointBPosition hold only x; y and z are 0). Every frame the object notes its
// x, then moves along x toward pointB (isRight) or pointA by at most `speed`
// units, landing exactly on the end point once it is within reach; when the
// x noted before the move is that end point's, the direction turns. So it
// arrives in one frame and turns back in the next. Only x changes: the prop
// keeps its height and its place along the course.
//
// The step is per frame, not per second: it ignores the frame's duration and
// the time scale, so the prop keeps moving while the game is paused.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class ToAndFromMotion : public Component {
 public:
  Ref<Transform> pointA;
  Ref<Transform> pointB;
  bool isRight = true;  // heading for pointB
  float speed = 0.3f;   // units per frame
  glm::vec3 pointAPosition{0.0f};
  glm::vec3 pointBPosition{0.0f};

  void start() override;
  void update() override;

  static void describe(Reflect<ToAndFromMotion>& r);

 private:
  bool ready_ = false;
  bool arrived_ = false;  // the last move ended on the end point it headed for
};

}  // namespace fw
