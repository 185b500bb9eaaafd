/*
 * Turns the bytes of a RIFF/WAVE file into an AudioClip of signed 16-bit samples, interleaved as
 * in the file. The chunk walk only notes where the format and data bodies lie; the format fields
 * are checked after it, because the two chunks may come in either order. The first failed check
 * fills `error` and returns null, while a data chunk that is cut short still gives a clip.
 */
#include "engine/audio/WavDecoder.h"

#include <cstring>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace fw {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kMaxSampleRate = 384000;  // Hz

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
  // Each byte is widened before its shift: a top byte of 128 or more shifted left by 24 would not
  // fit a signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The leading space lets the result follow the number directly, as in "format code 3 (IEEE
// float)"; an unknown tag adds nothing.
const char* formatName(std::uint16_t tag) {
  switch (tag) {
    case 2: return " (Microsoft ADPCM)";
    case 3: return " (IEEE float)";
    case 6: return " (A-law)";
    case 7: return " (mu-law)";
    case 0x11: return " (IMA ADPCM)";
    case 0x55: return " (MP3)";
    default: return "";
  }
}

}  // namespace

std::shared_ptr<AudioClip> WavDecoder::decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                              std::string& error) {
  const std::size_t size = bytes.size();
  const std::uint8_t* data = bytes.data();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file (no \"RIFF....WAVE\" header)";
    return nullptr;
  }

  // Walk the chunks; "fmt " and "data" may come in either order.
  const std::uint8_t* fmt = nullptr;
  std::size_t fmtSize = 0;
  const std::uint8_t* pcm = nullptr;
  std::size_t pcmSize = 0;
  std::size_t pos = 12;
  // Requiring a whole 8-byte chunk header also keeps `size - body` below from wrapping around.
  while (pos + 8 <= size) {
    const std::uint8_t* id = data + pos;
    std::size_t chunkSize = u32(data + pos + 4);
    std::size_t body = pos + 8;
    std::size_t available = size - body;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (chunkSize > available) {
        error = "format chunk runs past the end of the file";
        return nullptr;
      }
      fmt = data + body;
      fmtSize = chunkSize;
    } else if (std::memcmp(id, "data", 4) == 0) {
      // Writers that stream leave the size at 0xFFFFFFFF, and a cut file is
      // shorter than it says: take what is there.
      if (chunkSize > available) chunkSize = available;
      pcm = data + body;
      pcmSize = chunkSize;
    }
    if (chunkSize > available) break;
    // A 5-byte chunk at offset 12 has its body at 20, so the next header is at 26, not 25.
    pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even length
  }
  // The 16 bytes asked for here cover the field reads below, the last of which takes bytes 14 and
  // 15.
  if (!fmt || fmtSize < 16) {
    error = fmt ? str("format chunk is ", fmtSize, " bytes, needs 16") : "no format (\"fmt \") chunk";
    return nullptr;
  }
  if (!pcm) {
    error = "no \"data\" chunk";
    return nullptr;
  }

  std::uint16_t tag = u16(fmt);
  const int channels = u16(fmt + 2);
  const std::uint32_t rate = u32(fmt + 4);
  const std::uint16_t blockAlign = u16(fmt + 12);
  const int bits = u16(fmt + 14);
  if (tag == kFormatExtensible && fmtSize >= 40) tag = u16(fmt + 24);  // sub-format GUID starts with the code
  if (tag != kFormatPcm) {
    error = str("unsupported encoding, format code ", tag, formatName(tag), "; only integer PCM is read");
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    error = str(channels, " channels; only mono or stereo is read");
    return nullptr;
  }
  if (bits != 8 && bits != 16) {
    error = str(bits, "-bit samples; only 8 or 16 bits are read");
    return nullptr;
  }
  if (rate == 0 || rate > kMaxSampleRate) {
    error = str("sample rate ", rate, " Hz is out of range 1..", kMaxSampleRate);
    return nullptr;
  }
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
  // 16-bit stereo needs 2 * 2 = 4. Past this point frameBytes is 1, 2 or 4, so the division below
  // never sees zero.
  if (blockAlign != frameBytes) {
    error = str("block align ", blockAlign, " does not match ", channels, " channels of ", bits, " bits");
    return nullptr;
  }

  // A truncated file ends at its last whole frame.
  const std::size_t frames = pcmSize / frameBytes;
  // 1003 bytes of 16-bit stereo give 250 frames and 500 samples; the 3 bytes left over are
  // dropped.
  std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
  // Byte 0 becomes -32768 and byte 255 becomes 32512.
  if (bits == 8) {
    // 8-bit WAV is unsigned with silence at 128.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((pcm[i] - 128) * 256);
  } else {
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(u16(pcm + 2 * i));
  }
  return std::make_shared<AudioClip>(name, channels, static_cast<int>(rate), std::move(samples));
}

}  // namespace fw
