/*
 * Turns the state of the bicycle's two wheel colliders into a skid sound. Set-up finds the bicycle
 * beside this component and adds the audio source; each frame then reads rear grip, front brake
 * torque and speed, and the two flags make a clip start once per slide. Losing the bicycle or a
 * collider later clears ready_, which only start() sets.
 */
#include "bike/bike_sound.h"

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "common/SoundsManager.h"
#include "engine/core/Log.h"
#include "engine/physics/WheelCollider.h"

namespace fw {

namespace {
constexpr const char* kTag = "BIKE";
constexpr const char* kHubName = "gameScenario";
}  // namespace

void bike_sound::start() {
  linkToBike = getComponent<bicycle_code>();
  ctrlHub = GameObject::find(kHubName);
  outsideControls = ctrlHub ? ctrlHub->getComponent<controlHub>() : nullptr;

  AudioSource* source = gameObject()->addComponent<AudioSource>();
  source->loop = false;
  source->playOnAwake = false;
  source->clip = skid;
  source->pitch = 1.0f;
  source->volume = 1.0f;
  skidSound = source;
  // Comes after the plain volume of 1, which would otherwise overwrite the effect volume.
  SoundsManager::followEffectVolume(source);

  const bicycle_code* bike = linkToBike.get();
  ready_ = bike != nullptr && bike->coll_frontWheel && bike->coll_rearWheel;
  if (bike == nullptr) {
    Log::error("CONFIG", str(describePath(), ": no bicycle_code on this object; no skid sound"));
  } else if (!ready_) {
    Log::error("CONFIG", str(describePath(), ": the bicycle has no wheel colliders; no skid sound"));
  }
  if (!skid) Log::warn("CONFIG", str(describePath(), ": no skid clip; the skids are silent"));
}

void bike_sound::play() {
  // Without a clip this does nothing, yet update() still sets its flags.
  if (AudioSource* source = skidSound.get(); source != nullptr && source->clip) source->play();
}

void bike_sound::stop() {
  if (AudioSource* source = skidSound.get()) source->stop();
}

void bike_sound::update() {
  if (!ready_) return;
  const bicycle_code* bike = linkToBike.get();
  const WheelCollider* front = bike ? bike->coll_frontWheel.get() : nullptr;
  const WheelCollider* rear = bike ? bike->coll_rearWheel.get() : nullptr;
  if (front == nullptr || rear == nullptr) {
    ready_ = false;
    Log::warn(kTag, str(describePath(), ": the bicycle or a wheel collider is gone; skid sound off"));
    stop();
    return;
  }
  const float b = bike->bikeSpeed;

  // 1. Rear wheel.
  const float rearStiffness = rear->sidewaysFriction.stiffness;
  if (rearStiffness < kRearSlideStiffness && !isSkidingRear && b > kMinSkidSpeed) {
    play();
    isSkidingRear = true;
  } else if ((rearStiffness >= kRearSlideStiffness && isSkidingRear) || b <= kMinSkidSpeed) {
    // The rear wheel is handled before the front: when its slide ends in the frame the front's
    // begins, this stop precedes the front's play and the clip is heard.
    stop();
    isSkidingRear = false;
  }

  // 2. Front wheel. It starts 10 N·m below full torque and stops only
  // kFrontSoundStopMargin below it: with the stop at full torque itself, a
  // brake held just short of full would restart the clip every other frame.
  const float frontTorque = front->brakeTorque;
  // With the default scene value of 14, scaled by 30 at the bicycle's start, this is 420 N·m: the
  // sound starts at 410 and stops below 380.
  const float fullTorque = bike->frontBrakePower;
  if (frontTorque >= fullTorque - kFrontSoundMargin && !isSkidingFront && b > kMinSkidSpeed) {
    play();
    isSkidingFront = true;
  } else if ((frontTorque < fullTorque - kFrontSoundStopMargin && isSkidingFront) || b <= kMinSkidSpeed) {
    stop();
    isSkidingFront = false;
  }
}

void bike_sound::describe(Reflect<bike_sound>& r) {
  r.field("skid", &bike_sound::skid);
  r.field("isSkidingFront", &bike_sound::isSkidingFront);
  r.field("isSkidingRear", &bike_sound::isSkidingRear);
}

}  // namespace fw
