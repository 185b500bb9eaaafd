#pragma once
// A soft click for the buttons of a canvas. It sits on the canvas object; at
// start it adds an audio source there (under the effect volume) and hooks
// every Button below it, inactive panels included, so each click plays
// `clickClip` as a one-shot at `clickVolume`.
//
// The click comes after the button's own bindings. While the listener's
// global pause holds (a paused ride) the click is left out: a paused source
// would hold it and play it late, at the resume. Buttons added below the
// canvas after start are not hooked. Without a clip it logs once at start and
// stays silent; the buttons work as before.
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/ui/Button.h"

namespace fw {

class ButtonClickSound : public Component {
 public:
  // scene: the click and its level (0..1, × the effect volume).
  std::shared_ptr<AudioClip> clickClip;
  float clickVolume = 0.6f;

  // The source made at start (null before).
  AudioSource* source() const { return source_.get(); }
  // Buttons hooked at start.
  std::size_t hookedCount() const { return hooked_.size(); }

  void start() override;
  void onDestroy() override;

  static void describe(Reflect<ButtonClickSound>& r);

 private:
  void click();

  Ref<AudioSource> source_;
  std::vector<std::pair<Ref<Button>, SceneEvent::ListenerId>> hooked_;
};

}  // namespace fw
