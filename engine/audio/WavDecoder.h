#pragma once
// Reads RIFF/WAVE files holding integer PCM: 8-bit (unsigned) or 16-bit
// (signed little-endian), mono or stereo, any sample rate. Other encodings
// (float, ADPCM, a-law, 24/32-bit) are refused with a message saying what the
// file holds. Unknown chunks (LIST, fact, cue, ...) are skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class AudioClip;

class WavDecoder {
 public:
  // The clip, or null with `error` saying what is wrong with the bytes.
  static std::shared_ptr<AudioClip> decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                           std::string& error);
};

}  // namespace fw
