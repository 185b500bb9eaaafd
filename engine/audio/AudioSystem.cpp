/*
 * Pairs the enabled sources and listeners with one output device and drives it twice a frame.
 * beginFrame moves the device clock; endFrame pushes the listener, the global gain and pause and
 * then each source, and flushes last so that sounds started meanwhile begin with those settings.
 * Both lists hold plain pointers the system does not own, so an object has to be removed from them
 * before it dies.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {

namespace {

std::unique_ptr<AudioDevice> openDevice(bool headless, const std::string& deviceName) {
  if (headless) return std::make_unique<NullAudioDevice>();
  std::string error;
  if (auto device = OpenAlDevice::open(deviceName, error)) return device;
  Log::warn("AUDIO", str("no sound device (", error, "); the game runs silent"));
  return std::make_unique<NullAudioDevice>();
}

}  // namespace

AudioSystem::AudioSystem(bool headless, const std::string& deviceName)
    : AudioSystem(openDevice(headless, deviceName)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  // A null argument becomes the null device, so device_ can be dereferenced everywhere without a
  // check.
  if (!device_) device_ = std::make_unique<NullAudioDevice>();
  AudioListener::resetGlobals();
}

AudioSystem::~AudioSystem() {
  // Components outliving the system (a World tears its objects down first, so
  // only in unusual teardowns) must not reach back into it.
  for (AudioSource* s : sources_) {
    s->system_ = nullptr;
    // Voice ids mean something only to the device that made them, and that device is destroyed
    // right after this body.
    s->voice_ = kNoVoice;
    s->oneShots_.clear();
  }
  for (AudioListener* l : listeners_) l->system_ = nullptr;
}

void AudioSystem::beginFrame(World& world, float /*unscaledDeltaTime*/) {
  device_->advance(world.timeState().unscaledTime);
}

void AudioSystem::endFrame(World& /*world*/) {
  syncListener();
  device_->setMasterGain(AudioListener::volume());
  device_->setMasterPaused(AudioListener::pause());
  bool spatialPlaying = false;
  for (AudioSource* s : sources_) {
    s->sync(*device_);
    // Once one positioned source is found the rest are not asked, which spares device queries;
    // sync still runs for each source.
    if (!spatialPlaying && s->spatialBlend >= 0.5f && s->isPlaying()) spatialPlaying = true;
  }
  if (spatialPlaying && listeners_.empty() && !warnedNoListener_) {
    warnedNoListener_ = true;
    Log::warn("AUDIO", "3D sounds play but no AudioListener is enabled; they are heard from the origin");
  }
  device_->flush();
}

void AudioSystem::syncListener() {
  if (AudioListener* l = activeListener()) {
    const Transform* t = l->transform();
    device_->setListener(t->position(), t->rotation());
  } else {
    device_->setListener(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

void AudioSystem::addSource(AudioSource* source) {
  // A second registration is ignored and keeps the source's place, so no source is synced twice in
  // a frame.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::removeSource(AudioSource* source) { std::erase(sources_, source); }

void AudioSystem::addListener(AudioListener* listener) {
  // Erasing first moves a listener added again to the back, where activeListener looks: with A, B
  // listed, adding A gives B, A. It also keeps one listener from counting as two below.
  std::erase(listeners_, listener);
  listeners_.push_back(listener);
  if (listeners_.size() >= 2 && !warnedTwoListeners_) {
    warnedTwoListeners_ = true;
    Log::warn("AUDIO", str("two audio listeners are enabled (", listeners_.front()->describePath(), " and ",
                           listener->describePath(), "); the last enabled one hears"));
  }
}

void AudioSystem::removeListener(AudioListener* listener) { std::erase(listeners_, listener); }

}  // namespace fw
