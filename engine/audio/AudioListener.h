#pragma once
// The ears of the scene: 3D sounds are heard from this object's position and
// facing. With several enabled listeners the most recently enabled one hears
// (a warning names the extra one); with none, 3D sounds are heard from the
// origin.
//
// The global volume and pause act on every sound, whatever object they are
// on, like a master fader: volume is 0..1 (clamped), pause freezes every
// playing sound in place until released. Each new AudioSystem (a new World)
// starts at volume 1, not paused. Main thread only.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class AudioSystem;

class AudioListener : public Component {
 public:
  ~AudioListener() override;

  static float volume();
  // Clamped to 0..1; a non-finite value is refused with a log line.
  static void setVolume(float volume);
  static bool pause();
  static void setPause(bool paused);
  // Volume 1, not paused (a new World).
  static void resetGlobals();

  void onEnable() override;
  void onDisable() override;

  static void describe(Reflect<AudioListener>& r);

 private:
  friend class AudioSystem;
  AudioSystem* system_ = nullptr;
};

}  // namespace fw
