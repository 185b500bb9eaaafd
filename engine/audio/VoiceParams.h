#pragma once
// What a device needs to sound one voice, already checked and clamped by the
// source that owns it.
#include <glm/vec3.hpp>

namespace fw {

struct VoiceParams {
  float gain = 1.0f;   // 0..1, with mute and a one-shot's volume scale applied
  float pitch = 1.0f;  // playback rate, 0..3 (0 holds the voice still)
  bool loop = false;
  bool spatial = false;        // positioned at `position`; otherwise heard flat, as 2D
  glm::vec3 position{0.0f};    // world metres
  float minDistance = 1.0f;    // metres: full gain inside, 1/distance rolloff beyond
  float maxDistance = 500.0f;  // metres: no further attenuation past this
  int priority = 128;          // 0 most important .. 256 least; decides who loses a hardware voice
  // Sounds on through the listener's global pause: a video's sound track,
  // heard while the game under the video is paused.
  bool ignoresListenerPause = false;
};

}  // namespace fw
