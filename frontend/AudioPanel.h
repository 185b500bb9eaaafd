#pragma once
// On the settings panel: each time the panel is shown, fills its sliders from
// the stored volumes ("Volumesfx" for `fxSlider`, "VolumeMusic" for
// `musicSlider`, 0..1). A slider whose value changes raises its value-changed
// event, so the sound manager handler bound to it applies and stores the same
// value again. A slider left empty in the scene is skipped.
//
// The first-start volumes are written first when still missing, so a panel
// shown before the sound manager's first frame already shows 1.0 at a first
// start.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Slider.h"

namespace fw {

class AudioPanel : public Component {
 public:
  Ref<Slider> fxSlider;     // effect volume, may be empty
  Ref<Slider> musicSlider;  // music volume, may be empty

  void onEnable() override;

  static void describe(Reflect<AudioPanel>& r);
};

}  // namespace fw
