#pragma once
// Plays clips at its object. The settings are plain fields the game writes
// directly (`source->volume = 0.5f`); the AudioSystem reads them, with the
// object's position, once per frame at the end of the frame, so a change is
// heard from that frame on. Out-of-range values are clamped when applied
// (the fields keep what was written): volume 0..1, pitch 0..3, priority
// 0..256; a NaN volume or pitch is logged once and plays as 0 / 1.
//
// play() starts `clip` from its beginning (restarting it when playing); a
// sound begun in a frame starts with the settings of that frame's end, so
// "play, then set loop and volume" in one update is heard as set. Changing
// `clip` takes effect at the next play(). playOneShot() layers a clip over
// whatever plays, at volume × volumeScale; one-shots follow the source's
// position, volume, pitch and mute, and stop(), pause() and unPause() act on
// them too. isPlaying() is true while the clip or any one-shot sounds; a
// paused source is not playing; the listener's global pause freezes sources
// without ending them.
//
// Lifecycle: playOnAwake starts the clip each time the source is
// enabled; disabling the source or its object, or destroying it, stops
// everything it plays and frees its voices. A source that is not enabled, or
// has no clip, ignores play() with one log line.
//
// Play state runs on real (unscaled) time, as a sound card does: time scale 0
// (a paused ride) does not hold sounds; the game silences them itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoiceParams.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class AudioSystem;

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate: 2 plays an octave up in half the time
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0.0f;   // 0 flat (2D); 0.5 and above positioned at the object (3D)
  float minDistance = 1.0f;    // metres: full volume inside
  float maxDistance = 500.0f;  // metres: no further fall-off beyond
  int priority = 128;          // 0 most important .. 256 least, when mixer channels run out

  void play();
  void stop();
  void pause();
  void unPause();
  void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  // Seconds into `clip` (0 when stopped).
  float time() const;

  // The settings as the device gets them: clamped, with mute and the object's position.
  VoiceParams voiceParams() const;
  // The voice of `clip` while enabled, else kNoVoice (tests, diagnostics).
  VoiceId voiceId() const { return voice_; }
  std::size_t oneShotCount() const { return oneShots_.size(); }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(Reflect<AudioSource>& r);

 private:
  friend class AudioSystem;
  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };

  // Pushes this frame's settings to the device and drops finished one-shots.
  void sync(AudioDevice& device);
  void releaseVoices();
  VoiceParams oneShotParams(const VoiceParams& base, float volumeScale) const;
  AudioDevice* device() const;
  bool ready(const char* operation, std::uint8_t warnBit);

  AudioSystem* system_ = nullptr;
  VoiceId voice_ = kNoVoice;
  std::vector<OneShot> oneShots_;
  bool paused_ = false;
  mutable std::uint8_t warned_ = 0;
};

}  // namespace fw
