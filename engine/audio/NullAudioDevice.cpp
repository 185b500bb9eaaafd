/*
 * Tracks each voice's place in its clip without any output. Starting, stopping and setting
 * parameters only write the voice's record; advance does the timekeeping and ends sounds. A voice
 * without a clip counts as stopped, so dropping the clip is how a sound ends, while the voice id
 * stays valid for another start.
 */
#include "engine/audio/NullAudioDevice.h"

#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"

namespace fw {

VoiceId NullAudioDevice::createVoice() {
  VoiceId id = nextId_++;
  if (nextId_ == kNoVoice) nextId_ = 1;
  voices_[id] = Voice{};
  return id;
}

void NullAudioDevice::destroyVoice(VoiceId voice) { voices_.erase(voice); }

bool NullAudioDevice::start(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !clip) return false;
  it->second = Voice{std::move(clip), params, 0.0, false};
  return true;
}

void NullAudioDevice::stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.clip.reset();
  it->second.position = 0.0;
  it->second.paused = false;
}

void NullAudioDevice::setPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it != voices_.end() && it->second.clip) it->second.paused = paused;
}

void NullAudioDevice::setParams(VoiceId voice, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.params = params;
}

// The master pause is not consulted: a voice it freezes still counts as playing, one paused by its
// source does not.
bool NullAudioDevice::isPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.clip && !it->second.paused;
}

double NullAudioDevice::position(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.clip ? it->second.position : 0.0;
}

void NullAudioDevice::setListener(const glm::vec3& position, const glm::quat& /*rotation*/) {
  listenerPosition_ = position;
}

// The first call only sets the clock, so a large starting time does not skip sounds ahead.
void NullAudioDevice::advance(double realSeconds) {
  double dt = clockStarted_ ? realSeconds - clock_ : 0.0;
  clock_ = realSeconds;
  clockStarted_ = true;
  if (!(dt > 0.0)) return;
  for (auto& [id, v] : voices_) {
    if (!v.clip || v.paused || (masterPaused_ && !v.params.ignoresListenerPause)) continue;
    double length = static_cast<double>(v.clip->frames()) / v.clip->sampleRate();
    v.position += dt * static_cast<double>(v.params.pitch);
    if (v.position < length) continue;
    if (v.params.loop && length > 0.0) {
      // Keeps the overshoot so loops stay in time: at 1.9 s of a 2 s clip, a 0.3 s step at pitch 2
      // gives 2.5, which wraps to 0.5.
      v.position = std::fmod(v.position, length);
    } else {
      v.clip.reset();  // reached its end
      v.position = 0.0;
      v.paused = false;
    }
  }
}

const VoiceParams* NullAudioDevice::voiceParams(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second.params;
}

}  // namespace fw
