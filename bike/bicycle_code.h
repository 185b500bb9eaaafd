#pragma once
// The bicycle: a component on the bicycle's root object, next to its
// Rigidbody. Two WheelColliders (front "coll_front_wheel", rear
// "coll_rear_wheel") hold it up and transmit drive and braking; everything
// else happens here, once per physics step (fixedUpdate): rear-wheel drive,
// front and rear braking, a speed-limited steering angle, the rider's weight
// shifts (by moving the body's centre of mass through the marker `CoM`),
// speed-dependent air resistance, a slow reverse, a rear-wheel slide under
// the rear brake, the centre-of-mass lift under hard front braking, the
// visual wheels, fork and swing arm, the crash test and restarts.
//
// The centre of mass is kept well below the wheel contacts (`normalCoM` < 0):
// the bicycle hangs from its wheels like a pendulum, so it stands by itself
// and leans into turns.
//
// Units: metres, newtons, newton-metres, degrees; speeds shown in km/h.
// The bicycle's orientation is read as local Euler angles in 0..360: x is
// pitch (nose down positive), z is roll.
//
// Input comes only from the hub (controlHub on "gameScenario"). The pedals
// ("bicycle_pedals", pedalControls) and the visual parts are looked up in
// this bicycle's own hierarchy, so a second bicycle never binds them.
//
// Fields are the scene settings (marked "scene") and the step's state, which
// other components read (`bikeSpeed`, `isReverseOn`, `crashed`, ...) and a
// few write (`crashed` by a fail zone, `airRes` by the ride start). State
// without a "scene" mark is not read from scene files.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class GameObject;
class Material;
class Rigidbody;
class Transform;
class WheelCollider;
class controlHub;
class pedalControls;

class bicycle_code : public Component {
 public:
  bicycle_code();

  // scene: the wheels; each collider's first child is its visual wheel.
  Ref<WheelCollider> coll_frontWheel;
  Ref<WheelCollider> coll_rearWheel;
  // scene: the visual wheels (the colliders' first children).
  Ref<GameObject> meshFrontWheel;
  Ref<GameObject> meshRearWheel;
  // The front wheel's placement ray found no ground this step.
  bool isFrontWheelInAir = true;
  // Rear-brake slide accumulator, normally 0..0.9.
  float stiffPowerGain = 0.0f;
  // Forward offset (m) of the centre of mass from the rider's weight shift.
  float tmpMassShift = 0.0f;
  // The bicycle has crashed (also set by a fail zone); only a restart clears it.
  bool crashed = false;
  // scene: the crash windows, degrees in 0..360: roll (local z) within
  // [crashAngle01, crashAngle02] or pitch (local x) within [crashAngle03, crashAngle04].
  float crashAngle01 = 70.0f;
  float crashAngle02 = 290.0f;
  float crashAngle03 = 60.0f;
  float crashAngle04 = 300.0f;
  // scene: the centre-of-mass marker, a direct child of this object; its
  // local position is pushed to the body as the centre of mass.
  Ref<Transform> CoM;
  // scene: marker height (local y, m) while riding, and after a crash.
  float normalCoM = -0.7f;
  float CoMWhenCrahsed = 0.3f;
  // scene, optional: the rear swing arm (absent on a hard-tail).
  Ref<Transform> rearPendulumn;
  // scene: the handlebar and fork assembly turned by steering.
  Ref<Transform> steeringWheel;
  // scene: the lower fork legs that follow the front wheel.
  Ref<Transform> suspensionFront_down;
  // The authored spring constants (N/m), truncated to whole numbers at start.
  std::int32_t normalFrontSuspSpring = 0;
  std::int32_t normalRearSuspSpring = 0;
  // Set by front braking: the next front-spring restoration starts from the
  // weakness it is given. False at first, so the first step keeps the spring.
  bool forgeBlocked = false;
  // Wheelbase (m): front collider local z minus rear collider local z.
  float baseDistance = 0.0f;
  // scene: largest steer angle (degrees) by speed (km/h). Default: a smooth
  // step from (0, 20) to (100, 1), flat outside.
  AnimationCurve wheelbarRestrictCurve;
  // Curve value at the current speed.
  float tempMaxWheelAngle = 0.0f;
  // Scratch of the wheel placement: collider centre in world space, ray hit.
  glm::vec3 wheelCCenter{0.0f};
  RaycastHit hit;
  // scene: full front brake torque (N·m), the scene value × 30 from start on;
  // the rear brake uses half of it.
  float frontBrakePower = 14.0f;
  // scene: full pedal torque on the rear wheel (N·m), the scene value × 20 from start on.
  float LegsPower = 8.0f;
  // scene: air resistance factor (the ride start sets 0.5 in one mode).
  float airRes = 1.0f;
  // The "gameScenario" object and its input hub.
  Ref<GameObject> ctrlHub;
  Ref<controlHub> outsideControls;
  // The front collider's force application point distance as authored (m).
  float frontWheelAPD = 0.0f;
  // The "bicycle_pedals" object below this bicycle and its pedals component.
  Ref<GameObject> pedals;
  Ref<pedalControls> linkToStunt;
  // A rear swing arm is present.
  bool rearPend = false;
  // Speed in km/h, one decimal, never negative.
  float bikeSpeed = 0.0f;
  // Reverse is active this step (held, at most 10 km/h, not crashed).
  bool isReverseOn = false;

  // scene: where a full restart puts the bicycle before the 0.1 m lift; a
  // level sets its start point here.
  glm::vec3 fullRestartPosition{0.0f, 1.0f, -11.0f};
  glm::quat fullRestartRotation{1.0f, 0.0f, 0.0f, 0.0f};

  // Course objects (a brake zone) hold their own drag and angular drag (1/s)
  // on the bicycle until they release it; the air-resistance stage and the
  // full-power stage then leave the body's drag alone.
  void setDragOverride(float drag, float angularDrag);
  void clearDragOverride();
  bool hasDragOverride() const { return dragOverride_; }

  // Places and spins the collider's visual wheel (its first child); the
  // front one also decides `isFrontWheelInAir`.
  void ApplyLocalPositionToVisuals(WheelCollider& collider);
  // Rear spring constant back to the authored one.
  void RearSuspensionRestoration();
  // Front spring recovery: after front braking it starts from `sprWeakness`,
  // then stiffens by 500 N/m per call up to the authored value.
  void FrontSuspensionRestoration(int sprWeakness);

  // km/h with one decimal from a speed in m/s: round(v × 36) / 10, halves to
  // the even neighbour. A product within float error of a half counts as one.
  static float roundSpeed(float metresPerSecond);
  // Default steering limit curve.
  static AnimationCurve defaultSteeringCurve();

  void start() override;
  void fixedUpdate() override;

  static void describe(Reflect<bicycle_code>& r);

  // Tyre tints, kept within a rubber tyre's colours so the wheel never reads
  // as a signal lamp: black at rest, a faint warm grey while driven (the
  // tread catching the light), a faint dark red-brown while braked.
  static constexpr Color kTintIdle{0.05f, 0.05f, 0.05f, 1.0f};
  static constexpr Color kTintDriven{0.11f, 0.105f, 0.095f, 1.0f};
  static constexpr Color kTintBraked{0.15f, 0.07f, 0.06f, 1.0f};

 private:
  // One physics step's partners and inputs (bicycle_code.cpp).
  struct Step;

  // The stages of fixedUpdate, in the order it runs them.
  void placeWheels(const Step& s);          // visual wheels on the ground, spun
  void followSuspension();                  // swing arm and lower fork follow the wheels
  void clearTyreTints();                    // tyres back to black
  void applyAirResistance(const Step& s);   // drag by speed (not when crashed)
  void measureSpeed(const Step& s);         // `bikeSpeed`
  void moveFrontForcePoint(const Step& s);  // front force point lower at speed
  void pedal(const Step& s);                // pedal torque on the rear wheel
  void driveInReverse(const Step& s);       // slow backward torque
  void pedalAtFullPower(const Step& s);     // standing on the pedals, else the rear spring restored
  void brakeFront(const Step& s);           // front brake and weight lift, else the fork recovers
  void brakeRear(const Step& s);            // rear brake and slide, else the grip recovers
  void takeReverseRequest(const Step& s);   // `isReverseOn` for the next step
  void steer(const Step& s);                // speed-limited steer angle and handlebar
  void shiftWeight(const Step& s);          // the rider's weight forward/back and sideways
  void coast(const Step& s);                // no torque, weight at riding height
  void centreWeightShift(const Step& s);    // the weight back to the middle when not shifted
  void restartOnRequest(Step& s);           // restart once per press
  void testForCrash(const Step& s);         // the crash windows
  void cutDriveWhenCrashed(const Step& s);  // no drive while crashed

  Rigidbody* body();
  bool checkSetup();
  void checkRanges();
  void tint(const std::shared_ptr<Material>& material, const Color& c);
  std::shared_ptr<Material> wheelMaterial(GameObject* wheel);
  void push();
  void zeroTorques();
  float readAxis(float value, const char* name, bool& warned);
  void restart(Rigidbody& rb, bool toStart);

  Ref<Rigidbody> body_;       // the rigid body on this object
  bool ready_ = false;        // set-up found every partner
  bool restartHeld_ = false;  // the hub's restartBike as the previous step saw it
  bool dragOverride_ = false;
  float overrideDrag_ = 0.0f;
  float overrideAngularDrag_ = 0.0f;
  bool pushPending_ = false;  // a stage pushed the marker this step
  float frontAxleZ_ = 0.0f;   // local z (m) of the front wheel collider, as set up
  float rearAxleZ_ = 0.0f;    // local z (m) of the rear wheel collider
  float axleMiddle_ = 0.0f;   // local z (m) halfway between them
  glm::vec3 pushed_{0.0f};    // the marker position of the latest push
  std::shared_ptr<Material> frontTint_;
  std::shared_ptr<Material> rearTint_;
  bool warnedV_ = false, warnedH_ = false, warnedVms_ = false, warnedHms_ = false;
};

}  // namespace fw
