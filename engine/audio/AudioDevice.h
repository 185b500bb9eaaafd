#pragma once
// The sound output behind AudioSystem: OpenAL when there is a sound device,
// the null device in headless runs and tests. Both keep the same play state,
// so game code sees the same isPlaying and time either way.
//
// A voice is one playback channel owned by a source: it plays one clip at a
// time and lives until destroyed. Voices are cheap; a device binds real
// mixer channels only to voices that are sounding. All calls are made on the
// main thread.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/VoiceParams.h"

namespace fw {

class AudioClip;

using VoiceId = std::uint32_t;
constexpr VoiceId kNoVoice = 0;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // "null" or the OpenAL device's name.
  virtual const char* deviceName() const = 0;
  virtual bool isNull() const = 0;

  virtual VoiceId createVoice() = 0;
  // Stops the voice and frees everything it held. Unknown ids are ignored.
  virtual void destroyVoice(VoiceId voice) = 0;
  virtual std::size_t voiceCount() const = 0;

  // Plays `clip` from its start, replacing whatever the voice played. False
  // (and silent) when the device has no mixer channel left for it.
  virtual bool start(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
  virtual void stop(VoiceId voice) = 0;
  // A paused voice keeps its place in the clip and does not count as playing.
  virtual void setPaused(VoiceId voice, bool paused) = 0;
  virtual void setParams(VoiceId voice, const VoiceParams& params) = 0;
  // Started and not yet at its end (never, when looping), not stopped and not
  // paused by its source. The listener's global pause freezes a voice without
  // ending it, so it still counts as playing.
  virtual bool isPlaying(VoiceId voice) const = 0;
  // Seconds into the clip; 0 when not started.
  virtual double position(VoiceId voice) const = 0;

  // The listener's world pose (engine axes: x right, y up, z forward).
  virtual void setListener(const glm::vec3& position, const glm::quat& rotation) = 0;
  virtual void setMasterGain(float gain) = 0;  // 0..1
  virtual void setMasterPaused(bool paused) = 0;

  // Start of each frame: `realSeconds` is the program's real clock (s).
  virtual void advance(double realSeconds) = 0;
  // End of each frame, after every voice's parameters were set: voices started
  // this frame begin sounding with those settings.
  virtual void flush() = 0;
};

}  // namespace fw
