/*
 * Puts a video on the RawImage of the same game object and passes its end and error on as
 * component events. Play() opens the file, copies the settings into playback_ and shows its
 * texture; update() then feeds it unscaled time. Disabling the component stops playback without
 * raising an event.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Content.h"
#include "engine/ui/RawImage.h"

namespace fw {

void VideoPlayer::awake() {
  playback_.onEnd = [this]() {
    ended_ = true;
    onEnd.invoke(this);
  };
  playback_.onError = [this](const std::string& why) {
    ended_ = true;
    onError.invoke(this, Arg(why));
  };
  if (gameObject()->getComponent<RawImage>() == nullptr) gameObject()->addComponent<RawImage>();
}

void VideoPlayer::openFile() {
  // Opened once per name: a file that failed is not tried again until the name changes.
  if (triedOpen_ && opened_ == file) return;
  triedOpen_ = true;
  opened_ = file;
  if (file.empty()) {
    // Opening no bytes fails, so playback_ holds an error and play() raises onError the usual way.
    playback_.openMemory(nullptr, 0, "(no file)");
    return;
  }
  playback_.open(Content::path(file).string());
}

void VideoPlayer::onEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::onDisable() { playback_.stop(); }

void VideoPlayer::Play() {
  openFile();
  AudioSystem* audio = world() ? world()->system<AudioSystem>() : nullptr;
  playback_.setAudioDevice(audio ? &audio->device() : nullptr);
  playback_.volume = volume;
  playback_.loop = loop;
  ended_ = false;
  // Comes after openFile(), which may have made a new texture, and before play(), which can raise
  // events.
  showPicture();
  playback_.play();
}

void VideoPlayer::Stop() { playback_.stop(); }

void VideoPlayer::Skip() { playback_.skip(); }

void VideoPlayer::showPicture() {
  if (auto* image = gameObject()->getComponent<RawImage>()) {
    image->texture = playback_.texture();
    image->color = Color::white();
  }
}

void VideoPlayer::update() {
  // A change to loop takes effect while playing; volume is taken up only by Play().
  playback_.loop = loop;
  playback_.update(Time::unscaledDeltaTime());
}

void VideoPlayer::describe(Reflect<VideoPlayer>& r) {
  r.field("file", &VideoPlayer::file);
  r.field("playOnAwake", &VideoPlayer::playOnAwake);
  r.field("loop", &VideoPlayer::loop);
  r.field("volume", &VideoPlayer::volume);
  r.field("onEnd", &VideoPlayer::onEnd);
  r.field("onError", &VideoPlayer::onError);
  r.method("Play", &VideoPlayer::Play);
  r.method("Stop", &VideoPlayer::Stop);
  r.method("Skip", &VideoPlayer::Skip);
}

}  // namespace fw
