// The RIFF/WAVE reader on files built byte by byte.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "tests/engine/audio/WavBytes.h"

namespace fw {
namespace {

using test::WavLayout;

// One file layout with what its decoding must give. `frames` counts sample frames, so four stereo
// samples are 2 frames, while `expected` lists the samples interleaved.
struct Readable {
  const char* label;
  WavLayout layout;
  int channels;
  int frames;
  std::vector<std::int16_t> expected;  // decoded 16-bit samples
};

TEST(WavDecoderTest, ReadsPcmMonoAndStereoAt8And16Bits) {
  WavLayout mono16;
  mono16.rate = 22050;
  mono16.samples = {0, 1000, -1000, 32767, -32768};
  // Copying mono16 keeps its rate of 22050 Hz, while the 8-bit layouts start from the default of
  // 8000 Hz, so the sample rate check sees two different values.
  WavLayout stereo16 = mono16;
  stereo16.channels = 2;
  stereo16.samples = {1, -1, 300, -300};
  // 8-bit WAV is unsigned around 128.
  WavLayout mono8;
  mono8.bits = 8;
  // Decoding takes off 128 and multiplies by 256: 255 becomes 127 × 256 = 32512, 0 becomes -32768
  // and 192 becomes 64 × 256 = 16384.
  mono8.samples = {128, 255, 0, 192};
  WavLayout stereo8 = mono8;
  stereo8.channels = 2;
  stereo8.listChunkFirst = true;  // an odd-sized chunk to skip, with its pad byte
  WavLayout extensible = mono16;
  // With this format code the real sample type stands in the sub-format, which the layout leaves
  // at 1 for PCM. The result must therefore equal that of the plain mono file.
  extensible.format = 0xFFFE;

  const Readable cases[] = {
      {"mono 16-bit", mono16, 1, 5, {0, 1000, -1000, 32767, -32768}},
      {"stereo 16-bit", stereo16, 2, 2, {1, -1, 300, -300}},
      {"mono 8-bit", mono8, 1, 4, {0, 32512, -32768, 16384}},
      {"stereo 8-bit after a LIST chunk", stereo8, 2, 2, {0, 32512, -32768, 16384}},
      {"extensible PCM", extensible, 1, 5, {0, 1000, -1000, 32767, -32768}},
  };
  for (const Readable& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    auto clip = WavDecoder::decode(test::wavBytes(c.layout), "tone", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), static_cast<int>(c.layout.rate));
    EXPECT_EQ(clip->frames(), static_cast<std::size_t>(c.frames));
    EXPECT_EQ(clip->samples(), c.expected);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.layout.rate));
  }
}

TEST(WavDecoderTest, RefusesWhatItCannotPlayAndSaysWhy) {
  // Starts from a valid mono 16-bit file of four samples and applies one change, so a refusal can
  // be traced to that change alone.
  auto with = [](auto change) {
    WavLayout s;
    s.samples = {1, 2, 3, 4};
    change(s);
    return test::wavBytes(s);
  };
  // Bytes 8 to 11 do say WAVE, so this file is refused only if the first tag is checked as well.
  std::vector<std::uint8_t> notRiff = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 1, 2};
  // Six bytes are fewer than the 12 of the RIFF header, so the reader has to check the length
  // before it looks for the WAVE tag.
  std::vector<std::uint8_t> shortHeader = {'R', 'I', 'F', 'F', 4, 0};
  auto cutFmt = with([](WavLayout&) {});
  // The 12 bytes are the RIFF header and the 8 are the chunk's tag and size, which leaves 30 bytes
  // in all.
  cutFmt.resize(12 + 8 + 10);  // the format chunk says 16 bytes, 10 are there

  const struct {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"not RIFF", notRiff, "not a RIFF/WAVE file"},
      {"too short", shortHeader, "not a RIFF/WAVE file"},
      {"float samples", with([](WavLayout& s) { s.format = 3; }), "format code 3 (IEEE float)"},
      {"extensible float", with([](WavLayout& s) {
         s.format = 0xFFFE;
         // The outer code alone would pass, as it does for extensible PCM, so the refusal has to
         // come from reading the sub-format.
         s.subFormat = 3;
       }),
       "format code 3"},
      {"24-bit", with([](WavLayout& s) { s.bits = 24; }), "24-bit samples"},
      {"three channels", with([](WavLayout& s) { s.channels = 3; }), "3 channels"},
      {"zero rate", with([](WavLayout& s) { s.rate = 0; }), "sample rate 0 Hz"},
      {"bad block align", with([](WavLayout& s) { s.blockAlign = 3; }), "block align 3"},
      {"no data chunk", with([](WavLayout& s) { s.withData = false; }), "no \"data\" chunk"},
      {"no format chunk", with([](WavLayout& s) { s.withFmt = false; }), "no format (\"fmt \") chunk"},
      {"format chunk cut short", cutFmt, "format chunk runs past the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    EXPECT_EQ(WavDecoder::decode(c.bytes, "bad", error), nullptr);
    // Only a part of the message is compared, so the wording around it may change as long as the
    // named cause stays.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Three stereo 16-bit frames make 12 data bytes. Taking off 3 leaves 9, which hold two whole
// frames of 4 bytes and one stray byte that must be dropped. The chunk header still says 12, so
// the reader has to go by the bytes that are there.
TEST(WavDecoderTest, CutFileEndsAtItsLastWholeFrame) {
  WavLayout s;
  s.channels = 2;
  s.samples = {10, 20, 30, 40, 50, 60};
  auto bytes = test::wavBytes(s);
  bytes.resize(bytes.size() - 3);  // half of the last frame is gone
  std::string error;
  auto clip = WavDecoder::decode(bytes, "cut", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->frames(), 2u);
  EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{10, 20, 30, 40}));
}

}  // namespace
}  // namespace fw
