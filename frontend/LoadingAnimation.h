#pragma once
// On a loading panel: a bar that fills over time and a percent caption,
// following no real load.
//
// Each enabling sets the global time scale to 1 (a paused ride showing the
// panel runs again) and restarts LoadNextScene every kStepSeconds of game
// time from kStepSeconds on; each run raises the bar's fill by kFillStep
// (the bar is full after 1000 runs, about a second). Once the bar is full
// the runs stop. The fill is not reset by enabling: a panel shown again
// keeps the bar where it was.
//
// ShowText is bound in the scene (an animation event or a timer) and counts
// `num` up by one a call, showing "1%" to "100%"; past 100 the caption keeps
// "100%" and `num` stops at 101. `num` is not reset by enabling either.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace fw {

class LoadingAnimation : public Component {
 public:
  static constexpr float kStepSeconds = 0.001f;  // game seconds between two bar steps
  static constexpr float kFillStep = 0.001f;     // fill added per step (of 0..1)
  static constexpr int kFullPercent = 100;

  Ref<Image> loadingBar;  // the bar filled over time; may be empty
  Ref<Text> loadingText;  // the percent caption; may be empty
  int num = 0;            // percent shown so far (stops at kFullPercent + 1)

  void onEnable() override;

  // One step of the bar; ends the repeated runs once the bar is full.
  void LoadNextScene();
  // One step of the caption.
  void ShowText();

  static void describe(Reflect<LoadingAnimation>& r);

 private:
  bool reportedNoBar_ = false;
  bool reportedNoText_ = false;
};

}  // namespace fw
