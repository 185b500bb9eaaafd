#pragma once
// A splash "video" without a video file: the object's children (the title
// card) are shown for `lengthSeconds` of real time, counted in frames at
// `frameRate`, and then it ends. It plays on `playSplash` (the consent
// dialog's loading routine) and never on its own.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "frontend/SplashVideoSource.h"

namespace fw {

class TitleCardVideo : public Component, public SplashVideoSource {
 public:
  float lengthSeconds = 2.5f;  // real seconds
  float frameRate = 30.0f;     // frames per second

  void playSplash() override;
  long splashFrame() const override;
  bool splashPlaying() const override;
  double splashLengthSeconds() const override { return lengthSeconds; }

  static void describe(Reflect<TitleCardVideo>& r);

 private:
  double elapsed() const;
  double startedAt_ = -1.0;  // real time of playSplash, -1 before it
};

}  // namespace fw
