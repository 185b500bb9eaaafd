/*
 * Holds the global volume and pause flag, shared by all listeners, and keeps each enabled listener
 * entered in its world's AudioSystem.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {

namespace {

float gVolume = 1.0f;
bool gPaused = false;

}  // namespace

AudioListener::~AudioListener() {
  // onDisable clears system_, so this removes only a listener destroyed while still entered.
  if (system_) system_->removeListener(this);
}

float AudioListener::volume() { return gVolume; }

void AudioListener::setVolume(float volume) {
  // This test must precede the clamp, which would pass NaN through; infinities are refused as
  // well, not clamped.
  if (!std::isfinite(volume)) {
    Log::warn("AUDIO", str("listener volume ", volume, " is not a number; keeping ", gVolume));
    return;
  }
  gVolume = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioListener::pause() { return gPaused; }

void AudioListener::setPause(bool paused) { gPaused = paused; }

void AudioListener::resetGlobals() {
  gVolume = 1.0f;
  gPaused = false;
}

void AudioListener::onEnable() {
  system_ = world() ? world()->system<AudioSystem>() : nullptr;
  if (system_) system_->addListener(this);
}

void AudioListener::onDisable() {
  if (system_) system_->removeListener(this);
  system_ = nullptr;
}

void AudioListener::describe(Reflect<AudioListener>& /*r*/) {}

}  // namespace fw
