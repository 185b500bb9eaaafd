#pragma once
// Decoded sound: interleaved signed 16-bit PCM, mono or stereo, at the file's
// own sample rate. Clips are immutable once made, so one clip can be shared by
// any number of sources and by the scene loader's worker thread.
//
// Files are loaded through a cache keyed by path: every field that names the
// same file shares one clip. `load` may run on any thread; it never touches
// the sound device (the device uploads a clip on first play, on the main
// thread).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/FieldTraits.h"

namespace fw {

class AudioClip {
 public:
  // `samples` holds frames × channels values; a trailing partial frame is dropped.
  AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);

  // The clip of a WAV or OGG Vorbis file, shared with earlier loads of the same
  // path while any of them is alive. A file that cannot be read or decoded
  // gives null and one log line "AUDIO: [file] why"; later loads of that path
  // give null without logging again (until clearCache).
  static std::shared_ptr<AudioClip> load(const std::string& path);
  // Forgets every cached clip and remembered failure (tests, content reloads).
  static void clearCache();

  // The file name without folder and extension ("coin" for sounds/coin.ogg).
  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }                         // frames per second
  std::size_t frames() const { return frames_; }                         // samples per channel
  float length() const;                                                  // seconds
  const std::vector<std::int16_t>& samples() const { return samples_; }  // interleaved

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::size_t frames_;
  std::vector<std::int16_t> samples_;
};

// Scene fields: "asset:sounds/coin.ogg" (a file below content/) or null. An
// undecodable file leaves the field empty (logged); a missing file is refused
// by the scene loader like any missing asset.
template <>
struct FieldTraits<std::shared_ptr<AudioClip>> : ValueFieldTraits<std::shared_ptr<AudioClip>> {
  static const char* name() { return "audio clip"; }
  static void read(std::shared_ptr<AudioClip>& v, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
      v.reset();
      return;
    }
    if (!j.is_string()) ctx.fail("an audio clip asset (\"asset:sounds/name.ogg\") or null");
    v = AudioClip::load(ctx.assetPath(j.get<std::string>()));
  }
};

}  // namespace fw
