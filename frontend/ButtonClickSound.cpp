/*
 * Gives a canvas its own audio source at start and adds a click listener to each button found
 * below it. The listeners reach this component through a handle, and their ids are kept so that
 * onDestroy can take them off again.
 */
#include "frontend/ButtonClickSound.h"

#include <algorithm>
#include <cmath>

#include "common/SoundsManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fw {

void ButtonClickSound::start() {
  // The isfinite test is needed because a NaN passes both range comparisons.
  if (!std::isfinite(clickVolume) || clickVolume < 0.0f || clickVolume > 1.0f) {
    Log::error("CONFIG", str(describePath(), ": clickVolume ", clickVolume, " must be a number in 0..1; using 0.6"));
    clickVolume = 0.6f;
  }
  if (!clickClip) Log::warn("CONFIG", str(describePath(), ": no clickClip; the buttons click silently"));
  AudioSource* source = gameObject()->addComponent<AudioSource>();
  source->playOnAwake = false;
  source->loop = false;
  source_ = source;
  SoundsManager::followEffectVolume(source);

  // The listener holds a handle, not the component: a click after this
  // component is gone plays nothing.
  const Ref<ButtonClickSound> self(this);
  for (Button* button : gameObject()->getComponentsInChildren<Button>(true)) {
    const SceneEvent::ListenerId id = button->onClick.addListener([self] {
      if (ButtonClickSound* owner = self.get()) owner->click();
    });
    hooked_.emplace_back(button, id);
  }
}

void ButtonClickSound::onDestroy() {
  for (auto& [button, id] : hooked_) {
    // A button may be gone before this component, so each handle is checked before its listener is
    // removed.
    if (Button* b = button.get()) b->onClick.removeListener(id);
  }
  hooked_.clear();
}

void ButtonClickSound::click() {
  AudioSource* source = source_.get();
  if (source == nullptr || !clickClip || AudioListener::pause()) return;
  source->playOneShot(clickClip, clickVolume);
}

void ButtonClickSound::describe(Reflect<ButtonClickSound>& r) {
  r.field("clickClip", &ButtonClickSound::clickClip);
  r.field("clickVolume", &ButtonClickSound::clickVolume);
}

}  // namespace fw
