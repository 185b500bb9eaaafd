#pragma once
// A prop that slides back and forth along the world x axis between the x of
// two end points.
//
// At start the x of pointA and pointB are stored (pointAPosition and
// pointBPosition hold only x; y and z are 0). Every frame the object notes its
// x, then moves along x toward pointB (isRight) or pointA by at most its
// step, landing exactly on the end point once it is within reach; when the
// x noted before the move is that end point's, the direction turns. So it
// arrives in one frame and turns back in the next. Only x changes: the prop
// keeps its height and its place along the course.
//
// `speed` is given in units per frame at kReferenceFps frames per second, as
// level files and scenes have always written it, but the prop moves by game
// time: a frame's step is speed × deltaTime × kReferenceFps. So a mover keeps
// its pace on a 30, 60 or 144 Hz display (at 60 Hz the step is `speed`), and
// it stands still while the game is paused or ended, as the rest of the
// course does.
//
// With `alongLine` set (the level builder sets it for a mover on a bend,
// whose end points lie across the track's own heading) the end points are
// stored whole and the prop moves along the straight line between them, so
// it slides across the track in the track's frame; the turn is the same.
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
  bool isRight = true;     // heading for pointB
  float speed = 0.3f;      // units per frame at kReferenceFps
  bool alongLine = false;  // move along the line from pointA to pointB, not only along x
  // The frame rate `speed` is written for (frames per second).
  static constexpr float kReferenceFps = 60.0f;
  glm::vec3 pointAPosition{0.0f};
  glm::vec3 pointBPosition{0.0f};

  void start() override;
  void update() override;

  static void describe(Reflect<ToAndFromMotion>& r);

 private:
  void moveAlongLine();

  bool ready_ = false;
  bool arrived_ = false;  // the last move ended on the end point it headed for
};

}  // namespace fw
