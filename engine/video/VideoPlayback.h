#pragma once
// Plays one video file into a texture, clocked by the real seconds the caller
// hands to update() (the game's unscaled time, so a video runs on while the
// game under it is paused), with its sound on a voice of the audio device.
//
//   open(path)     reads and demuxes the file; a missing or unreadable file
//                  is logged ("VIDEO: [file] why") and remembered, and the
//                  next play() ends at once with the error event;
//   play()         starts from the first frame (restarts a playing video);
//   stop()         stops and goes back to the start, raising nothing;
//   skip()         jumps to the end: stops and raises the end event;
//   loop           at the end, starts again instead of ending;
//   update(s)      moves the clock by s real seconds and decodes the frame
//                  due then (frames in between are decoded, not converted);
//                  the end comes once the last frame has had its time.
//
// frameNumber() is the frame on show (0-based; -1 before the first). The end
// and error events are plain callbacks, raised from play(), skip() or
// update(); a frame that does not decode mid-way raises the error event and
// ends the video (logged once).
//
// The sound plays through the listener's global pause (a rewarded video is
// heard while the game is paused) and follows the master volume.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace fw {

class AudioClip;
class Texture2D;
class VideoFile;

class VideoPlayback {
 public:
  VideoPlayback();
  ~VideoPlayback();
  VideoPlayback(const VideoPlayback&) = delete;
  VideoPlayback& operator=(const VideoPlayback&) = delete;

  // Reads `path` (any file); false when it cannot be played (logged).
  bool open(const std::string& path);
  bool openMemory(const std::uint8_t* data, std::size_t size, const std::string& name);
  // A video that has not been opened, or failed to open, is not ready.
  bool ready() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }

  // The device the sound goes to; null (the default) plays the picture silent.
  void setAudioDevice(AudioDevice* device);
  float volume = 1.0f;  // 0..1
  bool loop = false;

  void play();
  void stop();
  void skip();
  void update(double realSeconds);

  bool isPlaying() const { return playing_; }
  int frameNumber() const { return frame_; }
  double time() const { return clock_; }  // seconds into the video
  int width() const;
  int height() const;
  double frameRate() const;
  int frameCount() const;
  double duration() const;  // seconds; 0 when not ready
  bool hasSound() const;
  bool soundPlaying() const;

  // The picture; made when a video is opened, its pixels replaced (and
  // apply()ed) each time a new frame shows. Null when not ready.
  std::shared_ptr<Texture2D> texture() const { return texture_; }

  std::function<void()> onEnd;
  std::function<void(const std::string& why)> onError;

 private:
  void fail(const std::string& why);
  void finish();
  void startSound();
  void stopSound();
  bool rewind();

  std::unique_ptr<VideoFile> file_;
  std::shared_ptr<Texture2D> texture_;
  std::string name_;
  std::string error_;
  AudioDevice* audio_ = nullptr;
  VoiceId voice_ = kNoVoice;
  bool playing_ = false;
  int frame_ = -1;
  double clock_ = 0.0;
};

}  // namespace fw
