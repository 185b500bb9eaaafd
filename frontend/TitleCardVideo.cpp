/*
 * Works out a splash's playback from the clock alone: playSplash() records the unscaled time, and
 * the frame number and playing state follow from the time passed since, with no update per frame.
 * A negative start time marks a splash not yet played.
 */
#include "frontend/TitleCardVideo.h"

#include <cmath>

#include "engine/core/Time.h"

namespace fw {

void TitleCardVideo::playSplash() { startedAt_ = Time::unscaledTime(); }

double TitleCardVideo::elapsed() const { return startedAt_ < 0.0 ? -1.0 : Time::unscaledTime() - startedAt_; }

long TitleCardVideo::splashFrame() const {
  const double t = elapsed();
  if (t < 0.0) return 0;
  // The first frame shows as soon as it plays; one more every 1/frameRate s.
  const double rate = frameRate > 0.0f ? frameRate : 30.0;
  // Time is capped at the length, so the count stops with the splash: 2.5 s at 30 frames per
  // second ends on 1 + 75 = 76.
  const double shown = std::fmin(t, static_cast<double>(lengthSeconds));
  return 1 + static_cast<long>(std::floor(shown * rate));
}

bool TitleCardVideo::splashPlaying() const {
  const double t = elapsed();
  return t >= 0.0 && t < lengthSeconds;
}

void TitleCardVideo::describe(Reflect<TitleCardVideo>& r) {
  r.field("lengthSeconds", &TitleCardVideo::lengthSeconds);
  r.field("frameRate", &TitleCardVideo::frameRate);
  r.method("playSplash", &TitleCardVideo::playSplash);
}

}  // namespace fw
