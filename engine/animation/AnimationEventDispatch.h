#pragma once
// The animator's event step: finds the animation events the frame's playback
// crossed and calls their operations on the animator's object.
//
// collect() goes over the spans each layer played this frame (its state
// machine step) and, for every clip of the span's state, queues each event
// whose point on the clip's time line the span crossed: once per crossing,
// at most kMaxRepeats times per event and frame. Layers at weight 0 fire
// nothing.
//
// fire() calls the event's bindable operation on every enabled component of
// the object that has it. An operation taking an argument gets the event's,
// converted where that is lossless (int to float or bool), or 0 / false /
// "" when the event has none; a kind that does not fit is warned about and
// skipped. An exception is reported through the World and the next
// component still gets the call. An event no component can take is warned
// about once.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/AnimatorParameterValue.h"
#include "engine/animation/LayerPlayback.h"
#include "engine/animation/StateMotion.h"

namespace fw {

class AnimatorController;
class GameObject;
class World;

class AnimationEventDispatch {
 public:
  // A frame that runs through a looping event more often than this (a tiny
  // clip at a high rate) fires it this many times: a burst of hundreds of
  // footsteps in one frame helps no one.
  static constexpr long long kMaxRepeats = 16;

  // (key, text): warn once per key.
  using Warn = std::function<void(const std::string& key, const std::string& text)>;

  // `spanLayer[i]` is the layer index of `spans[i]`. Replaces what was queued.
  void collect(const AnimatorController& controller, const std::vector<LayerPlayback>& layers,
               const std::vector<AnimatorParameterValue>& values, const std::vector<LayerPlayback::Span>& spans,
               const std::vector<int>& spanLayer);
  // Hands over the queued events, in firing order, and forgets them.
  std::vector<AnimationEvent> take();

  static void fire(GameObject& owner, World* world, const AnimationEvent& event, const Warn& warn);

 private:
  std::vector<AnimationEvent> pending_;
  std::vector<StateMotion::WeightedClip> clips_;  // scratch
};

}  // namespace fw
