/*
 * Plays a bicycle's riding sounds: a rolling loop and a freewheel tick loop that follow its speed,
 * plus one-shots for crashes and hurdle hits. start must run first, as it repairs the settings,
 * finds the bicycle and hub, and creates the three audio sources. After that, update turns the
 * bicycle's state into target volumes and pitches each frame, and drive moves the stored loop
 * levels towards them. Hurdle hits come in through playHurdleHit, which shares the one-shot source
 * with the crash sound.
 */
#include "bike/BikeRideSound.h"

#include <algorithm>
#include <cmath>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "common/SoundsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/WheelCollider.h"

namespace fw {

namespace {

constexpr const char* kTag = "BIKE";
constexpr const char* kHubName = "gameScenario";

// A scene setting that must be a number in [low, high]; else `fallback`, logged.
void checkRange(float& v, float low, float high, float fallback, const char* name, const Component& owner) {
  if (std::isfinite(v) && v >= low && v <= high) return;
  Log::error("CONFIG", str(owner.describePath(), ": ", name, " ", v, " must be a number in ", low, "..", high,
                           "; using ", fallback));
  // The value is replaced, not clamped to the nearer bound: a rollVolume of 1.5 becomes 0.18, not
  // 1.
  v = fallback;
}

}  // namespace

// ---------------------------------------------------------------- targets

float BikeRideSound::rollTarget(float kmh, int wheelsOnGround, bool crashed) const {
  // Written as !(kmh > kMinSpeed) so that a NaN speed also ends in silence; kmh <= kMinSpeed would
  // let it through.
  if (crashed || !(kmh > kMinSpeed) || wheelsOnGround <= 0) return 0.0f;
  const float x = std::clamp((kmh - kMinSpeed) / (rollFullSpeed - kMinSpeed), 0.0f, 1.0f);
  // One wheel on the ground halves the volume: at rollFullSpeed with rollVolume 0.18, a wheelie
  // rolls at 0.09.
  const float contact = static_cast<float>(std::min(wheelsOnGround, 2)) / 2.0f;
  return rollVolume * std::pow(x, kRollCurve) * contact;
}

// Pitch rises linearly with speed, from rollMinPitch at kMinSpeed to rollMaxPitch at
// rollFullSpeed. With limits of 0.75 and 1.3, the halfway speed gives 1.025. A speed that is not
// finite gives the minimum.
float BikeRideSound::rollPitch(float kmh) const {
  const float x = std::isfinite(kmh) ? std::clamp((kmh - kMinSpeed) / (rollFullSpeed - kMinSpeed), 0.0f, 1.0f) : 0.0f;
  return rollMinPitch + (rollMaxPitch - rollMinPitch) * x;
}

// The freewheel is heard only while coasting. Volume is proportional to speed counted from 0, not
// from kMinSpeed, so the target jumps when the threshold is crossed and the fade in drive smooths
// it.
float BikeRideSound::tickTarget(float kmh, bool pedalling, bool crashed) const {
  if (pedalling || crashed || !(kmh > kMinSpeed)) return 0.0f;
  return tickVolume * std::clamp(kmh / tickFullVolumeSpeed, 0.0f, 1.0f);
}

// Pitch is 1 at tickReferenceSpeed and proportional to speed around it. With a reference of 15 and
// a maximum of 1.7, 30 km/h gives 2 and is cut to 1.7. The clamp needs tickMinPitch <=
// tickMaxPitch, which checkSettings ensures.
float BikeRideSound::tickPitch(float kmh) const {
  const float p = std::isfinite(kmh) ? kmh / tickReferenceSpeed : tickMinPitch;
  return std::clamp(p, tickMinPitch, tickMaxPitch);
}

// ---------------------------------------------------------------- lifecycle

void BikeRideSound::checkSettings() {
  checkRange(rollVolume, 0.0f, 1.0f, 0.18f, "rollVolume", *this);
  // The lower bound keeps rollFullSpeed at least 1 km/h above kMinSpeed, because their difference
  // is a divisor in rollTarget and rollPitch.
  checkRange(rollFullSpeed, kMinSpeed + 1.0f, 200.0f, 35.0f, "rollFullSpeed", *this);
  checkRange(rollMinPitch, 0.1f, 3.0f, 0.75f, "rollMinPitch", *this);
  // Must follow the rollMinPitch check, whose result is the lower bound here. The fallback
  // respects it too: with a minimum of 2, a bad maximum becomes 2 rather than 1.3. The tick
  // pitches below depend on the same order.
  checkRange(rollMaxPitch, rollMinPitch, 3.0f, std::max(rollMinPitch, 1.3f), "rollMaxPitch", *this);
  checkRange(tickVolume, 0.0f, 1.0f, 0.22f, "tickVolume", *this);
  checkRange(tickFullVolumeSpeed, 0.1f, 200.0f, 8.0f, "tickFullVolumeSpeed", *this);
  checkRange(tickReferenceSpeed, 0.1f, 200.0f, 15.0f, "tickReferenceSpeed", *this);
  checkRange(tickMinPitch, 0.1f, 3.0f, 0.55f, "tickMinPitch", *this);
  checkRange(tickMaxPitch, tickMinPitch, 3.0f, std::max(tickMinPitch, 1.7f), "tickMaxPitch", *this);
  checkRange(fadeSeconds, 0.0f, 10.0f, 0.15f, "fadeSeconds", *this);
  checkRange(crashVolume, 0.0f, 1.0f, 0.8f, "crashVolume", *this);
  checkRange(hurdleVolume, 0.0f, 1.0f, 0.7f, "hurdleVolume", *this);
}

AudioSource* BikeRideSound::addSource(bool looping, const std::shared_ptr<AudioClip>& clip) {
  AudioSource* source = gameObject()->addComponent<AudioSource>();
  source->playOnAwake = false;
  source->loop = looping;
  source->clip = clip;
  source->spatialBlend = 0.0f;
  // Loops begin silent and are raised by drive; a one-shot gets its own level with each
  // playOneShot call.
  source->volume = looping ? 0.0f : 1.0f;
  return source;
}

void BikeRideSound::start() {
  checkSettings();
  bike_ = getComponent<bicycle_code>();
  GameObject* hubObject = GameObject::find(kHubName);
  hub_ = hubObject ? hubObject->getComponent<controlHub>() : nullptr;
  if (!bike_) Log::error("CONFIG", str(describePath(), ": no bicycle_code on this object; no riding sounds"));
  if (!hub_)
    Log::warn(kTag, str(describePath(), ": no controlHub on \"", kHubName, "\"; the freewheel counts as coasting"));
  for (const auto& [clip, name] : {std::pair{&rollClip, "rollClip"}, std::pair{&tickClip, "tickClip"},
                                   std::pair{&crashClip, "crashClip"}, std::pair{&hurdleClip, "hurdleClip"}}) {
    if (!*clip) Log::warn("CONFIG", str(describePath(), ": no ", name, "; that sound is left out"));
  }

  AudioSource* roll = addSource(true, rollClip);
  AudioSource* tick = addSource(true, tickClip);
  // Has no clip of its own, since crash and hurdle clips are handed over with each call.
  AudioSource* oneShot = addSource(false, nullptr);
  roll_ = roll;
  tick_ = tick;
  oneShot_ = oneShot;
  // The loops' levels are set here every frame; the one-shots follow the
  // effect slider like any other effect.
  SoundsManager::leaveToOwner(roll);
  SoundsManager::leaveToOwner(tick);
  SoundsManager::followEffectVolume(oneShot);
  // Taking over the current state keeps a bicycle that is already crashed at start from playing
  // the crash sound on its first update.
  wasCrashed_ = bike_ && bike_->crashed;
}

// Moves level, which the caller keeps between frames, towards target and applies it to the source.
// The full argument is the loop's maximum volume, so a fade over the whole range takes fadeSeconds
// whatever that volume is.
void BikeRideSound::drive(AudioSource* source, float& level, float target, float full, float pitch, float dt) {
  if (source == nullptr) return;
  // Example: full 0.18 and fadeSeconds 0.15 at 60 frames per second give a step of 0.02, so nine
  // frames from silence to full. With no fade time, a step of 1 covers the whole volume range at
  // once.
  const float step = fadeSeconds > 0.0f ? full / fadeSeconds * std::max(dt, 0.0f) : 1.0f;
  if (!std::isfinite(target)) target = 0.0f;
  // The min and max stop the level exactly on the target, so it neither overshoots nor swings
  // around it.
  level = level < target ? std::min(target, level + step) : std::max(target, level - step);
  // The effect slider is applied after the fade and not stored in level, so moving it acts at once
  // without disturbing a fade in progress.
  source->volume = level * SoundsManager::effectVolume();
  source->pitch = pitch;
  if (level > 0.0f) {
    // play is called only when the source is silent, as calling it every frame would keep
    // restarting the loop.
    if (source->clip && source->isActiveAndEnabled() && !source->isPlaying()) source->play();
  } else if (source->isPlaying()) {
    source->stop();
  }
}

void BikeRideSound::update() {
  const bicycle_code* bike = bike_.get();
  if (bike == nullptr) return;
  const float kmh = bike->bikeSpeed;
  const bool crashed = bike->crashed;

  int wheelsOnGround = 0;
  if (const WheelCollider* front = bike->coll_frontWheel.get(); front != nullptr && front->isGrounded())
    ++wheelsOnGround;
  if (const WheelCollider* rear = bike->coll_rearWheel.get(); rear != nullptr && rear->isGrounded()) ++wheelsOnGround;
  const controlHub* hub = hub_.get();
  // Without a hub this stays false, so the tick is heard whenever the bicycle moves fast enough.
  const bool pedalling = hub != nullptr && hub->Vertical > 0.0f;

  // A stopped game clock (the finish and fail panels, the pause) holds the
  // bicycle where it is: nothing rolls, so the loops fade out on real time.
  const bool frozen = Time::timeScale() < kFrozenTimeScale;
  const float dt = Time::unscaledDeltaTime();
  const float roll = frozen ? 0.0f : rollTarget(kmh, wheelsOnGround, crashed);
  const float tick = frozen ? 0.0f : tickTarget(kmh, pedalling, crashed);
  drive(roll_.get(), rollLevel, roll, rollVolume, rollPitch(kmh), dt);
  drive(tick_.get(), tickLevel, tick, tickVolume, tickPitch(kmh), dt);

  // Reacts only to the change from riding to crashed, so a bicycle lying on the ground sounds
  // once. It can sound again after crashed has gone back to false.
  if (crashed && !wasCrashed_) {
    if (AudioSource* source = oneShot_.get(); source != nullptr && crashClip) {
      Log::info(kTag, str(describePath(), ": crash sound"));
      source->playOneShot(crashClip, crashVolume);
    }
  }
  wasCrashed_ = crashed;
}

// Returns true only when the sound was really started; a missing source, a missing clip or a hit
// too soon after the last one gives false.
bool BikeRideSound::playHurdleHit() {
  AudioSource* source = oneShot_.get();
  if (source == nullptr || !hurdleClip) {
    Log::info(kTag, str(describePath(),
                        source == nullptr ? ": no source for the hurdle sound (not started)" : ": no hurdleClip",
                        "; hurdle sound skipped"));
    return false;
  }
  const double now = Time::time();
  if (now - lastHurdle_ < kHurdleGap) return false;
  // Set only for hits that sound, so a run of rejected hits does not prolong the gap.
  lastHurdle_ = now;
  source->playOneShot(hurdleClip, hurdleVolume);
  return true;
}

// These strings are the setting names in scene files. The fade levels and crash state are left out
// because they are runtime state.
void BikeRideSound::describe(Reflect<BikeRideSound>& r) {
  r.field("rollClip", &BikeRideSound::rollClip);
  r.field("tickClip", &BikeRideSound::tickClip);
  r.field("crashClip", &BikeRideSound::crashClip);
  r.field("hurdleClip", &BikeRideSound::hurdleClip);
  r.field("rollVolume", &BikeRideSound::rollVolume);
  r.field("rollFullSpeed", &BikeRideSound::rollFullSpeed);
  r.field("rollMinPitch", &BikeRideSound::rollMinPitch);
  r.field("rollMaxPitch", &BikeRideSound::rollMaxPitch);
  r.field("tickVolume", &BikeRideSound::tickVolume);
  r.field("tickFullVolumeSpeed", &BikeRideSound::tickFullVolumeSpeed);
  r.field("tickReferenceSpeed", &BikeRideSound::tickReferenceSpeed);
  r.field("tickMinPitch", &BikeRideSound::tickMinPitch);
  r.field("tickMaxPitch", &BikeRideSound::tickMaxPitch);
  r.field("fadeSeconds", &BikeRideSound::fadeSeconds);
  r.field("crashVolume", &BikeRideSound::crashVolume);
  r.field("hurdleVolume", &BikeRideSound::hurdleVolume);
}

}  // namespace fw
