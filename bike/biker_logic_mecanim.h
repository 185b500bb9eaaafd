#pragma once
// The rider on the bicycle: a component on the rider's object, next to its
// Animator (the rider controller, content/animation/rider/). Every frame
// (update) it
//   1. copies the body proxy's local pitch and yaw (`fakeCharPhysJoint`,
//      a RiderSway) onto the rider, keeping the rider's own roll;
//   2. eases the animator's "lean" (−1 left .. 1 right) toward the hub's
//      Horizontal (8 per second) and HorizontalMassShift (6 per second), and
//      "moveAlong" toward Vertical and VerticalMassShift (3 per second);
//   3. on a restart (hub restartBike) removes the ragdoll and shows the rider;
//   4. lets both values return to 0 when their inputs are released (6 and 2
//      per second; a value nearer 0 than one step rests within a step of it);
//   5. swaps the rider for a ragdoll when the bicycle has crashed;
//   6. picks the look point: the point of interest when it is active and
//      nearer than distanceToPoi, the camera point when there is none;
//   7. weights the animator's layers by the bicycle's speed s (km/h):
//      layer 2 (walking the bicycle backwards) while reversing at s ≤ 5,
//      layer 3 (stopped, right foot on the ground) at 1 − s/50 while slow and
//      upright, neither above 5 km/h.
// Without `fakeCharPhysJoint` the frame does nothing.
//
// In the animator's IK pass (onAnimatorIK) each present target pins its limb:
// hands to the grips (IK_rightWeight, IK_leftWeight), feet to the pedals
// (IK_rightLegWeight, IK_leftLegWeight), position and rotation alike; the
// head looks at the look point (weight 0.35).
//
// The ragdoll (`ragDoll`, a template: the rider's skeleton with bodies and
// joints) is spawned when `bikeRideOn`'s bicycle has crashed: the rider's
// "root/Hips" is hidden, a copy named "char_ragDoll(Clone)" and tagged
// "Ragdoll" is placed at the rider's pose — every bone the copy shares with
// the rider takes the rider's local rotation and position — and every body
// of the copy takes the bicycle's velocity at its position, so the rider
// flies on the way the bicycle was going. Hinge limits in the template are
// flexion angles from the template's own pose; the copy's are shifted so they
// hold around the pose it starts in. A restart removes the copy and shows
// the rider again.
//
// The ragdoll is spawned for the rider's own bicycle: `bikeRideOn` must be
// the object named "rigid_bike" (a copy's "(Clone)" suffixes do not count)
// or the bicycle this rider is mounted on (one of the rider's parents); for
// any other object no ragdoll appears.
//
// Faults mended here:
//   - in the frame of a restart the bicycle may still read crashed (its step
//     comes later): no ragdoll is spawned until a physics step has passed
//     after the last frame that asked for a restart, so a crash spawns one
//     ragdoll and the restart brings the rider back;
//   - when the look point's object is destroyed the camera point takes over
//     (and without either the head is left to the animation);
//   - the slow forward branch of the speed layers also drops the reverse
//     layer and puts the playback speed back to 1, so after reversing to a
//     stop the animator does not stay frozen at speed 0.
//
// Fields are in the order the rider's data lists them; "scene" marks values
// read from scene files.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class Animator;
class bicycle_code;
class controlHub;

class biker_logic_mecanim : public Component {
 public:
  // The animator on this object (found at wake-up).
  Ref<Animator> myAnimator;
  // IK weights of the hands and feet (0 or 1; the legs' are switched by speed).
  std::int32_t IK_rightWeight = 1;
  std::int32_t IK_leftWeight = 1;
  float IK_rightLegWeight = 1.0f;
  std::int32_t IK_leftLegWeight = 1;
  // Animator parameters as last set: "lean", "moveAlong" (−1..1), "reverseSpeed".
  float bikerLeanAngle = 0.0f;
  float bikerMoveAlong = 0.0f;
  float reverseSpeed = 0.0f;
  // Where the head looks (camPoint at wake-up).
  Ref<Transform> lookPoint;
  // scene: the default look point.
  Ref<Transform> camPoint;
  // scene: the point of interest, or the rider's child "poi" when no object is tagged "Poi".
  Ref<Transform> poi01;
  // scene: the head turns to poi01 within this distance (m).
  float distanceToPoi = 10.0f;
  // scene: IK targets on the grips and pedals; each optional.
  Ref<Transform> IK_rightHandTarget;
  Ref<Transform> IK_leftHandTarget;
  Ref<Transform> IK_rightLegTarget;
  Ref<Transform> IK_leftLegTarget;
  // scene: the ragdoll template.
  Ref<GameObject> ragDoll;
  // A ragdoll copy is out.
  bool ragdollLaunched = false;
  // scene: the body proxy whose local pitch and yaw the rider copies.
  Ref<Transform> fakeCharPhysJoint;
  // scene: the bicycle's body object.
  Ref<GameObject> bikeRideOn;
  // The bicycle on bikeRideOn (wake-up).
  Ref<bicycle_code> bikeStatusCrashed;
  // The "gameScenario" object and its hub (wake-up).
  Ref<GameObject> ctrlHub;
  Ref<controlHub> outsideControls;

  static constexpr float kLeanRate = 8.0f;         // per second, steering
  static constexpr float kLeanShiftRate = 6.0f;    // per second, sideways weight shift
  static constexpr float kMoveRate = 3.0f;         // per second
  static constexpr float kLeanReturnRate = 6.0f;   // per second
  static constexpr float kMoveReturnRate = 2.0f;   // per second
  static constexpr float kSlowSpeed = 5.0f;        // km/h
  static constexpr float kStandFadeSpeed = 50.0f;  // km/h: layer 3 weight 1 − s/50
  static constexpr float kLookAtWeight = 0.35f;
  static constexpr int kReverseLayer = 2;
  static constexpr int kFootDownLayer = 3;
  static constexpr const char* kRagdollName = "char_ragDoll(Clone)";
  static constexpr const char* kRagdollTag = "Ragdoll";
  static constexpr const char* kBikeName = "rigid_bike";

  // Starts a stunt's animation: "bannyhope", "manual", "backflip360",
  // "rightflip180" fire the triggers "bunnyHop", "manual", "backflip360",
  // "rightflip180"; any other text fires nothing.
  void PlayA(const std::string& stunt);

  // The ragdoll copy this rider spawned, while it exists.
  GameObject* ragdollCopy() const { return ragdoll_.get(); }

  void awake() override;
  void start() override;
  void update() override;
  void onAnimatorIK(int layer) override;

  static void describe(Reflect<biker_logic_mecanim>& r);

 private:
  void findPartners();
  void setLean(float value);
  void setMoveAlong(float value);
  void setReverseSpeed(float value);
  void bikerComeback(float dt, float H, float V, float HMS, float VMS);
  void speedLayers();
  void restartRider();
  void createRagDoll();
  bool ridesOwnBicycle() const;
  Transform* hips() const;

  Ref<GameObject> ragdoll_;
  // Physics step count at the last frame that saw the hub's restart request.
  std::uint64_t restartStep_ = 0;
  bool restartSeen_ = false;
  bool warnedAnimator_ = false;
};

}  // namespace fw
