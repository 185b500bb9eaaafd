// The UI drawn with GL into a real (or virtual) window; skipped without a display.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/GUI.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace fw::test {
namespace {

// Draws a white label in the window's top-left corner every onGUI.
class GlTestLabel : public Component {
 public:
  void onGUI() override {
    GUIStyle style;
    style.fontSize = 40;
    style.bold = true;
    GUI::label(Rect(10, 10, 300, 60), "GUI", style);
  }
  static void describe(Reflect<GlTestLabel>&) {}
};

struct Rgb {
  int r, g, b;
};

Rgb pixelAt(const UiImage& image, int x, int yFromBottom) {
  int y = image.height - 1 - yFromBottom;
  const std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {p[0], p[1], p[2]};
}

// Pixels in the rect (bottom-left origin) brighter than `level` in every channel.
int brightPixels(const UiImage& image, int x0, int y0, int w, int h, int level) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      Rgb c = pixelAt(image, x, y);
      if (c.r > level && c.g > level && c.b > level) ++n;
    }
  }
  return n;
}

TEST(UiGlTest, CanvasImageTextAndGuiLabelReachTheWindow) {
  std::string why;
  if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
  registerComponents();
  static bool registered = false;
  if (!registered) {
    TypeRegistry::instance().add<GlTestLabel>("GlTestLabel");
    registered = true;
  }
  LogCapture log(true);
  TempDir dir;
  World world;
  auto created = SdlPlatform::create(SdlPlatformSettings{}, why);
  ASSERT_NE(created, nullptr) << why;
  world.addSystem(std::make_unique<InputSystem>(InputConfig{}, created.get()));
  auto* platform = static_cast<SdlPlatform*>(world.addSystem(std::move(created)));
  std::unique_ptr<Renderer> renderer = Renderer::createGl(*platform, why);
  ASSERT_NE(renderer, nullptr) << why;
  world.addSystem(std::move(renderer));
  auto* ui = static_cast<UiSystem*>(world.addSystem(UiSystem::create(false)));

  // On the 1280×720 window the canvas scale is 2/3: the red square is
  // 300×300 px at (100..400, 100..400) and the text box spans the top half.
  ASSERT_TRUE(world.scenes().loadSceneFromText(R"({"objects": [
    {"name": "Overlay", "components": [{"type": "GlTestLabel"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                       "sizeDelta": [0, 0]}, {"type": "Image", "color": "#1a3366"}]},
      {"name": "Red", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                      "pivot": [0, 0], "anchoredPosition": [150, 150], "sizeDelta": [450, 450]},
                                     {"type": "Image", "color": [1, 0, 0, 1]}]},
      {"name": "Title", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1],
                                        "sizeDelta": [0, 0]},
                                       {"type": "Text", "text": "FREEWHEEL", "fontSize": 120, "bold": true,
                                        "alignment": "MiddleCenter", "color": "#ffffff"}]}]}]})",
                                               "UiGlScene"));
  world.scenes().endOfFrame();
  world.frame(1.0 / 60.0);
  const std::filesystem::path shot = dir.path() / "ui.png";
  platform->requestScreenshot(shot);
  world.frame(1.0 / 60.0);
  ASSERT_EQ(platform->screenshotsWritten(), 1) << platform->lastScreenshotError();
  EXPECT_TRUE(ui->attached());

  UiImage image;
  ASSERT_TRUE(SpriteCache::decodeFile(shot.string(), image, why)) << why;
  ASSERT_EQ(image.width, 1280);
  ASSERT_EQ(image.height, 720);
  Rgb red = pixelAt(image, 250, 250);
  EXPECT_GT(red.r, 240);
  EXPECT_LT(red.g, 15);
  EXPECT_LT(red.b, 15);
  Rgb back = pixelAt(image, 900, 150);
  EXPECT_NEAR(back.r, 0x1a, 3);
  EXPECT_NEAR(back.g, 0x33, 3);
  EXPECT_NEAR(back.b, 0x66, 3);
  // The title's white strokes cover part of the top half, and only there.
  EXPECT_GT(brightPixels(image, 0, 360, 1280, 360, 200), 5000);
  EXPECT_EQ(brightPixels(image, 500, 0, 780, 340, 200), 0);
  // The GUI label is drawn over the canvas in the top-left corner.
  EXPECT_GT(brightPixels(image, 10, 720 - 70, 300, 60, 200), 200);
  EXPECT_FALSE(log.contains("", "UI")) << log.joined();
}

}  // namespace
}  // namespace fw::test
