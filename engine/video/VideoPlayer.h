#pragma once
// A video on a UI rectangle: the component shows its VideoPlayback's picture
// through the RawImage on the same object (added when missing), so the
// object's RectTransform decides where it is drawn: stretched over a canvas
// for a full-screen video, or inside a panel. The clock is the game's
// unscaled time, so a video runs on at time scale 0, and its sound is heard
// through the listener's global pause.
//
// Scene fields:
//   file         the video below content/ ("video/splash.ogv")
//   playOnAwake  play as soon as the object is enabled (default true)
//   loop, volume (0..1)
//   onEnd        raised when the video has played to its end or was skipped
//   onError      raised (with the reason as its string) when the file is
//                missing or does not decode; the video ends at once
// Bindable operations: Play, Stop, Skip. Disabling the object stops the video.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/video/VideoPlayback.h"

namespace fw {

class RawImage;

class VideoPlayer : public Component {
 public:
  std::string file;
  bool playOnAwake = true;
  bool loop = false;
  float volume = 1.0f;
  SceneEvent onEnd;
  SceneEvent onError;

  void Play();
  void Stop();
  void Skip();

  bool isPlaying() const { return playback_.isPlaying(); }
  int frameNumber() const { return playback_.frameNumber(); }
  // Ended (played out, skipped or failed) since the last Play.
  bool ended() const { return ended_; }
  VideoPlayback& playback() { return playback_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  static void describe(Reflect<VideoPlayer>& r);

 private:
  void openFile();
  void showPicture();

  VideoPlayback playback_;
  std::string opened_;
  bool triedOpen_ = false;
  bool ended_ = false;
};

}  // namespace fw
