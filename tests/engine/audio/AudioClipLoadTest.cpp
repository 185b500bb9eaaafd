// Loading clips from files: the path cache, failures, OGG Vorbis, scene fields.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OggDecoder.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Content.h"
#include "tests/engine/audio/WavBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Covers AudioClip::load and OggDecoder::decode on files in a temporary directory, and the clip
// fields that scene text fills in. The tests write WAV bytes from the shared builders, or have sox
// produce OGG files, and then check the resulting clip, or the null and its log line. The clip
// cache is static, so the fixture clears it before and after each test to keep one test's results
// out of the next. The scene test also redirects the global content root and puts the old one back
// at the end.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators copy raw bytes without skipping whitespace. A file that cannot be opened
// gives an empty vector.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The shell exits with 0 only when it finds sox on the path, and tests that need the tool skip
// themselves otherwise.
bool haveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// Widening to int first lets -32768 count as 32768, which does not fit in 16 bits. A clip without
// samples gives 0.
int peak(const AudioClip& clip) {
  int p = 0;
  for (std::int16_t s : clip.samples()) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

class AudioClipLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { AudioClip::clearCache(); }
  void TearDown() override { AudioClip::clearCache(); }
  test::TempDir dir;
};

TEST_F(AudioClipLoadTest, SamePathGivesOneSharedClipFromAnyThread) {
  auto path = (dir.path() / "sounds" / "coin.wav").string();
  writeFile(path, test::squareWav(4000));  // 0.5 s at 8 kHz

  std::shared_ptr<AudioClip> fromWorker;
  // The worker and the main thread race to load a path that is not cached yet, and whichever wins,
  // both must end up with the same clip. fromWorker is captured by reference, so it may be read
  // only after join().
  std::thread worker([&] { fromWorker = AudioClip::load(path); });
  auto fromMain = AudioClip::load(path);
  worker.join();
  ASSERT_NE(fromMain, nullptr);
  EXPECT_EQ(fromMain, fromWorker);
  // Another spelling of the same file must reach the same cache entry, so the lookup cannot rest
  // on the raw string.
  EXPECT_EQ(AudioClip::load(dir.path().string() + "/sounds/../sounds/coin.wav"), fromMain);
  EXPECT_EQ(fromMain->name(), "coin");
  EXPECT_FLOAT_EQ(fromMain->length(), 0.5f);
}

TEST_F(AudioClipLoadTest, BadFileGivesNullAndOneTaggedLine) {
  // The rows fail at different stages. fake.ogg starts with the OggS tag, so it gets past format
  // detection and fails in the Vorbis decoder, while text.ogg is turned down for its first bytes
  // whatever its extension says.
  const struct {
    const char* file;
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"text.ogg", {'h', 'e', 'l', 'l', 'o'}, "not a WAV (RIFF) or OGG Vorbis file"},
      {"empty.wav", {}, "empty file"},
      {"fake.ogg", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8}, "OGG Vorbis:"},
      {"float.wav", test::wavBytes([] {
         test::WavLayout s;
         s.format = 3;
         s.bits = 32;
         s.samples = {0, 0};
         return s;
       }()),
       "format code 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto path = (dir.path() / c.file).string();
    writeFile(path, c.bytes);
    // A new capture per row starts the count at zero. Two loads of the same bad path must add up
    // to one line, so the second failure stays quiet.
    LogCapture log;
    EXPECT_EQ(AudioClip::load(path), nullptr);
    EXPECT_EQ(AudioClip::load(path), nullptr);
    EXPECT_EQ(log.count("[" + path + "]", "AUDIO"), 1) << log.joined();
    EXPECT_TRUE(log.contains(c.message, "AUDIO")) << log.joined();
  }
  LogCapture log;
  EXPECT_EQ(AudioClip::load((dir.path() / "missing.wav").string()), nullptr);
  EXPECT_TRUE(log.contains("cannot read the file", "AUDIO")) << log.joined();
}

TEST_F(AudioClipLoadTest, DecodesOggVorbisMadeBySox) {
  if (!haveSox()) GTEST_SKIP() << "sox is not installed";
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    auto path = (dir.path() / ("tone" + std::to_string(channels) + ".ogg")).string();
    // The quotes keep a path with spaces as a single shell argument. The command synthesises 0.2 s
    // of a 440 Hz sine from no input file.
    std::string cmd =
        "sox -n -r 22050 -c " + std::to_string(channels) + " '" + path + "' synth 0.2 sine 440 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto clip = AudioClip::load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), channels);
    EXPECT_EQ(clip->sampleRate(), 22050);
    // The tolerance of 0.01 s is about 220 frames at 22050 Hz.
    EXPECT_NEAR(clip->length(), 0.2f, 0.01f);
    // 16000 is roughly half of the 16-bit maximum, which leaves room for lossy coding.
    EXPECT_GT(peak(*clip), 16000) << "a full-scale sine decodes as loud audio, not silence";
  }
}

TEST_F(AudioClipLoadTest, DamagedOggIsRefusedNotCrashed) {
  if (!haveSox()) GTEST_SKIP() << "sox is not installed";
  auto path = dir.path() / "tone.ogg";
  std::string cmd = "sox -n -r 22050 -c 1 '" + path.string() + "' synth 0.5 sine 440 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<std::uint8_t> bytes = readFile(path);
  // Guards the slices below: taking the first 60 bytes needs at least that many in the vector.
  ASSERT_GT(bytes.size(), 200u);

  std::string error;
  // Decoding from memory bypasses the path cache, and the full clip supplies the length that the
  // cut one is measured against.
  auto full = OggDecoder::decode(bytes, "tone", error);
  ASSERT_NE(full, nullptr) << error;

  // Headers cut off: nothing to decode.
  std::vector<std::uint8_t> headOnly(bytes.begin(), bytes.begin() + 60);
  EXPECT_EQ(OggDecoder::decode(headOnly, "cut", error), nullptr);
  EXPECT_NE(error.find("OGG Vorbis"), std::string::npos) << error;

  // Audio cut in the middle: whatever survives, never more than was there.
  std::vector<std::uint8_t> half(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
  // The failed decode above left its text in error. Without clearing it, the check in the else
  // branch would pass on that old message.
  error.clear();
  auto partial = OggDecoder::decode(half, "half", error);
  // Either outcome is accepted, because what survives depends on where the cut falls in the
  // encoder's output. A clip must be strictly shorter than the full one, and a null must come with
  // an error.
  if (partial) {
    EXPECT_LT(partial->length(), full->length());
  } else {
    EXPECT_FALSE(error.empty());
  }
}

// A component with a list of clips, as the sound manager keeps its taunts.
struct ClipList : Component {
  std::vector<std::shared_ptr<AudioClip>> clips;
  // The string is the key under which scene text supplies the list.
  static void describe(Reflect<ClipList>& r) { r.field("clips", &ClipList::clips); }
};

TEST_F(AudioClipLoadTest, SceneFieldsReadAssetPathsIntoSharedClips) {
  // Must come before the scene is loaded, since the scene text names the component by this string.
  TypeRegistry::instance().add<ClipList>("ClipList");
  writeFile(dir.path() / "sounds" / "beep.wav", test::squareWav(2000));  // 0.25 s
  // Twelve bytes with valid RIFF and WAVE tags but no chunks after them, so decoding stops for
  // want of a format.
  writeFile(dir.path() / "sounds" / "broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  std::filesystem::path saved = Content::root();
  Content::setRoot(dir.path());
  {
    // The inner scope destroys the world before the content root changes back.
    test::TestWorld t;
    ASSERT_TRUE(t.loadSceneText(R"({"objects":[
        {"name":"Speaker","components":[
          {"type":"AudioSource","clip":"asset:sounds/beep.wav","volume":0.5},
          {"type":"ClipList","clips":["asset:sounds/beep.wav","sounds/beep.wav",null,"asset:sounds/broken.wav"]}]}]})"));
    auto* source = t.find("Speaker")->getComponent<AudioSource>();
    auto* list = t.find("Speaker")->getComponent<ClipList>();
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name(), "beep");
    // Null and undecodable entries keep their slots, so list positions still match the scene text.
    // The path resolves to the same clip with or without the asset: prefix.
    ASSERT_EQ(list->clips.size(), 4u);
    EXPECT_EQ(list->clips[0], source->clip);
    EXPECT_EQ(list->clips[1], source->clip);
    EXPECT_EQ(list->clips[2], nullptr);
    EXPECT_EQ(list->clips[3], nullptr) << "an undecodable file leaves the entry empty";
    EXPECT_TRUE(t.log.contains("broken.wav] no format", "AUDIO")) << t.log.joined();
    EXPECT_TRUE(source->isPlaying()) << "playOnAwake is on by default";

    EXPECT_FALSE(t.loadSceneText(R"({"objects":[{"name":"S","components":[{"type":"AudioSource","clip":42}]}]})"));
    EXPECT_TRUE(t.log.contains("expected an audio clip asset")) << t.log.joined();
    // A missing file fails the whole scene load, unlike the undecodable one above, which only left
    // its entry null.
    EXPECT_FALSE(t.loadSceneText(R"({"objects":[{"name":"S","components":[
        {"type":"AudioSource","clip":"asset:sounds/none.wav"}]}]})"));
  }
  Content::setRoot(saved);
}

}  // namespace
}  // namespace fw
