#pragma once
// One Ogg file with a Theora picture stream and, optionally, a Vorbis sound
// stream, read from memory.
//
// Opening demuxes the whole file: the Theora packets are kept compressed (a
// splash of a few seconds is a few hundred kB) and decoded one frame at a
// time, in order, by nextFrame(); the Vorbis stream is decoded at once into an
// AudioClip the player hands to the sound device. A file without a Theora
// stream, with a picture larger than kMaxSide, or whose headers do not decode
// is refused with a message; a sound stream that cannot be read is dropped
// with a message in soundProblem() and the picture plays silent.
//
// Frames come out as RGBA, 8 bits per channel, bottom row first (the order
// Texture2D keeps), the picture region only, converted from Y'CbCr with the
// BT.601 studio-range matrix.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class AudioClip;

class VideoFile {
 public:
  static constexpr int kMaxSide = 4096;              // pixels, either side of the picture
  static constexpr double kMaxSoundSeconds = 600.0;  // longer sound tracks are cut here

  // The video, or null with `error` saying why the bytes are not one.
  static std::unique_ptr<VideoFile> open(const std::uint8_t* data, std::size_t size, const std::string& name,
                                         std::string& error);
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  double frameRate() const { return frameRate_; }  // frames per second
  int frameCount() const { return static_cast<int>(packets_.size()); }
  double duration() const { return frameRate_ > 0.0 ? frameCount() / frameRate_ : 0.0; }
  // The decoded sound track, or null when the file has none that could be read.
  std::shared_ptr<AudioClip> sound() const { return sound_; }
  const std::string& soundProblem() const { return soundProblem_; }

  // Decodes the next frame. When `rgba` is non-null the picture is written
  // there (width × height × 4 bytes); skipping the conversion makes catching
  // up on late frames cheap. False at the end, or with `error` set when the
  // packet does not decode (the decoder is then spent until rewind).
  bool nextFrame(std::vector<std::uint8_t>* rgba, std::string& error);
  // Frames decoded since open or the last rewind.
  int decodedFrames() const { return next_; }
  // Back to the first frame.
  bool rewind(std::string& error);

 private:
  struct Packet {
    std::vector<std::uint8_t> bytes;
    std::int64_t granule = -1;
    bool endOfStream = false;
  };
  struct Headers;

  VideoFile() = default;
  void convert(std::vector<std::uint8_t>& rgba) const;

  std::string name_;
  int width_ = 0;
  int height_ = 0;
  double frameRate_ = 0.0;
  std::vector<Packet> packets_;
  std::unique_ptr<Headers> headers_;
  std::shared_ptr<AudioClip> sound_;
  std::string soundProblem_;
  int next_ = 0;
  bool spent_ = false;
  bool haveFrame_ = false;
};

}  // namespace fw
