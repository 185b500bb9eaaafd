#pragma once
// Decodes OGG Vorbis (libvorbisfile) from memory into 16-bit PCM. Mono and
// stereo streams are read; more channels, a stream whose channel count or
// rate changes midway, and damaged data are refused with a message.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class AudioClip;

class OggDecoder {
 public:
  // The clip, or null with `error` saying why the bytes could not be decoded.
  static std::shared_ptr<AudioClip> decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                           std::string& error);
};

}  // namespace fw
