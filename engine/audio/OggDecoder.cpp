/*
 * Turns a byte vector into an AudioClip by letting libvorbisfile read it through file-like
 * callbacks over a cursor. The stream's channel count and rate are checked first, because they set
 * the sample limit and are the yardstick for every decoded block. Blocks are then appended until
 * the stream ends. Each failure fills the error text and returns null, so a partly decoded clip
 * never gets out.
 */
#include "engine/audio/OggDecoder.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

// libvorbisfile; without this define its header defines callback tables we
// do not use, which warns as unused.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace fw {

namespace {

// Longest sound we decode into memory, seconds: well above any music track
// the game ships; a longer stream is a wrong file, not something to play.
constexpr double kMaxSeconds = 20.0 * 60.0;

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

// Follows fread: a request past the end gives a short count, and 0 tells vorbisfile the data has
// ended.
std::size_t readMemory(void* out, std::size_t itemSize, std::size_t items, void* source) {
  auto* r = static_cast<MemoryReader*>(source);
  if (itemSize == 0) return 0;
  std::size_t want = itemSize * items;
  std::size_t left = r->size - r->pos;
  std::size_t n = want < left ? want : left;
  if (n == 0) return 0;  // an empty clip has no data pointer to copy from
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
  return n / itemSize;
}

// Landing exactly on the end is allowed, since vorbisfile seeks there to measure the stream. With
// 100 bytes, offset -30 from the end gives 70 and offset 1 is refused, leaving the cursor where it
// was.
int seekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(source);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->pos)
                                          : static_cast<ogg_int64_t>(r->size);
  ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(r->size)) return -1;
  r->pos = static_cast<std::size_t>(target);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

const char* openError(int code) {
  switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EFAULT: return "decoder fault";
    default: return "cannot open the stream";
  }
}

}  // namespace

std::shared_ptr<AudioClip> OggDecoder::decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                              std::string& error) {
  MemoryReader reader{bytes.data(), bytes.size(), 0};
  // There is no close callback: the bytes belong to the caller.
  ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
  OggVorbis_File vf;
  int opened = ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks);
  if (opened < 0) {
    error = str("OGG Vorbis: ", openError(opened));
    return nullptr;
  }
  // Made only after a successful open, it frees the decoder on every later return. It is declared
  // after the reader, so it is destroyed while the reader still exists.
  struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
  } closer{&vf};

  vorbis_info* info = ov_info(&vf, -1);
  if (!info) {
    error = "OGG Vorbis: no stream information";
    return nullptr;
  }
  const int channels = info->channels;
  const long rate = info->rate;
  if (channels != 1 && channels != 2) {
    error = str("OGG Vorbis: ", channels, " channels; only mono or stereo is read");
    return nullptr;
  }
  if (rate <= 0) {
    error = str("OGG Vorbis: sample rate ", rate, " Hz");
    return nullptr;
  }
  // Counts samples over all channels: 44100 Hz stereo allows 1200 * 44100 * 2 = 105,840,000.
  const std::size_t maxSamples =
      static_cast<std::size_t>(kMaxSeconds * static_cast<double>(rate)) * static_cast<std::size_t>(channels);

  std::vector<std::int16_t> samples;
  ogg_int64_t total = ov_pcm_total(&vf, -1);
  // The total counts frames and serves only to reserve memory. If it is negative or over the
  // limit, nothing is reserved and the loop below enforces the limit on what is really decoded.
  if (total > 0 && static_cast<std::size_t>(total) * static_cast<std::size_t>(channels) <= maxSamples) {
    samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(channels));
  }
  char buffer[16384];
  int section = 0;
  for (;;) {
    // 16-bit signed samples in this machine's byte order, copied straight in.
    constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
    long got = ov_read(&vf, buffer, sizeof buffer, kBigEndian, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: vorbisfile resyncs, keep going
    if (got < 0) {
      error = got == OV_EBADLINK ? "OGG Vorbis: damaged stream link" : "OGG Vorbis: damaged audio data";
      return nullptr;
    }
    // ov_read sets the section to the link this block came from. Mixing formats in one clip would
    // play at the wrong speed or swap channels.
    vorbis_info* now = ov_info(&vf, section);
    if (!now || now->channels != channels || now->rate != rate) {
      error = "OGG Vorbis: chained streams change channel count or rate";
      return nullptr;
    }
    std::size_t n = static_cast<std::size_t>(got) / 2;
    // Tested before growing, so memory stays bounded however long the stream runs.
    if (samples.size() + n > maxSamples) {
      error = str("OGG Vorbis: longer than ", kMaxSeconds, " s");
      return nullptr;
    }
    std::size_t at = samples.size();
    samples.resize(at + n);
    std::memcpy(samples.data() + at, buffer, n * 2);
  }
  if (samples.empty()) {
    error = "OGG Vorbis: no audio in the stream";
    return nullptr;
  }
  return std::make_shared<AudioClip>(name, channels, static_cast<int>(rate), std::move(samples));
}

}  // namespace fw
