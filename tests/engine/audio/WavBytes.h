#pragma once
// Builds WAV files byte by byte for the decoder tests.
#include <cstdint>
#include <string>
#include <vector>

namespace fw::test {

struct WavLayout {
  std::uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  int channels = 1;
  std::uint32_t rate = 8000;
  int bits = 16;
  std::vector<int> samples;     // raw sample values as stored (8-bit: 0..255)
  int blockAlign = -1;          // -1: channels × bits / 8
  bool listChunkFirst = false;  // an odd-sized LIST chunk before "fmt "
  bool withFmt = true;
  bool withData = true;
  std::uint16_t subFormat = 1;  // for the extensible format
};

inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void putTag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

inline std::vector<std::uint8_t> wavBytes(const WavLayout& s) {
  std::vector<std::uint8_t> b;
  putTag(b, "RIFF");
  put32(b, 0);  // patched below
  putTag(b, "WAVE");
  if (s.listChunkFirst) {
    putTag(b, "LIST");
    put32(b, 3);
    putTag(b, "abc");  // 3 bytes + the pad byte (the string's end)
  }
  if (s.withFmt) {
    const bool ext = s.format == 0xFFFE;
    putTag(b, "fmt ");
    put32(b, ext ? 40 : 16);
    put16(b, s.format);
    put16(b, static_cast<std::uint32_t>(s.channels));
    put32(b, s.rate);
    int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8;
    put32(b, s.rate * static_cast<std::uint32_t>(align));
    put16(b, static_cast<std::uint32_t>(align));
    put16(b, static_cast<std::uint32_t>(s.bits));
    if (ext) {
      put16(b, 22);
      put16(b, static_cast<std::uint32_t>(s.bits));
      put32(b, 0);
      put16(b, s.subFormat);
      for (int i = 0; i < 14; ++i) b.push_back(0);
    }
  }
  if (s.withData) {
    putTag(b, "data");
    std::size_t bytes = s.samples.size() * static_cast<std::size_t>(s.bits / 8);
    put32(b, static_cast<std::uint32_t>(bytes));
    for (int v : s.samples) {
      if (s.bits == 8) {
        b.push_back(static_cast<std::uint8_t>(v));
      } else {
        put16(b, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
      }
    }
    if (bytes & 1) b.push_back(0);
  }
  std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>((riff >> (8 * i)) & 0xFF);
  return b;
}

// A 16-bit mono file of `frames` frames of a square wave at `rate` Hz.
inline std::vector<std::uint8_t> squareWav(int frames, std::uint32_t rate = 8000) {
  WavLayout s;
  s.rate = rate;
  for (int i = 0; i < frames; ++i) s.samples.push_back((i / 8) % 2 ? 12000 : -12000);
  return wavBytes(s);
}

}  // namespace fw::test
