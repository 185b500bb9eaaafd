#pragma once
// Sound through OpenAL: each sounding voice is bound to one AL source from a
// pool (up to kMaxSources), so any number of silent voices cost nothing; a
// clip is uploaded to an AL buffer the first time it plays and freed once no
// one holds the clip any more.
//
// OpenAL is right-handed and the engine is not: positions and directions
// cross with z flipped, as the renderer does for GL. Only mono clips are
// positioned in 3D; OpenAL plays stereo clips as they are. Distance falls off
// as minDistance / distance (inverse distance, clamped at maxDistance).
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioDevice.h"

namespace fw {

class OpenAlDevice : public AudioDevice {
 public:
  // Mixer channels we ask OpenAL for, at most.
  static constexpr int kMaxSources = 64;

  // Opens `name` (empty: the system's default output). Null with `error` set
  // when there is no such device or no context can be made on it.
  static std::unique_ptr<OpenAlDevice> open(const std::string& name, std::string& error);
  ~OpenAlDevice() override;
  OpenAlDevice(const OpenAlDevice&) = delete;
  OpenAlDevice& operator=(const OpenAlDevice&) = delete;

  const char* deviceName() const override { return name_.c_str(); }
  bool isNull() const override { return false; }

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
  void setMasterGain(float gain) override;
  void setMasterPaused(bool paused) override;

  void advance(double realSeconds) override;
  void flush() override;

  // AL sources made so far and those bound to voices now.
  int sourcesMade() const { return static_cast<int>(allSources_.size()); }
  int sourcesInUse() const { return static_cast<int>(allSources_.size() - freeSources_.size()); }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // held while bound, so its buffer stays alive
    VoiceParams params;
    ALuint source = 0;         // 0 while silent
    bool pendingPlay = false;  // started this frame; alSourcePlay at flush
    bool paused = false;       // paused by its source
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };

  OpenAlDevice(ALCdevice* device, ALCcontext* context, std::string name);
  void makeCurrent() const;
  ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip);
  ALuint acquireSource(int priority);
  void release(Voice& voice);
  void apply(const Voice& voice) const;
  ALint state(const Voice& voice) const;
  void reapFinished();
  void purgeBuffers();

  ALCdevice* device_;
  ALCcontext* context_;
  std::string name_;
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  std::vector<ALuint> allSources_;
  std::vector<ALuint> freeSources_;
  bool poolFull_ = false;  // OpenAL refused another source, or kMaxSources reached
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  bool masterPaused_ = false;
  bool warnedNoSource_ = false;
  bool warnedUpload_ = false;
};

}  // namespace fw
