/*
 * Demuxes an Ogg file held in memory, keeps its Theora packets compressed and turns its Vorbis
 * packets into PCM straight away. open() sorts pages into logical streams by serial number, and
 * the first packet of a stream decides which decoder it goes to. Checks on size and frame rate
 * follow, then rewind() makes the first decoder. From there nextFrame() feeds it one stored packet
 * at a time, in order, and convert() reads the decoder's current picture. Picture faults end the
 * opening with an error, while sound faults only drop the sound.
 */
#include "engine/video/VideoFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace fw {

// The Theora decoder state; kept for the life of the file so rewind can
// start a fresh decoder from the same setup.
struct VideoFile::Headers {
  th_info info{};
  th_comment comment{};
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;

  Headers() {
    th_info_init(&info);
    th_comment_init(&comment);
  }
  // The decoder goes first, as it was made from the info and setup. After a failed open() the
  // setup may still be null, which th_setup_free accepts.
  ~Headers() {
    if (decoder) th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
  }
};

namespace {

// A stream stays Unknown until its first packet; a second Theora or Vorbis stream in the file
// becomes Other and is ignored.
enum class StreamKind { Unknown, Theora, Vorbis, Other };

// One logical stream of the file while it is demuxed.
struct Stream {
  ogg_stream_state state{};
  StreamKind kind = StreamKind::Unknown;
  int headersSeen = 0;  // Vorbis: 3 headers before sound
  bool theoraHeadersDone = false;
};

// Decodes the Vorbis packets of one stream into 16-bit PCM as they come.
class SoundTrack {
 public:
  SoundTrack() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~SoundTrack() {
    // The synthesis state exists only after the first sound packet, and it refers to info_, so it
    // is cleared before it.
    if (started_) {
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  SoundTrack(const SoundTrack&) = delete;
  SoundTrack& operator=(const SoundTrack&) = delete;

  // False (with `problem`) once the stream is known to be unreadable.
  bool packet(ogg_packet& op, int index) {
    if (!problem.empty()) return false;
    if (index < 3) {
      if (vorbis_synthesis_headerin(&info_, &comment_, &op) != 0) problem = "its sound stream's headers do not decode";
      return problem.empty();
    }
    if (!started_) {
      if (info_.channels < 1 || info_.channels > 2 || info_.rate < 1 || info_.rate > 192000) {
        problem = str("its sound stream has ", info_.channels, " channel(s) at ", info_.rate,
                      " Hz (mono or stereo up to 192 kHz is read)");
        return false;
      }
      if (vorbis_synthesis_init(&dsp_, &info_) != 0) {
        problem = "its sound stream cannot be decoded";
        return false;
      }
      vorbis_block_init(&dsp_, &block_);
      started_ = true;
    }
    if (vorbis_synthesis(&block_, &op) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
    float** pcm = nullptr;
    int frames = 0;
    // Counted in frames, not samples: at 48000 Hz it is 600 × 48000 = 28,800,000, whether mono or
    // stereo.
    const std::size_t limit = static_cast<std::size_t>(VideoFile::kMaxSoundSeconds * static_cast<double>(info_.rate));
    while ((frames = vorbis_synthesis_pcmout(&dsp_, &pcm)) > 0) {
      const std::size_t have = samples.size() / static_cast<std::size_t>(info_.channels);
      // The inner min keeps the unsigned subtraction from wrapping. With room for 10 more frames
      // and 64 decoded, keep is 10, and from then on 0.
      const int keep =
          static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(frames), limit - std::min(limit, have)));
      for (int i = 0; i < keep; ++i) {
        for (int c = 0; c < info_.channels; ++c) {
          // Decoded Vorbis can overshoot ±1, which would not fit 16 bits after scaling.
          const float v = std::clamp(pcm[c][i], -1.0f, 1.0f);
          samples.push_back(static_cast<std::int16_t>(std::lrint(v * 32767.0f)));
        }
      }
      // Takes all the frames, kept or not; otherwise vorbis_synthesis_pcmout would offer the same
      // ones again and the loop would not end.
      vorbis_synthesis_read(&dsp_, frames);
    }
    return true;
  }

  // Moves the samples out, so it is good for one call; a track with a problem yields null even if
  // some sound was decoded.
  std::shared_ptr<AudioClip> clip(const std::string& name) {
    if (!started_ || samples.empty() || !problem.empty()) return nullptr;
    return std::make_shared<AudioClip>(name, info_.channels, static_cast<int>(info_.rate), std::move(samples));
  }

  std::string problem;
  std::vector<std::int16_t> samples;

 private:
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  bool started_ = false;
};

// Wraps the stored bytes without copying, so the packet is valid only while the vector lives
// unchanged.
ogg_packet packetOf(const std::vector<std::uint8_t>& bytes, std::int64_t granule, bool eos, std::int64_t number) {
  ogg_packet op{};
  op.packet = const_cast<unsigned char*>(bytes.data());
  op.bytes = static_cast<long>(bytes.size());
  op.b_o_s = 0;
  op.e_o_s = eos ? 1 : 0;
  op.granulepos = granule;
  op.packetno = number;
  return op;
}

}  // namespace

VideoFile::~VideoFile() = default;

std::unique_ptr<VideoFile> VideoFile::open(const std::uint8_t* data, std::size_t size, const std::string& name,
                                           std::string& error) {
  std::unique_ptr<VideoFile> file(new VideoFile());
  file->name_ = name;
  file->headers_ = std::make_unique<Headers>();
  Headers& h = *file->headers_;
  SoundTrack sound;
  int soundPackets = 0;
  int theoraSerial = -1, vorbisSerial = -1;
  std::map<int, Stream> streams;
  error.clear();

  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // Empty input (data may be null) skips the copy, finds no page and ends at the missing Theora
  // stream error.
  if (size > 0) {
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
    if (buffer == nullptr) {
      ogg_sync_clear(&sync);
      error = "it is too large to read";
      return nullptr;
    }
    std::memcpy(buffer, data, size);
    ogg_sync_wrote(&sync, static_cast<long>(size));
  }

  ogg_page page;
  int result = 0;
  // All bytes are already in, so 0 means the end of the file, not a wait for more.
  while (error.empty() && (result = ogg_sync_pageout(&sync, &page)) != 0) {
    if (result < 0) continue;  // bytes skipped to find the next page
    const int serial = ogg_page_serialno(&page);
    auto it = streams.find(serial);
    if (it == streams.end()) {
      if (!ogg_page_bos(&page)) continue;  // a page of a stream whose start we never saw
      it = streams.emplace(serial, Stream{}).first;
      ogg_stream_init(&it->second.state, serial);
    }
    Stream& s = it->second;
    if (ogg_stream_pagein(&s.state, &page) != 0) continue;
    ogg_packet op;
    int got = 0;
    while (error.empty() && (got = ogg_stream_packetout(&s.state, &op)) != 0) {
      if (got < 0) continue;  // a gap in the stream
      if (s.kind == StreamKind::Unknown) {
        if (theoraSerial < 0 && th_decode_headerin(&h.info, &h.comment, &h.setup, &op) > 0) {
          s.kind = StreamKind::Theora;
          theoraSerial = serial;
        } else if (vorbisSerial < 0 && vorbis_synthesis_idheader(&op) == 1) {
          s.kind = StreamKind::Vorbis;
          vorbisSerial = serial;
          sound.packet(op, soundPackets++);
        } else {
          s.kind = StreamKind::Other;
        }
        continue;
      }
      if (s.kind == StreamKind::Theora) {
        if (!s.theoraHeadersDone) {
          // A positive result means another header was read. At zero the packet is already picture
          // data, so it must fall through and be stored, or the first frame would be lost.
          const int r = th_decode_headerin(&h.info, &h.comment, &h.setup, &op);
          if (r > 0) continue;
          if (r < 0) {
            error = "its picture stream's headers do not decode";
            break;
          }
          s.theoraHeadersDone = true;  // r == 0: this is the first frame
        }
        Packet p;
        // Copied because op.packet points into libogg's buffer, which later pages reuse. An empty
        // packet is kept too: in Theora it repeats the previous frame and so counts as one.
        p.bytes.assign(op.packet, op.packet + std::max<long>(0, op.bytes));
        p.granule = op.granulepos;
        p.endOfStream = op.e_o_s != 0;
        file->packets_.push_back(std::move(p));
      } else if (s.kind == StreamKind::Vorbis) {
        sound.packet(op, soundPackets++);
      }
    }
  }
  for (auto& [serial, s] : streams) ogg_stream_clear(&s.state);
  ogg_sync_clear(&sync);
  if (!error.empty()) return nullptr;

  if (theoraSerial < 0) {
    error = "it holds no Theora picture stream";
    return nullptr;
  }
  if (h.setup == nullptr) {
    error = "its picture stream's headers are incomplete";
    return nullptr;
  }
  const th_info& info = h.info;
  // The picture region must lie inside the coded frame, because convert() indexes the planes from
  // pic_x and pic_y with no further bounds checks.
  if (info.pic_width < 1 || info.pic_height < 1 || info.pic_width > static_cast<unsigned>(kMaxSide) ||
      info.pic_height > static_cast<unsigned>(kMaxSide) || info.pic_x + info.pic_width > info.frame_width ||
      info.pic_y + info.pic_height > info.frame_height) {
    error = str("its picture is ", info.pic_width, " x ", info.pic_height, " (1 to ", kMaxSide, " pixels a side)");
    return nullptr;
  }
  if (info.fps_numerator == 0 || info.fps_denominator == 0) {
    error = "its picture stream has no frame rate";
    return nullptr;
  }
  file->frameRate_ = static_cast<double>(info.fps_numerator) / static_cast<double>(info.fps_denominator);
  if (!(file->frameRate_ >= 1.0 && file->frameRate_ <= 240.0)) {
    error = str("its frame rate is ", file->frameRate_, " per second (1 to 240 is played)");
    return nullptr;
  }
  if (file->packets_.empty()) {
    error = "its picture stream has no frames";
    return nullptr;
  }
  file->width_ = static_cast<int>(info.pic_width);
  file->height_ = static_cast<int>(info.pic_height);
  if (vorbisSerial >= 0) {
    if (sound.problem.empty() && soundPackets < 3) sound.problem = "its sound stream's headers are incomplete";
    file->soundProblem_ = sound.problem;
    file->sound_ = sound.clip(name);
  }
  if (!file->rewind(error)) return nullptr;
  return file;
}

// Theora decoding carries state from frame to frame, so going back means a new decoder, built from
// the info and setup kept in Headers. If that fails, spent_ makes nextFrame() return false.
bool VideoFile::rewind(std::string& error) {
  Headers& h = *headers_;
  if (h.decoder) th_decode_free(h.decoder);
  h.decoder = th_decode_alloc(&h.info, h.setup);
  next_ = 0;
  haveFrame_ = false;
  spent_ = h.decoder == nullptr;
  if (spent_) error = "its picture stream cannot be decoded";
  return !spent_;
}

bool VideoFile::nextFrame(std::vector<std::uint8_t>* rgba, std::string& error) {
  // At the end, or once spent, error is left untouched; only the call that hits the bad packet
  // sets it.
  if (spent_ || next_ >= frameCount()) return false;
  const Packet& p = packets_[static_cast<std::size_t>(next_)];
  ogg_packet op = packetOf(p.bytes, p.granule, p.endOfStream, 3 + next_);
  ogg_int64_t granule = 0;
  // Only negative results are failures; a positive one reports a repeated frame, and the decoder's
  // picture then stays as it was.
  const int r = th_decode_packetin(headers_->decoder, &op, &granule);
  if (r < 0) {
    spent_ = true;
    error = str("frame ", next_, " does not decode (error ", r, ")");
    return false;
  }
  ++next_;
  haveFrame_ = true;
  if (rgba != nullptr) convert(*rgba);
  return true;
}

void VideoFile::convert(std::vector<std::uint8_t>& rgba) const {
  const Headers& h = *headers_;
  th_ycbcr_buffer planes;
  rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  if (th_decode_ycbcr_out(h.decoder, planes) != 0) return;
  // The chroma shifts (x, then y) come from the format bits: 4:2:0 is 0, giving 1 and 1; 4:2:2 is
  // 2, giving 1 and 0; 4:4:4 is 3, giving 0 and 0.
  const int xdec = (h.info.pixel_fmt & 1) ? 0 : 1;
  const int ydec = (h.info.pixel_fmt & 2) ? 0 : 1;
  const int px = static_cast<int>(h.info.pic_x), py = static_cast<int>(h.info.pic_y);
  for (int row = 0; row < height_; ++row) {
    const int y = py + row;
    const unsigned char* yRow = planes[0].data + static_cast<std::ptrdiff_t>(y) * planes[0].stride;
    const unsigned char* uRow = planes[1].data + static_cast<std::ptrdiff_t>(y >> ydec) * planes[1].stride;
    const unsigned char* vRow = planes[2].data + static_cast<std::ptrdiff_t>(y >> ydec) * planes[2].stride;
    // Texture rows go bottom first; the decoder's top first.
    std::uint8_t* out =
        rgba.data() + static_cast<std::size_t>(height_ - 1 - row) * static_cast<std::size_t>(width_) * 4;
    for (int col = 0; col < width_; ++col) {
      const int x = px + col;
      // Fixed point scaled by 256, with 128 added to round. For Y 81, U 90, V 240: c is 19370, d
      // is -38 and e is 112, so red is 65306 >> 8 = 255, green 2 >> 8 = 0 and blue -110 >> 8 = -1,
      // clamped to 0.
      const int c = 298 * (yRow[x] - 16);
      const int d = uRow[x >> xdec] - 128;
      const int e = vRow[x >> xdec] - 128;
      out[0] = static_cast<std::uint8_t>(std::clamp((c + 409 * e + 128) >> 8, 0, 255));
      out[1] = static_cast<std::uint8_t>(std::clamp((c - 100 * d - 208 * e + 128) >> 8, 0, 255));
      out[2] = static_cast<std::uint8_t>(std::clamp((c + 516 * d + 128) >> 8, 0, 255));
      out[3] = 255;
      out += 4;
    }
  }
}

}  // namespace fw
