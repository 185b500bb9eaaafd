/*
 * Keeps one video's picture in step with a clock that update() advances. The clock alone decides
 * which frame is due; the decoder is run forward to it and the result is written into one texture
 * made when the video was opened. Sound is started along with the clock but is not matched to it
 * afterwards. Endings go through finish() or fail(), which settle the state before raising a
 * callback, while stop() raises none.
 */
#include "engine/video/VideoPlayback.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/video/VideoFile.h"

namespace fw {

VideoPlayback::VideoPlayback() = default;

// Uses audio_ if a voice is held, so the device must still exist then.
VideoPlayback::~VideoPlayback() { stopSound(); }

bool VideoPlayback::open(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    stop();
    file_.reset();
    texture_.reset();
    name_ = path;
    error_ = "the file is missing or cannot be read";
    Log::warn("VIDEO", str("[", path, "] ", error_));
    return false;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return openMemory(bytes.data(), bytes.size(), path);
}

bool VideoPlayback::openMemory(const std::uint8_t* data, std::size_t size, const std::string& name) {
  stop();
  name_ = name;
  error_.clear();
  file_ = VideoFile::open(data, size, name, error_);
  if (!file_) {
    texture_.reset();
    Log::warn("VIDEO", str("[", name, "] not played: ", error_));
    return false;
  }
  if (!file_->soundProblem().empty()) Log::warn("VIDEO", str("[", name, "] plays silent: ", file_->soundProblem()));
  texture_ = std::make_shared<Texture2D>(file_->width(), file_->height(), Color{0.0f, 0.0f, 0.0f, 1.0f});
  texture_->name = name;
  texture_->filterMode = FilterMode::Bilinear;
  texture_->wrapMode = TextureWrapMode::Clamp;
  return true;
}

void VideoPlayback::setAudioDevice(AudioDevice* device) {
  if (device == audio_) return;
  // The voice belongs to the old device, so it goes before the pointer changes; a playing video
  // stays silent until its sound is next started.
  stopSound();
  audio_ = device;
}

int VideoPlayback::width() const { return file_ ? file_->width() : 0; }
int VideoPlayback::height() const { return file_ ? file_->height() : 0; }
double VideoPlayback::frameRate() const { return file_ ? file_->frameRate() : 0.0; }
int VideoPlayback::frameCount() const { return file_ ? file_->frameCount() : 0; }
double VideoPlayback::duration() const { return file_ ? file_->duration() : 0.0; }
bool VideoPlayback::hasSound() const { return file_ && file_->sound(); }
bool VideoPlayback::soundPlaying() const { return audio_ && voice_ != kNoVoice && audio_->isPlaying(voice_); }

void VideoPlayback::play() {
  if (!file_) {
    fail(error_.empty() ? "no video was opened" : error_);
    return;
  }
  if (!rewind()) return;
  playing_ = true;
  // Shows frame 0 at once, before the sound starts. Decoding may fail here, so playing_ is checked
  // again.
  update(0.0);
  if (playing_) startSound();
}

void VideoPlayback::stop() {
  playing_ = false;
  stopSound();
  clock_ = 0.0;
  frame_ = -1;
}

void VideoPlayback::skip() {
  if (!playing_) return;
  finish();
}

// Needs file_ to be set. Clock, frame number and decoder go back together, as update() relies on
// them agreeing.
bool VideoPlayback::rewind() {
  clock_ = 0.0;
  frame_ = -1;
  std::string why;
  if (!file_->rewind(why)) {
    fail(why);
    return false;
  }
  return true;
}

void VideoPlayback::update(double realSeconds) {
  if (!playing_ || !file_) return;
  if (std::isfinite(realSeconds) && realSeconds > 0.0) clock_ += realSeconds;
  // The end: the last frame has had its 1/rate seconds on screen.
  while (clock_ >= file_->duration()) {
    if (!loop) {
      finish();
      return;
    }
    const double over = clock_ - file_->duration();
    if (!rewind()) return;
    // Carries the overshoot into the new round: with a 4 s video and the clock at 9.5, over is 5.5
    // and the clock becomes 1.5.
    clock_ = std::fmod(over, std::max(file_->duration(), 1e-6));
    startSound();
  }
  // At 25 frames per second and 0.5 s, 12.5 rounds down to frame 12. If frame 9 was on show, 10
  // and 11 are only decoded and 12 is converted.
  const int due = std::min(file_->frameCount() - 1, static_cast<int>(std::floor(clock_ * file_->frameRate())));
  if (due <= frame_) return;
  std::string why;
  // Late frames are decoded (each depends on the one before) but not converted.
  while (file_->decodedFrames() < due) {
    if (!file_->nextFrame(nullptr, why)) {
      fail(why.empty() ? "the picture stream ended early" : why);
      return;
    }
  }
  if (!file_->nextFrame(&texture_->rawDataForWriting(), why)) {
    fail(why.empty() ? "the picture stream ended early" : why);
    return;
  }
  texture_->apply();
  frame_ = due;
}

void VideoPlayback::startSound() {
  stopSound();
  if (!audio_ || !file_ || !file_->sound()) return;
  voice_ = audio_->createVoice();
  VoiceParams params;
  // Volume is read only here, so a change is heard from the next start; a NaN or infinite value
  // counts as 1.
  params.gain = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  params.priority = 0;  // the video's sound track outranks every effect
  params.ignoresListenerPause = true;
  if (!audio_->start(voice_, file_->sound(), params)) Log::warn("VIDEO", str("[", name_, "] no channel for its sound"));
}

void VideoPlayback::stopSound() {
  if (audio_ && voice_ != kNoVoice) audio_->destroyVoice(voice_);
  voice_ = kNoVoice;
}

void VideoPlayback::finish() {
  // Cleared before onEnd runs, so the callback can call play() again without it being undone here.
  playing_ = false;
  stopSound();
  if (onEnd) onEnd();
}

void VideoPlayback::fail(const std::string& why) {
  const bool wasPlaying = playing_;
  playing_ = false;
  stopSound();
  error_ = why;
  Log::warn("VIDEO", str("[", name_.empty() ? std::string("(none)") : name_, "] ended: ", why));
  (void)wasPlaying;
  if (onError) onError(why);
}

}  // namespace fw
