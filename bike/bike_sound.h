#pragma once
// The bicycle's skid sound: a component on the bicycle's root object, next to
// its bicycle_code. At start it adds one audio source to its own object
// (looping off, play-on-start off, clip `skid`, pitch 1, volume 1; then under
// the effect volume when the scene has a sound manager) and every frame plays
// the clip while a wheel slides (b = the bicycle's `bikeSpeed`, km/h):
//
//   rear:  sideways stiffness of the rear collider below 0.5, not sounding
//          for the rear yet and b > 1: the clip from its start, isSkidingRear
//          set. Otherwise, when (stiffness 0.5 or more and isSkidingRear) or
//          b <= 1: stop, isSkidingRear cleared.
//   front: brake torque of the front collider at least frontBrakePower − 10
//          (N·m), not sounding for the front yet and b > 1: play,
//          isSkidingFront set. Otherwise, when (torque below frontBrakePower
//          − 40 and isSkidingFront) or b <= 1: stop, isSkidingFront cleared.
//
// The rear stiffness only falls below 0.5 under a held rear brake; the front
// torque reaches frontBrakePower only at full front brake. The two wheels
// share the one source: starting the other wheel's slide restarts the clip
// and ending either stops it. The front's start and stop marks lie 30 N·m
// apart (a hysteresis): a brake held anywhere between them keeps the clip as
// it is, so a brake held just short of full does not restart it every other
// frame.
//
// Without a bicycle_code on the object, or its wheel colliders, it logs one
// line and stays silent; a missing clip is logged once and the flags still
// follow the slides.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class bicycle_code;
class controlHub;

class bike_sound : public Component {
 public:
  // The stiffness below which the rear wheel slides.
  static constexpr float kRearSlideStiffness = 0.5f;
  // N·m below full front brake torque at which the front sound starts.
  static constexpr float kFrontSoundMargin = 10.0f;
  // N·m below full front brake torque under which a sounding front slide stops.
  static constexpr float kFrontSoundStopMargin = 40.0f;
  // km/h: at or below this speed nothing slides audibly.
  static constexpr float kMinSkidSpeed = 1.0f;

  // The bicycle on this object, found at start.
  Ref<bicycle_code> linkToBike;
  // The skid source, created at start.
  Ref<AudioSource> skidSound;
  // scene: the skid clip.
  std::shared_ptr<AudioClip> skid;
  // Which slide started the clip.
  bool isSkidingFront = false;
  bool isSkidingRear = false;
  // The "gameScenario" object and its hub, looked up at start (not read).
  Ref<GameObject> ctrlHub;
  Ref<controlHub> outsideControls;

  void start() override;
  void update() override;

  static void describe(Reflect<bike_sound>& r);

 private:
  void play();
  void stop();

  bool ready_ = false;  // the bicycle and its wheel colliders were found
};

}  // namespace fw
