// The mountain bicycle ride drawn by the GL backend under a real (or
// virtual) display, checked by its pixels; skipped without a display.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/BuildList.h"
#include "app/ComponentRegistration.h"
#include "app/EngineSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempDir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace fw::test {
namespace {

struct Rgb {
  float r, g, b;
  bool skyLike() const { return b > r + 0.12f && b > 0.55f; }
  float distance(const Rgb& o) const { return std::fabs(r - o.r) + std::fabs(g - o.g) + std::fabs(b - o.b); }
};

TEST(KitSceneRender, TheRideShowsSkyGroundAndTheBicycle) {
  std::string why;
  if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
  registerComponents();
  World world;
  auto created = SdlPlatform::create(SdlPlatformSettings{}, why);
  ASSERT_NE(created, nullptr) << why;
  // As the program sets it up: input first (the ride's keyboard reader polls it), then the window.
  InputConfig::LoadResult config = InputConfig::load(std::string(FW_SOURCE_DIR) + "/content/input.json");
  ASSERT_TRUE(config.ok()) << config.error;
  world.addSystem(std::make_unique<InputSystem>(std::move(*config.config), created.get()));
  auto* platform = static_cast<SdlPlatform*>(world.addSystem(std::move(created)));
  installEngineSystems(world, EngineSystemsOptions{false});
  Renderer* renderer = Renderer::of(&world);
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->drawsPixels());

  world.scenes().setBuildList(BuildList::scenes());
  ASSERT_TRUE(world.scenes().loadScene("Zeltra_bicycle_MTB")) << world.scenes().lastError();
  for (int i = 0; i < 30; ++i) world.frame(1.0 / 60.0);  // the bicycle settles on its wheels

  GameObject* bike = world.findObject("Bicycle_MTB");
  ASSERT_NE(bike, nullptr);
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(camera->gameObject()->name(), "BackCam");
  const glm::vec3 bikeOnScreen = camera->worldToScreenPoint(bike->transform()->transformPoint({0, 0.2f, -0.2f}));
  ASSERT_GT(bikeOnScreen.z, 0.0f) << "the bicycle is in front of the camera";

  TempDir dir;
  const std::filesystem::path shot = dir.path() / "ride.png";
  platform->requestScreenshot(shot);
  world.frame(1.0 / 60.0);
  ASSERT_EQ(platform->screenshotsWritten(), 1) << platform->lastScreenshotError();
  EXPECT_GT(renderer->stats().shadowCasters, 20);

  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(shot.c_str(), &w, &h, &n, 3);
  ASSERT_NE(png, nullptr);
  auto pixel = [&](int x, int yFromTop) {
    x = std::clamp(x, 0, w - 1);
    yFromTop = std::clamp(yFromTop, 0, h - 1);
    const unsigned char* p =
        png + (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
    return Rgb{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  };

  // Sky along the top, ground (grass or lane, never sky) along the bottom.
  int skyTop = 0, skyBottom = 0, samples = 0;
  for (int x = 8; x < w; x += w / 16) {
    skyTop += pixel(x, 3).skyLike() ? 1 : 0;
    skyBottom += pixel(x, h - 4).skyLike() ? 1 : 0;
    ++samples;
  }
  EXPECT_GE(skyTop, samples * 3 / 4) << "sky above";
  EXPECT_EQ(skyBottom, 0) << "ground below";

  // Where the bicycle stands the picture is neither sky nor the lane around
  // it: some pixels of a small patch differ clearly from the lane beside it.
  const int bx = static_cast<int>(bikeOnScreen.x * static_cast<float>(w) / static_cast<float>(camera->pixelWidth()));
  const int by =
      h - 1 - static_cast<int>(bikeOnScreen.y * static_cast<float>(h) / static_cast<float>(camera->pixelHeight()));
  const Rgb beside = pixel(bx + w / 5, by);
  int bicyclePixels = 0;
  for (int dy = -12; dy <= 12; dy += 3) {
    for (int dx = -12; dx <= 12; dx += 3) {
      const Rgb p = pixel(bx + dx, by + dy);
      if (!p.skyLike() && p.distance(beside) > 0.35f) ++bicyclePixels;
    }
  }
  EXPECT_GE(bicyclePixels, 4) << "bicycle at (" << bx << ", " << by << ")";

  // Not one flat colour: the picture holds clearly different colours.
  float spread = 0.0f;
  const Rgb first = pixel(0, 0);
  for (int y = 0; y < h; y += h / 12) {
    for (int x = 0; x < w; x += w / 12) spread = std::max(spread, pixel(x, y).distance(first));
  }
  EXPECT_GT(spread, 0.5f);
  stbi_image_free(png);
}

}  // namespace
}  // namespace fw::test
