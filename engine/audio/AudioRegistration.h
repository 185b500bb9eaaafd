#pragma once
// Registers the audio components (AudioSource, AudioListener) by the names
// scene files use.
namespace fw {

void registerAudioComponents();

}  // namespace fw
