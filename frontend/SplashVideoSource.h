#pragma once
// What the consent dialog needs of the splash video: start it, its current
// frame number (0 until the first frame is shown), whether it still plays,
// and its length in seconds (0 or less when unknown). A component that plays
// the splash implements it; the dialog finds it through its splashVideo
// reference.
namespace fw {

class SplashVideoSource {
 public:
  virtual ~SplashVideoSource() = default;
  virtual void playSplash() = 0;
  virtual long splashFrame() const = 0;
  virtual bool splashPlaying() const = 0;
  virtual double splashLengthSeconds() const = 0;
};

}  // namespace fw
