#pragma once
// A device that makes no sound but keeps every voice's play state on the
// clock handed to `advance`: a clip of length L started at clock t with pitch
// p plays until t + L/p; a looping clip plays until stopped; a voice paused by
// its source, or all voices under the listener's pause, keep their place.
// Used in headless runs and tests, and when a machine has no sound device.
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace fw {

class NullAudioDevice : public AudioDevice {
 public:
  const char* deviceName() const override { return "null"; }
  bool isNull() const override { return true; }

  VoiceId createVoice() override;
  void destroyVoice(VoiceId voice) override;
  std::size_t voiceCount() const override { return voices_.size(); }

  bool start(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
  void stop(VoiceId voice) override;
  void setPaused(VoiceId voice, bool paused) override;
  void setParams(VoiceId voice, const VoiceParams& params) override;
  bool isPlaying(VoiceId voice) const override;
  double position(VoiceId voice) const override;

  void setListener(const glm::vec3& position, const glm::quat& rotation) override;
  void setMasterGain(float gain) override { masterGain_ = gain; }
  void setMasterPaused(bool paused) override { masterPaused_ = paused; }

  void advance(double realSeconds) override;
  void flush() override {}

  // What the device was last told, for tests and diagnostics. Null for an unknown voice.
  const VoiceParams* voiceParams(VoiceId voice) const;
  const glm::vec3& listenerPosition() const { return listenerPosition_; }
  float masterGain() const { return masterGain_; }
  bool masterPaused() const { return masterPaused_; }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // set while playing or paused
    VoiceParams params;
    double position = 0.0;  // clip seconds
    bool paused = false;
  };

  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  double clock_ = 0.0;
  bool clockStarted_ = false;
  glm::vec3 listenerPosition_{0.0f};
  float masterGain_ = 1.0f;
  bool masterPaused_ = false;
};

}  // namespace fw
