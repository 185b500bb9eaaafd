/*
 * Copies the stored effect and music volumes into two sliders whenever the panel is enabled.
 */
#include "frontend/AudioPanel.h"

#include "common/PrefKeys.h"
#include "common/SoundsManager.h"

namespace fw {

void AudioPanel::onEnable() {
  // Has to come before the two reads, which need a stored volume.
  SoundsManager::applyFirstStartDefaults();
  if (Slider* fx = fxSlider.get()) fx->setValue(SoundsManager::storedVolume(PrefKeys::kVolumeSfx));
  if (Slider* music = musicSlider.get()) music->setValue(SoundsManager::storedVolume(PrefKeys::kVolumeMusic));
}

void AudioPanel::describe(Reflect<AudioPanel>& r) {
  r.field("fxSlider", &AudioPanel::fxSlider);
  r.field("musicSlider", &AudioPanel::musicSlider);
}

}  // namespace fw
