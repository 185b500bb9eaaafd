#pragma once
// Skid marks of the bicycle: a component on the bicycle's root object, next
// to its bicycle_code. Every physics step it lays a mark decal under a wheel
// that slides (b = the bicycle's `bikeSpeed`, km/h):
//
//   rear:  the rear collider's sideways stiffness below 0.5 (a held rear
//          brake), b > 1 and the rear wheel on the ground;
//   front: the front collider's brake torque at least frontBrakePower (full
//          front brake), b > 1 and the front wheel on the ground; its marks
//          are scaled to 0.6.
//
// A mark sits 0.02 m above the contact point and turns to look back along
// the path at the previous mark (world up); the first mark of the bicycle's
// life has no previous one and is not laid. Both wheels share that previous
// position and it is never reset, so a new slide points back at the end of
// the last one. A path of zero length, or one straight up or down, gives no
// direction: that mark is skipped (the position still moves on).
//
// `skidMarkDecal` is the mark template, kept inactive in the bicycle's data
// so it is never drawn itself; each laid mark is a copy at the scene's root,
// marked as laid and activated, whose skidMarksDestroy fades and removes it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/WheelHit.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class bicycle_code;
class GameObject;
class WheelCollider;

class skidMarks : public Component {
 public:
  static constexpr float kRearSlideStiffness = 0.5f;  // sideways stiffness below which the rear slides
  static constexpr float kMinSkidSpeed = 1.0f;        // km/h: at or below nothing slides
  static constexpr float kMarkLift = 0.02f;           // m above the contact point
  static constexpr float kFrontMarkScale = 0.6f;

  // The bicycle on this object, found at start.
  Ref<bicycle_code> linkToBike;
  // scene: the mark template.
  Ref<Transform> skidMarkDecal;
  // Scratch: the wheel's ground hit of this step.
  WheelHit hit;
  glm::vec3 skidMarkPos{0.0f};
  glm::quat rotationToLastSkidmark{1.0f, 0.0f, 0.0f, 0.0f};
  // Where the previous mark was laid; zero until the first one.
  glm::vec3 lastSkidMarkPos{0.0f};
  glm::vec3 relativePos{0.0f};

  void start() override;
  void fixedUpdate() override;

  // Marks laid so far (skipped ones not counted).
  int marksLaid() const { return marksLaid_; }

  static void describe(Reflect<skidMarks>& r);

 private:
  // The four steps of one mark at the wheel's ground hit, with the template at `scale`.
  void layMark(const WheelCollider& wheel, float scale);

  bool ready_ = false;
  int marksLaid_ = 0;
};

}  // namespace fw
