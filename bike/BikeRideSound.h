#pragma once
// The bicycle's riding sounds, next to bike_sound on the bicycle's root
// object: a tyre-roll loop and a freewheel-tick loop that follow the speed,
// and one-shots for a crash and for hitting a hurdle.
//
// At start it adds three audio sources to its own object (flat, 2D, like the
// rider's damage source): the roll loop, the tick loop and one for the
// one-shots. The loops' levels are set here every frame as level ×
// SoundsManager::effectVolume() (the manager leaves them to this component);
// the one-shot source follows the effect volume through the manager. With
// no manager in the scene the effect volume reads 1.
//
// Each frame, with s the bicycle's `bikeSpeed` (km/h) and
// x = clamp((s − kMinSpeed) / (rollFullSpeed − kMinSpeed), 0, 1):
//   roll:  target = rollVolume × x^kRollCurve × (wheels on the ground / 2),
//          0 once crashed; pitch rollMinPitch + (rollMaxPitch − rollMinPitch) × x.
//          Silent at rest and in the air, half as loud on one wheel.
//   tick:  while the rider does not pedal (the hub's Vertical <= 0), the
//          bicycle rolls (s > kMinSpeed) and has not crashed: target =
//          tickVolume × clamp(s / tickFullVolumeSpeed, 0, 1); pitch (the
//          ratchet's rate; the clip holds 16 ticks a second) = s /
//          tickReferenceSpeed, kept in tickMinPitch..tickMaxPitch. Else 0.
//   While the game clock is stopped (time scale below kFrozenTimeScale: the
//   finish and fail panels, the pause) both targets are 0.
//   Each loop's level moves toward its target by at most its full level per
//   fadeSeconds of real time, so it fades instead of clicking, also on a
//   stopped clock; a loop at level 0 is stopped (it frees its voice) and
//   started again when it rises.
//   crash: when the bicycle's `crashed` turns true, crashClip once at
//          crashVolume; again after each restart.
// playHurdleHit() (the course's hurdle contacts call it) plays hurdleClip at
// hurdleVolume, at most once per kHurdleGap seconds.
//
// Missing parts: no bicycle_code on the object is logged once and the
// component stays silent; without the hub it counts as not pedalling; a
// missing clip leaves that sound out (logged once at start).
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class bicycle_code;
class controlHub;

class BikeRideSound : public Component {
 public:
  static constexpr float kMinSpeed = 1.0f;    // km/h: at or below, the wheels are still
  static constexpr float kRollCurve = 0.75f;  // loudness grows fast at low speed, slower near the top
  static constexpr float kHurdleGap = 0.2f;   // game seconds between two hurdle thuds
  // Below this time scale the game clock counts as stopped (the end panels
  // set 0, the pause 1e-7): the loops fall silent.
  static constexpr float kFrozenTimeScale = 0.01f;

  // scene: the clips.
  std::shared_ptr<AudioClip> rollClip;
  std::shared_ptr<AudioClip> tickClip;
  std::shared_ptr<AudioClip> crashClip;
  std::shared_ptr<AudioClip> hurdleClip;
  // scene: roll loop level at and above rollFullSpeed (km/h), and its pitch range.
  float rollVolume = 0.18f;
  float rollFullSpeed = 35.0f;
  float rollMinPitch = 0.75f;
  float rollMaxPitch = 1.3f;
  // scene: tick loop level from tickFullVolumeSpeed (km/h) on; the speed
  // (km/h) of pitch 1; the pitch range.
  float tickVolume = 0.22f;
  float tickFullVolumeSpeed = 8.0f;
  float tickReferenceSpeed = 15.0f;
  float tickMinPitch = 0.55f;
  float tickMaxPitch = 1.7f;
  // scene: seconds a loop takes to fade from its full level to silence.
  float fadeSeconds = 0.15f;
  // scene: one-shot levels.
  float crashVolume = 0.8f;
  float hurdleVolume = 0.7f;

  // Current loop levels (before the effect volume), 0..1.
  float rollLevel = 0.0f;
  float tickLevel = 0.0f;

  // The sources made at start (null before).
  AudioSource* rollSource() const { return roll_.get(); }
  AudioSource* tickSource() const { return tick_.get(); }
  AudioSource* oneShotSource() const { return oneShot_.get(); }

  // The hurdle thud; false, with a log line, when it has no clip or source,
  // and false without one within kHurdleGap of the last thud.
  bool playHurdleHit();

  // The loop targets for a speed (km/h), grounded wheels (0..2), crash and
  // pedalling state.
  float rollTarget(float kmh, int wheelsOnGround, bool crashed) const;
  float rollPitch(float kmh) const;
  float tickTarget(float kmh, bool pedalling, bool crashed) const;
  float tickPitch(float kmh) const;

  void start() override;
  void update() override;

  static void describe(Reflect<BikeRideSound>& r);

 private:
  AudioSource* addSource(bool looping, const std::shared_ptr<AudioClip>& clip);
  void checkSettings();
  // Moves `level` toward `target` by at most `full` / fadeSeconds × dt and
  // applies it to the loop `source`: volume, play, stop.
  void drive(AudioSource* source, float& level, float target, float full, float pitch, float dt);

  Ref<bicycle_code> bike_;
  Ref<controlHub> hub_;
  Ref<AudioSource> roll_;
  Ref<AudioSource> tick_;
  Ref<AudioSource> oneShot_;
  bool wasCrashed_ = false;
  double lastHurdle_ = -1.0e9;  // game time of the last thud
};

}  // namespace fw
