#pragma once
// The audio frame system. It owns the output device: OpenAL when there is a
// sound card, the null device when the run is headless or when OpenAL finds
// no output (one warning, then the game runs silent with the same play
// state). Sources and listeners register while enabled.
//
// Frame steps:
//   beginFrame: the device's clock moves to this frame's real time, so sounds
//               end, and finished voices give back their channels;
//   endFrame:   (after lateUpdate, rendering and scene activation) the listener
//               pose, the global volume and pause, and every source's settings
//               and position are pushed; sounds begun this frame start.
// Sources thus follow their objects as they stand at the end of the frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/WorldSystem.h"

namespace fw {

class AudioSource;
class AudioListener;

class AudioSystem : public WorldSystem {
 public:
  // `headless` always takes the null device; otherwise `deviceName` picks an
  // OpenAL output (empty: the default one).
  explicit AudioSystem(bool headless, const std::string& deviceName = {});
  // Takes `device` as it is (tests).
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  const char* systemName() const override { return "Audio"; }
  void beginFrame(World& world, float unscaledDeltaTime) override;
  void endFrame(World& world) override;

  AudioDevice& device() { return *device_; }
  const AudioDevice& device() const { return *device_; }
  bool isNullDevice() const { return device_->isNull(); }

  // The listener that hears: the most recently enabled one, or null.
  AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
  std::size_t sourceCount() const { return sources_.size(); }
  // The enabled sources, in the order they were enabled.
  const std::vector<AudioSource*>& sources() const { return sources_; }

  // Called by AudioSource / AudioListener when enabled and disabled.
  void addSource(AudioSource* source);
  void removeSource(AudioSource* source);
  void addListener(AudioListener* listener);
  void removeListener(AudioListener* listener);

 private:
  void syncListener();

  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  bool warnedNoListener_ = false;
  bool warnedTwoListeners_ = false;
};

}  // namespace fw
