#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"

namespace fw {

namespace {

// Sound files the game ships are a few MB at most; anything far larger is not
// one of ours and would only exhaust memory once decoded.
constexpr std::uintmax_t kMaxFileBytes = 256ull * 1024 * 1024;

struct ClipCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::weak_ptr<AudioClip>> clips;
  std::unordered_set<std::string> failed;
};

ClipCache& cache() {
  static ClipCache c;
  return c;
}

std::string cacheKey(const std::string& path) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(path, ec);
  return (ec ? std::filesystem::path(path) : abs).lexically_normal().string();
}

bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read the file (" + ec.message() + ")";
    return false;
  }
  if (size > kMaxFileBytes) {
    error = str("file is ", size, " bytes, more than the ", kMaxFileBytes, " a sound may have");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = "cannot read the file";
    return false;
  }
  return true;
}

std::shared_ptr<AudioClip> decode(const std::string& path, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!readFile(path, bytes, error)) return nullptr;
  std::string name = std::filesystem::path(path).stem().string();
  // The format is told by the file's first bytes, not its extension.
  auto startsWith = [&](const char* magic) { return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0; };
  if (startsWith("RIFF")) return WavDecoder::decode(bytes, name, error);
  if (startsWith("OggS")) return OggDecoder::decode(bytes, name, error);
  error = bytes.empty() ? "empty file" : "not a WAV (RIFF) or OGG Vorbis file";
  return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(sampleRate, 1)),
      frames_(samples.size() / static_cast<std::size_t>(channels_)),
      samples_(std::move(samples)) {
  samples_.resize(frames_ * static_cast<std::size_t>(channels_));
}

float AudioClip::length() const { return static_cast<float>(static_cast<double>(frames_) / sampleRate_); }

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path) {
  const std::string key = cacheKey(path);
  ClipCache& c = cache();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.clips.find(key);
    if (it != c.clips.end()) {
      if (auto clip = it->second.lock()) return clip;
    }
    if (c.failed.count(key)) return nullptr;
  }
  // Decode outside the lock: a long music file on the loader thread must not
  // hold up a short effect loaded on the main thread.
  std::string error;
  std::shared_ptr<AudioClip> clip = decode(path, error);
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!clip) {
    if (c.failed.insert(key).second) Log::warn("AUDIO", str("[", path, "] ", error));
    return nullptr;
  }
  // Another thread may have finished the same file meanwhile: keep one clip.
  std::weak_ptr<AudioClip>& slot = c.clips[key];
  if (auto existing = slot.lock()) return existing;
  slot = clip;
  Log::debug("AUDIO", str("[", path, "] loaded: ", clip->length(), " s, ", clip->sampleRate(), " Hz, ",
                          clip->channels() == 1 ? "mono" : "stereo"));
  return clip;
}

void AudioClip::clearCache() {
  ClipCache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.clips.clear();
  c.failed.clear();
}

}  // namespace fw
