// A mirror on the sea drawn by the GL backend under a real (or virtual)
// display, checked by its pixels; skipped without a display. The same
// picture with the mirror switched off is the plain water to compare with.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "app/EngineSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "frontend/MirrorReflection.h"
#include "tests/support/TempDir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace fw::test {
namespace {

struct Rgb {
  float r, g, b;
  float distance(const Rgb& o) const { return std::fabs(r - o.r) + std::fabs(g - o.g) + std::fabs(b - o.b); }
};

// Dark sea (layer 4, "Water") at y = 0 with a mirror, the mountain bicycle on
// a short pier, the camera low over the water looking at it.
const char* const kScene = R"({"objects": [
  {"name": "gameScenario", "components": [{"type": "controlHub"}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
  {"name": "Sea", "layer": "Water", "components": [
    {"type": "MeshRenderer", "mesh": {"shape": "plane", "size": [400, 400], "segments": [1, 1]},
     "material": {"shader": "Mirror", "color": "#08142a", "glossiness": 0.2, "reflectivity": 0.85}},
    {"type": "MirrorReflection", "m_TextureSize": 512}]},
  {"name": "Pier", "position": [0, -0.5, 7], "components": [
    {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [2, 1, 3]}, "material": "#6b5a45"},
    {"type": "BoxCollider", "size": [2, 1, 3]}]},
  {"name": "Bicycle", "template": "Bicycle_MTB", "position": [0, 0.42, 7], "rotation": [0, 90, 0]},
  {"name": "Cam", "tag": "MainCamera", "position": [0, 1.2, -4], "rotation": [8, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 50}]}
]})";

class MirrorRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
    registerComponents();
    auto created = SdlPlatform::create(SdlPlatformSettings{}, why);
    ASSERT_NE(created, nullptr) << why;
    platform = static_cast<SdlPlatform*>(world.addSystem(std::move(created)));
    installEngineSystems(world, EngineSystemsOptions{false});
    ASSERT_NE(Renderer::of(&world), nullptr);
    ASSERT_TRUE(Renderer::of(&world)->drawsPixels());
    ASSERT_TRUE(world.scenes().loadSceneFromText(kScene, "MirrorScene"));
    for (int i = 0; i < 40; ++i) world.frame(1.0 / 60.0);  // the bicycle settles on the pier
  }

  // The next frame's picture, RGB rows from the top.
  std::vector<unsigned char> shoot(int& w, int& h) {
    const std::filesystem::path file = dir.path() / ("shot" + std::to_string(++shots) + ".png");
    platform->requestScreenshot(file);
    world.frame(1.0 / 60.0);
    int n = 0;
    unsigned char* png = stbi_load(file.c_str(), &w, &h, &n, 3);
    std::vector<unsigned char> out;
    if (png != nullptr) out.assign(png, png + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(png);
    return out;
  }

  World world;
  SdlPlatform* platform = nullptr;
  TempDir dir;
  int shots = 0;
};

TEST_F(MirrorRenderTest, TheSeaReflectsTheSkyAndTheBicycle) {
  GameObject* bike = world.findObject("Bicycle");
  ASSERT_NE(bike, nullptr);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto* mirror = world.findObject("Sea")->getComponent<MirrorReflection>();
  ASSERT_NE(mirror, nullptr);

  // Where the viewer sees the mirror image of the bicycle's middle, and a
  // patch of open water off to the side that mirrors only sky.
  const glm::vec3 middle = bike->transform()->position() + glm::vec3(0, 0.35f, 0);
  const glm::vec3 image = cam->worldToScreenPoint(glm::vec3(middle.x, -middle.y, middle.z));
  const glm::vec3 open = cam->worldToScreenPoint(glm::vec3(-14.0f, -10.0f, 30.0f));

  int w = 0, h = 0;
  const std::vector<unsigned char> on = shoot(w, h);
  ASSERT_FALSE(on.empty());
  EXPECT_GE(mirror->reflectionRenders(), 1);
  mirror->setEnabled(false);
  const std::vector<unsigned char> off = shoot(w, h);
  ASSERT_FALSE(off.empty());

  auto pixel = [&](const std::vector<unsigned char>& png, const glm::vec3& screen, int dx = 0, int dy = 0) {
    int x = static_cast<int>(screen.x * static_cast<float>(w) / static_cast<float>(cam->pixelWidth())) + dx;
    int y = h - 1 - static_cast<int>(screen.y * static_cast<float>(h) / static_cast<float>(cam->pixelHeight())) + dy;
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const unsigned char* p = &png[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 3];
    return Rgb{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  };

  // The sky in the water: blue and far brighter than the plain dark sea.
  const Rgb skyIn = pixel(on, open);
  const Rgb plain = pixel(off, open);
  EXPECT_GT(skyIn.b, plain.b + 0.25f) << "plain " << plain.b << ", mirrored " << skyIn.b;
  EXPECT_GT(skyIn.b, skyIn.r);

  // The bicycle in the water: round its mirror image some pixels differ
  // clearly from the mirrored sky beside it; without the mirror none do.
  auto bicyclePixels = [&](const std::vector<unsigned char>& png) {
    const Rgb beside = pixel(png, image, w / 6, 0);
    int count = 0;
    for (int dy = -20; dy <= 20; dy += 4) {
      for (int dx = -24; dx <= 24; dx += 4) count += pixel(png, image, dx, dy).distance(beside) > 0.3f ? 1 : 0;
    }
    return count;
  };
  EXPECT_GE(bicyclePixels(on), 6);
  EXPECT_EQ(bicyclePixels(off), 0);
}

}  // namespace
}  // namespace fw::test
