/*
 * Plays a source's clip on one lasting voice and each one-shot on a voice of its own, all created
 * on the AudioSystem's device. onEnable finds the system and creates the main voice, which the
 * playback calls then need; onDisable frees every voice and forgets the system. In between, sync
 * pushes the current field values to the voices and frees one-shots that have ended. paused_
 * covers the source as a whole, main voice and one-shots together.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {

namespace {

// Bits of warned_, one per kind of problem, so a call repeated every frame logs once per source.
// They must stay distinct powers of two.
constexpr std::uint8_t kWarnNotReady = 1;
constexpr std::uint8_t kWarnNoClip = 2;
constexpr std::uint8_t kWarnNoOneShotClip = 4;
constexpr std::uint8_t kWarnNotANumber = 8;

constexpr float kMaxPitch = 3.0f;
constexpr int kMaxPriority = 256;
constexpr float kMinDistance = 0.01f;  // metres: below this the fall-off would divide by ~0
// One-shots one source may have sounding at once; a source fired every frame
// with a long clip drops its oldest ones instead of piling up voices.
constexpr std::size_t kMaxOneShots = 16;

}  // namespace

AudioSource::~AudioSource() {
  // system_ is still set only if onDisable has not run; otherwise the voices are already released.
  if (system_) {
    releaseVoices();
    system_->removeSource(this);
  }
}

AudioDevice* AudioSource::device() const { return system_ ? &system_->device() : nullptr; }

// True means system_ and voice_ are both set, so callers may use system_ without a null check.
bool AudioSource::ready(const char* operation, std::uint8_t warnBit) {
  if (system_ && voice_ != kNoVoice) return true;
  if (!(warned_ & warnBit)) {
    warned_ |= warnBit;
    Log::warn("AUDIO", str(describePath(), ": ", operation,
                           isActiveAndEnabled() ? " with no AudioSystem in this world; ignored"
                                                : " on a source that is not enabled (inactive object or disabled "
                                                  "component); ignored"));
  }
  return false;
}

void AudioSource::onEnable() {
  system_ = world() ? world()->system<AudioSystem>() : nullptr;
  paused_ = false;
  if (system_) {
    system_->addSource(this);
    if (voice_ == kNoVoice) voice_ = system_->device().createVoice();
  }
  // This comes last because play() needs the voice created above. It runs on every enable, not
  // just the first.
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  // The voices go first: releaseVoices reaches the device through system_, which is cleared below.
  releaseVoices();
  if (system_) system_->removeSource(this);
  system_ = nullptr;
}

// Running onDisable a second time does nothing harmful, since system_ is null by then.
void AudioSource::onDestroy() { onDisable(); }

void AudioSource::releaseVoices() {
  if (AudioDevice* d = device()) {
    if (voice_ != kNoVoice) d->destroyVoice(voice_);
    for (const OneShot& o : oneShots_) d->destroyVoice(o.voice);
  }
  voice_ = kNoVoice;
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::play() {
  if (!ready("play()", kWarnNotReady)) return;
  if (!clip) {
    if (!(warned_ & kWarnNoClip)) {
      warned_ |= kWarnNoClip;
      Log::warn("AUDIO", str(describePath(), ": play() with no clip; ignored"));
    }
    return;
  }
  AudioDevice& d = system_->device();
  // Playing a paused source also lets its held one-shots continue, while the main clip begins
  // again from its start rather than resuming.
  if (paused_) {
    for (const OneShot& o : oneShots_) d.setPaused(o.voice, false);
    paused_ = false;
  }
  d.start(voice_, clip, voiceParams());
}

void AudioSource::stop() {
  AudioDevice* d = device();
  if (!d) return;
  if (voice_ != kNoVoice) d->stop(voice_);
  // One-shot voices are destroyed, but the main voice is only stopped so that a later play() can
  // use it again.
  for (const OneShot& o : oneShots_) d->destroyVoice(o.voice);
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::pause() {
  AudioDevice* d = device();
  if (!d) return;
  paused_ = true;
  if (voice_ != kNoVoice) d->setPaused(voice_, true);
  for (const OneShot& o : oneShots_) d->setPaused(o.voice, true);
}

void AudioSource::unPause() {
  AudioDevice* d = device();
  // Without a preceding pause() this leaves the voices alone.
  if (!d || !paused_) return;
  paused_ = false;
  if (voice_ != kNoVoice) d->setPaused(voice_, false);
  for (const OneShot& o : oneShots_) d->setPaused(o.voice, false);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!ready("playOneShot()", kWarnNotReady)) return;
  if (!oneShot) {
    if (!(warned_ & kWarnNoOneShotClip)) {
      warned_ |= kWarnNoOneShotClip;
      Log::warn("AUDIO", str(describePath(), ": playOneShot() with no clip; ignored"));
    }
    return;
  }
  // A non-finite scale plays silently; std::max alone would not reliably turn NaN into 0.
  if (!std::isfinite(volumeScale)) volumeScale = 0.0f;
  volumeScale = std::max(volumeScale, 0.0f);
  AudioDevice& d = system_->device();
  // New one-shots are appended, so the front is the oldest. With 16 held, the 17th call frees that
  // one before creating its own voice.
  if (oneShots_.size() >= kMaxOneShots) {
    d.destroyVoice(oneShots_.front().voice);
    oneShots_.erase(oneShots_.begin());
  }
  VoiceId v = d.createVoice();
  if (!d.start(v, std::move(oneShot), oneShotParams(voiceParams(), volumeScale))) {
    // The voice is not in oneShots_ yet, so nothing else would free it.
    d.destroyVoice(v);
    return;
  }
  // The scale is stored because sync recomputes the gain from the source's current volume.
  oneShots_.push_back(OneShot{v, volumeScale});
}

bool AudioSource::isPlaying() const {
  AudioDevice* d = device();
  if (!d) return false;
  if (voice_ != kNoVoice && d->isPlaying(voice_)) return true;
  // A source counts as playing while a one-shot sounds, even if its main clip has ended.
  return std::any_of(oneShots_.begin(), oneShots_.end(), [d](const OneShot& o) { return d->isPlaying(o.voice); });
}

// Follows the main voice only; one-shots do not affect it.
float AudioSource::time() const {
  AudioDevice* d = device();
  return d && voice_ != kNoVoice ? static_cast<float>(d->position(voice_)) : 0.0f;
}

VoiceParams AudioSource::voiceParams() const {
  VoiceParams p;
  float v = volume;
  float r = pitch;
  if (!std::isfinite(v) || !std::isfinite(r)) {
    if (!(warned_ & kWarnNotANumber)) {
      warned_ |= kWarnNotANumber;
      Log::warn("AUDIO", str(describePath(), ": volume ", volume, " / pitch ", pitch,
                             " is not a number; playing at volume 0 / pitch 1"));
    }
    if (!std::isfinite(v)) v = 0.0f;
    if (!std::isfinite(r)) r = 1.0f;
  }
  p.gain = mute ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  p.pitch = std::clamp(r, 0.0f, kMaxPitch);
  p.loop = loop;
  // The blend acts as a switch: 0.49 plays as 2D, 0.5 as fully 3D, and NaN compares false and
  // gives 2D.
  p.spatial = spatialBlend >= 0.5f;
  if (gameObject()) p.position = transform()->position();
  p.minDistance = std::isfinite(minDistance) ? std::max(minDistance, kMinDistance) : 1.0f;
  // Uses the minimum already corrected above, so the maximum is never smaller: 10 and 5 become 10
  // and 10.
  p.maxDistance = std::isfinite(maxDistance) ? std::max(maxDistance, p.minDistance) : std::max(500.0f, p.minDistance);
  p.priority = std::clamp(priority, 0, kMaxPriority);
  return p;
}

VoiceParams AudioSource::oneShotParams(const VoiceParams& base, float volumeScale) const {
  VoiceParams p = base;
  // The base gain already includes volume and mute, so muting silences one-shots too. A scale
  // above 1 can lift a quiet source, but 0.5 times 3 still ends at 1.
  p.gain = std::clamp(base.gain * volumeScale, 0.0f, 1.0f);
  // A looping one-shot would never reach its end, and sync would never free its voice.
  p.loop = false;
  return p;
}

void AudioSource::sync(AudioDevice& d) {
  VoiceParams p = voiceParams();
  if (voice_ != kNoVoice) d.setParams(voice_, p);
  std::erase_if(oneShots_, [&](const OneShot& o) {
    // A paused voice reports that it is not playing, so without the paused_ test pausing would
    // destroy the one-shots it should hold.
    if (!paused_ && !d.isPlaying(o.voice)) {
      d.destroyVoice(o.voice);
      return true;
    }
    d.setParams(o.voice, oneShotParams(p, o.volumeScale));
    return false;
  });
}

// Changes to volume, pitch, loop, mute, distances or priority reach sounding voices at the next
// sync; a new clip waits for the next play().
void AudioSource::describe(Reflect<AudioSource>& r) {
  r.field("clip", &AudioSource::clip);
  r.field("volume", &AudioSource::volume);
  r.field("pitch", &AudioSource::pitch);
  r.field("loop", &AudioSource::loop);
  r.field("playOnAwake", &AudioSource::playOnAwake);
  r.field("mute", &AudioSource::mute);
  r.field("spatialBlend", &AudioSource::spatialBlend);
  r.field("minDistance", &AudioSource::minDistance);
  r.field("maxDistance", &AudioSource::maxDistance);
  r.field("priority", &AudioSource::priority);
  r.method("Play", &AudioSource::play);
  r.method("Stop", &AudioSource::stop);
  r.method("Pause", &AudioSource::pause);
  r.method("UnPause", &AudioSource::unPause);
}

}  // namespace fw
