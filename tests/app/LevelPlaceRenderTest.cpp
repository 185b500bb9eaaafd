// A SeaTracks and a FunMode level drawn in a real (or virtual) window by the
// freewheel program, checked by the pixels of its last frame: sky above,
// and below it a varied picture of terrain, the course and its scenery, not
// one flat colour. Skipped without a display.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/SdlPlatform.h"
#include "tests/support/TempDir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace fw::test {
namespace {

namespace fs = std::filesystem;

struct Picture {
  double skyLight = 0.0;          // mean brightness (0..1) of the band under the HUD, where the sky is
  double groundLight = 1.0;       // mean brightness of the lower half
  double commonestShare = 0.0;    // of the lower half: the commonest colour (16 levels a channel)
  std::size_t besideColours = 0;  // beside the course (the outer quarters, from above the horizon down to mid-frame)
};

Picture look(const fs::path& png) {
  Picture out;
  int w = 0, h = 0, n = 0;
  unsigned char* p = stbi_load(png.c_str(), &w, &h, &n, 3);
  if (p == nullptr) return out;
  auto at = [&](int x, int y) { return p + (static_cast<std::size_t>(y) * w + x) * 3; };
  auto light = [](const unsigned char* c) { return (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]) / 255.0; };
  double sky = 0.0;
  int top = 0;
  for (int y = h / 6; y < h / 4; ++y) {
    for (int x = 0; x < w; x += 2) {
      sky += light(at(x, y));
      ++top;
    }
  }
  double ground = 0.0;
  std::map<int, int> buckets;
  int lower = 0;
  for (int y = h / 2; y < h; y += 2) {
    for (int x = 0; x < w; x += 2) {
      const unsigned char* c = at(x, y);
      ++buckets[(c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4)];
      ground += light(c);
      ++lower;
    }
  }
  std::map<int, int> beside;
  for (int y = h / 4; y < h / 2; y += 2) {
    for (int x = 0; x < w; x += 2) {
      if (x >= w / 4 && x < 3 * w / 4) continue;
      const unsigned char* c = at(x, y);
      ++beside[(c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4)];
    }
  }
  int most = 0;
  for (const auto& [key, count] : buckets) most = std::max(most, count);
  stbi_image_free(p);
  out.skyLight = top ? sky / top : 0.0;
  out.groundLight = lower ? ground / lower : 1.0;
  out.commonestShare = lower ? static_cast<double>(most) / lower : 1.0;
  out.besideColours = beside.size();
  return out;
}

TEST(LevelPlaceRender, ASeaAndAParkLevelShowSkyTerrainCourseAndScenery) {
  std::string why;
  if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
  // Level 3 of each set: no opening card over the picture.
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const fs::path shot = dir.path() / "level.png";
    const std::string command = std::string("timeout 120 '") + FW_BINARY_DIR + "/freewheel' --ride " + mode +
                                " 3 --frames 20 --screenshot '" + shot.string() + "' --data-dir '" +
                                dir.path().string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const Picture picture = look(shot);
    EXPECT_GT(picture.skyLight, picture.groundLight + 0.05) << "a bright sky above the darker ground";
    EXPECT_LT(picture.commonestShare, 0.4) << "the lower half is not one flat colour";
    // A bare plane of water or checkered grass shows about 15 colours there.
    EXPECT_GT(picture.besideColours, 60u) << "terrain and scenery beside the course";
  }
}

}  // namespace
}  // namespace fw::test
