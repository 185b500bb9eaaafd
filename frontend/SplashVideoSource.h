#pragma once
// What the consent dialog needs of the splash video: start it, its current
// frame number (0 until the first frame is shown), whether it still plays,
// and its length in seconds (0 or less when unknown). The dialog reads a
// VideoPlayer directly; any other component that plays a splash implements
// this and is found through the dialog's splashVideo reference.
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
