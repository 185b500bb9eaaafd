// The GL backend under a real (or virtual) display; skipped without one.
// Pictures are checked by their pixels: the test scene's sky and ground,
// render textures, the inverted culling switch, the oblique near plane, a
// mirror material's reflection texture and the shadow map.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ComponentRegistration.h"
#include "app/EngineSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempDir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace fw::test {
namespace {

// Draws scenes with the GL renderer and judges them by pixels read back from a render texture or a
// screenshot file. SetUp skips the test or opens a window, installs the engine systems in a World
// and keeps pointers to the platform and renderer. A test then loads a scene, steps frames or
// calls a camera's render, and samples pixels as Rgb values from 0 to 1. Reading must follow
// drawing, since a change to the scene or camera shows only once it is drawn again. Colours are
// checked with margins; only the instancing test compares whole pictures, allowing one step per
// channel.
struct Rgb {
  float r, g, b;
  // The weights add up to 1, so white gives 1. Green counts for 0.59 and blue for only 0.11, close
  // to how bright they look to the eye.
  float luminance() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

class GlRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // GTEST_SKIP returns from SetUp and the test body does not run, so the null platform and
    // renderer are not touched on a machine without a display.
    if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
    registerComponents();
    auto created = SdlPlatform::create(SdlPlatformSettings{}, why);
    ASSERT_NE(created, nullptr) << why;
    // The world takes over the platform. The cast gives back the concrete type, whose screenshot
    // calls the tests need.
    platform = static_cast<SdlPlatform*>(world.addSystem(std::move(created)));
    // Comes after the platform, because which renderer is installed depends on there being a
    // window with a GL context.
    installEngineSystems(world, EngineSystemsOptions{false});
    renderer = Renderer::of(&world);
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->drawsPixels()) << "a window with a GL context gets the GL renderer";
  }

  // Steps one frame after loading, so the scene has been drawn once before the test goes on. It
  // returns void because ASSERT macros need that.
  void load(const std::string& sceneText) {
    ASSERT_TRUE(world.scenes().loadSceneFromText(sceneText, "GlScene"));
    world.frame(1.0 / 60.0);
  }

  // Pixel (x, y) of RGBA rows, bottom row first.
  static Rgb at(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    // Four bytes per pixel: at width 64, pixel (32, 32) starts at (32·64 + 32)·4 = 8320. The alpha
    // byte is left out of the result.
    const std::uint8_t* p =
        &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }

  World world;
  SdlPlatform* platform = nullptr;
  Renderer* renderer = nullptr;
};

// Hue is checked pixel by pixel, brightness only on the row averages. The two are separate checks,
// since a strong blue adds little luminance.
void expectSkyAboveGround(const std::vector<Rgb>& topRow, const std::vector<Rgb>& bottomRow) {
  float topLum = 0.0f, bottomLum = 0.0f;
  for (const Rgb& p : topRow) {
    EXPECT_GT(p.b, p.r + 0.15f) << "sky blue at the top";
    EXPECT_GT(p.b, 0.6f);
    // Adding each value divided by the count leaves the average in topLum when the loop ends.
    topLum += p.luminance() / static_cast<float>(topRow.size());
  }
  for (const Rgb& p : bottomRow) {
    EXPECT_GT(p.g, p.r + 0.1f) << "green ground at the bottom";
    EXPECT_GT(p.g, p.b + 0.1f);
    bottomLum += p.luminance() / static_cast<float>(bottomRow.size());
  }
  EXPECT_LT(bottomLum, topLum - 0.1f) << "the ground is darker than the sky";
}

TEST_F(GlRenderTest, TheTestSceneShowsSkyAboveGroundOnScreen) {
  ASSERT_TRUE(world.scenes().loadScene("RenderTest"));
  world.frame(1.0 / 60.0);
  TempDir dir;
  std::filesystem::path shot = dir.path() / "render.png";
  // The request is only noted here; the next frame writes the file, so the frame must come between
  // the request and the checks.
  platform->requestScreenshot(shot);
  world.frame(1.0 / 60.0);
  ASSERT_EQ(platform->screenshotsWritten(), 1) << platform->lastScreenshotError();
  EXPECT_EQ(renderer->stats().cameraPasses, 1);
  EXPECT_GT(renderer->stats().shadowCasters, 5);

  int w = 0, h = 0, n = 0;
  // Asking for 3 channels gives RGB whatever the file holds, hence the step of 3 in pixel. Rows
  // come top first, the opposite of readPixels.
  unsigned char* png = stbi_load(shot.c_str(), &w, &h, &n, 3);
  ASSERT_NE(png, nullptr);
  auto pixel = [&](int x, int yFromTop) {
    const unsigned char* p =
        png + (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
    return Rgb{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  };
  std::vector<Rgb> top, bottom;
  // Steps of an eighth of the width spread the samples over the picture; at 800 wide they are 10,
  // 110 and so on to 710. Both rows stay 5 pixels inside the edge.
  for (int x = 10; x < w; x += w / 8) {
    top.push_back(pixel(x, 5));
    bottom.push_back(pixel(x, h - 5));
  }
  // The samples are copies, so the image can go before they are checked.
  stbi_image_free(png);
  expectSkyAboveGround(top, bottom);
}

// A minimised window can hand the frame a drawable of no pixels: the frame
// still draws (into at least one pixel), leaves no GL error, and the cameras
// keep a finite aspect.
TEST_F(GlRenderTest, AZeroSizeDrawableDrawsWithoutAGlErrorOrABrokenAspect) {
  ASSERT_TRUE(world.scenes().loadScene("RenderTest"));
  world.frame(1.0 / 60.0);
  // Starts after the first normal frame, so only messages from the odd sizes and the closing frame
  // are searched.
  LogCapture log;
  for (glm::ivec2 size : {glm::ivec2(0, 0), glm::ivec2(640, 0), glm::ivec2(0, 480), glm::ivec2(1, 1)}) {
    // Drawing directly adds to the pass count, while a world frame starts it afresh, so each size
    // is compared with the count just before it.
    const int passes = renderer->stats().cameraPasses;
    renderer->drawFrame(world, size);
    EXPECT_GT(renderer->stats().cameraPasses, passes) << size.x << "x" << size.y;
    for (Camera* camera : renderer->cameras()) {
      const glm::mat4 p = camera->projectionMatrix();
      EXPECT_TRUE(std::isfinite(camera->aspect()) && camera->aspect() > 0.0f) << size.x << "x" << size.y;
      // A height of 0 would divide by zero in the aspect, and a width of 0 would make the aspect 0
      // and the projection's x scale infinite.
      EXPECT_TRUE(std::isfinite(p[0][0]) && std::isfinite(p[1][1])) << size.x << "x" << size.y;
    }
  }
  // GL keeps an error pending until it is asked for, so one more normal frame gives a late one the
  // chance to reach the log.
  world.frame(1.0 / 60.0);
  EXPECT_FALSE(log.contains("GL error")) << log.joined();
  EXPECT_FALSE(log.contains("OpenGL error")) << log.joined();
}

TEST_F(GlRenderTest, ACameraDrawsIntoItsRenderTexture) {
  ASSERT_TRUE(world.scenes().loadScene("RenderTest"));
  world.frame(1.0 / 60.0);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto rt = std::make_shared<RenderTexture>(320, 180);
  cam->targetTexture = rt;
  // The aspect follows the new target at once, before any frame has drawn into it.
  EXPECT_NEAR(cam->aspect(), 320.0f / 180.0f, 1e-5f);
  world.frame(1.0 / 60.0);
  EXPECT_TRUE(rt->isCreated());
  std::vector<std::uint8_t> px = renderer->readPixels(*rt);
  ASSERT_EQ(px.size(), 320u * 180u * 4u);
  std::vector<Rgb> top, bottom;
  for (int x = 5; x < 320; x += 40) {
    // Rows run bottom first here, so 177 is two rows below the top edge of 180 and 2 is two rows
    // above the bottom one.
    top.push_back(at(px, 320, x, 177));
    bottom.push_back(at(px, 320, x, 2));
  }
  expectSkyAboveGround(top, bottom);
}

// A camera looking along +z at a red quad 5 m ahead, on a black background.
const char* kQuadScene = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0, 0, 0, 1],
    "targetTexture": {"width": 64, "height": 64}}]},
  {"name": "Quad", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "mesh": {"shape": "quad", "size": 3},
    "material": {"unlit": true, "color": "#ff0000"}}]}]})";

TEST_F(GlRenderTest, InvertedCullingHidesFrontFacesAndShowsBackFaces) {
  load(kQuadScene);
  auto* cam = world.findObject("Cam")->getComponent<Camera>();
  // Only reads the texture and draws nothing, so each change below needs a render before the next
  // look.
  auto centre = [&] { return at(renderer->readPixels(*cam->targetTexture), 64, 32, 32); };
  world.frame(1.0 / 60.0);
  EXPECT_GT(centre().r, 0.9f) << "the quad faces the camera";
  // The switch is static and stays set until it is turned back. The checks up to the reset are
  // EXPECTs, which do not return, so a failure here cannot leave it on for later tests.
  Renderer::setInvertCulling(true);
  cam->render();
  EXPECT_LT(centre().r, 0.1f) << "with culling inverted its front is culled";
  world.findObject("Quad")->transform()->setEulerAngles({0, 180, 0});
  cam->render();
  EXPECT_GT(centre().r, 0.9f) << "and its back shows";
  Renderer::setInvertCulling(false);
  cam->render();
  // The quad is still turned round, so normal culling now hides it and the black background shows.
  EXPECT_LT(centre().r, 0.1f);
}

TEST_F(GlRenderTest, ObliqueNearPlaneClipsWhatIsInFrontOfIt) {
  load(kQuadScene);
  auto* cam = world.findObject("Cam")->getComponent<Camera>();
  // This one renders before it reads, so a new projection takes effect with each call.
  auto centre = [&] {
    cam->render();
    return at(renderer->readPixels(*cam->targetTexture), 64, 32, 32);
  };
  // View-space planes facing away from the camera: at 8 m the quad (5 m) is
  // in front of the plane and clipped; at 3 m it is kept.
  cam->setProjectionMatrix(cam->calculateObliqueMatrix(glm::vec4(0, 0, -1, -8)));
  EXPECT_LT(centre().r, 0.1f);
  // Puts the plain projection back, so the second oblique matrix is not asked of a camera that
  // still holds the first.
  cam->resetProjectionMatrix();
  cam->setProjectionMatrix(cam->calculateObliqueMatrix(glm::vec4(0, 0, -1, -3)));
  EXPECT_GT(centre().r, 0.9f);
}

TEST_F(GlRenderTest, MirrorMaterialShowsItsReflectionTextureAtScreenPosition) {
  // "Reflector" (mask: layer 5 only) sees a red quad over the left half of
  // its view on blue; "Viewer" (mask: layer 4 only) sees a mirror quad that
  // fills its view. The mirror shows the texture where it sits on screen.
  load(R"({"objects": [
    {"name": "Reflector", "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0, 0, 1, 1],
      "cullingMask": 32, "depth": -1, "targetTexture": {"width": 64, "height": 64}}]},
    {"name": "Viewer", "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0, 0, 0, 1],
      "cullingMask": 16, "targetTexture": {"width": 64, "height": 64}}]},
    {"name": "Left", "layer": 5, "position": [-2, 0, 5], "components": [{"type": "MeshRenderer",
      "mesh": {"shape": "quad", "size": [4, 8]}, "material": {"unlit": true, "color": "#ff0000"}}]},
    {"name": "Mirror", "layer": 4, "position": [0, 0, 5], "components": [{"type": "MeshRenderer",
      "mesh": {"shape": "quad", "size": 20}, "material": {"shader": "Mirror", "color": "#000000", "reflectivity": 1}}]}]})");
  auto* reflector = world.findObject("Reflector")->getComponent<Camera>();
  auto* viewer = world.findObject("Viewer")->getComponent<Camera>();
  auto mirror = world.findObject("Mirror")->getComponent<MeshRenderer>()->sharedMaterial();
  ASSERT_TRUE(mirror->hasProperty("_ReflectionTex"));
  // The frame drawn by load came before the texture was attached, so another one is needed for the
  // mirror to show it.
  mirror->setTexture("_ReflectionTex", reflector->targetTexture);
  world.frame(1.0 / 60.0);
  std::vector<std::uint8_t> px = renderer->readPixels(*viewer->targetTexture);
  // Both samples lie 20 pixels from the middle column. The red quad spans x from −4 to 0 and so
  // ends at the middle; a lookup flipped left to right would swap the two colours.
  Rgb left = at(px, 64, 12, 32), right = at(px, 64, 52, 32);
  EXPECT_GT(left.r, 0.9f);
  EXPECT_LT(left.b, 0.1f);
  EXPECT_GT(right.b, 0.9f);
  EXPECT_LT(right.r, 0.1f);
}

TEST_F(GlRenderTest, TheSunCastsAShadowOntoTheGround) {
  // Looking straight down at a box 1 m above the ground; the sun shines
  // down at 45° towards +z, so the shadow falls 1–2 m towards +z.
  load(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera",
      "fieldOfView": 20, "clearFlags": "solidColor", "targetTexture": {"width": 128, "height": 128}}]},
    {"name": "Sun", "rotation": [45, 0, 0], "components": [{"type": "Light", "intensity": 1, "shadowStrength": 1}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": {"shape": "plane", "size": 20}, "material": "#ffffff"}]},
    {"name": "Box", "position": [0, 1.5, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "material": "#ffffff"}]}]})");
  auto* cam = world.findObject("Cam")->getComponent<Camera>();
  auto brightness = [&](const glm::vec3& world) {
    std::vector<std::uint8_t> px = renderer->readPixels(*cam->targetTexture);
    // Viewport coordinates run from 0 to 1 with y upwards, and the rows come bottom first, so
    // scaling by 128 gives the pixel without a flip. Inside this lambda, world is the point and
    // hides the fixture's World.
    glm::vec3 vp = cam->worldToViewportPoint(world);
    return at(px, 128, static_cast<int>(vp.x * 128.0f), static_cast<int>(vp.y * 128.0f)).luminance();
  };
  world.frame(1.0 / 60.0);
  // At 45° a shadow shifts by the height of what casts it: the box's bottom at 1 m shades z 0.5 to
  // 1.5 and its top at 2 m shades 1.5 to 2.5, so z = 1.5 is the middle.
  float shadowed = brightness({0, 0, 1.5f});
  // The mirror-image point is as far from the camera and from the box, so only the shadow should
  // make a difference.
  float lit = brightness({0, 0, -1.5f});
  EXPECT_LT(shadowed, lit * 0.75f) << "shadowed " << shadowed << ", lit " << lit;
  // With shadows off the two points must match, which shows that the darkness came from the shadow
  // and not from shading.
  world.findObject("Sun")->getComponent<Light>()->shadows = false;
  world.frame(1.0 / 60.0);
  EXPECT_NEAR(brightness({0, 0, 1.5f}), brightness({0, 0, -1.5f}), 0.03f);
}

// Copies of a mesh in different colours and gloss, some mirrored, in the
// sun's shadow: instanced drawing gives the same picture as a draw per copy,
// in fewer draws.
TEST_F(GlRenderTest, InstancedDrawingDrawsTheSamePictureAsOneDrawPerCopy) {
  std::string objects =
      R"({"name": "Cam", "tag": "MainCamera", "position": [0, 9, -9], "rotation": [45, 0, 0], "components": [{"type": "Camera",
      "fieldOfView": 40, "clearFlags": "solidColor", "targetTexture": {"width": 128, "height": 128}}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1, "shadowStrength": 1}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": {"shape": "plane", "size": 20}, "material": "#ffffff"}]})";
  const char* colours[] = {"#ff3030", "#30ff30", "#3030ff", "#ffff30"};
  for (int i = 0; i < 16; ++i) {
    // A 4 by 4 grid two units apart, from −3 to 3 on both axes: i = 5 lands at x = −1, z = −1.
    const float x = static_cast<float>(i % 4) * 2.0f - 3.0f;
    const float z = static_cast<float>(i / 4) * 2.0f - 3.0f;
    // Even copies are spheres and odd ones boxes, while colours go round in fours. Each shape
    // therefore comes in two colours, which an instanced draw has to carry per copy.
    const char* shape = i % 2 == 0 ? R"({"shape": "sphere", "radius": 0.6})" : R"("box")";
    // A negative x scale mirrors the copy and reverses its triangles' winding. Every third copy
    // gets it, three spheres and three boxes.
    const char* scale = i % 3 == 0 ? R"(, "scale": [-1, 1.2, 1])" : "";
    objects += str(R"(, {"name": "Thing)", i, R"(", "position": [)", x, ", 0.8, ", z, "]", scale,
                   R"(, "components": [{"type": "MeshRenderer", "mesh": )", shape, R"(, "material": {"color": ")",
                   colours[i % 4], R"(", "glossiness": )", (i % 5) * 0.2f, "}}]}");
  }
  load(R"({"objects": [)" + objects + "]}");
  auto* cam = world.findObject("Cam")->getComponent<Camera>();
  auto picture = [&](bool instancing) {
    // The setting is global, so it holds for the shadow and camera passes of the next frame and
    // stays as the last call left it.
    QualitySettings::instancing = instancing;
    world.frame(1.0 / 60.0);
    return std::make_pair(renderer->readPixels(*cam->targetTexture), renderer->stats().gpuDraws);
  };
  const auto [plain, plainDraws] = picture(false);
  const auto [instanced, instancedDraws] = picture(true);
  // The loop below indexes both pictures with one counter, so their sizes must match first.
  ASSERT_EQ(plain.size(), 128u * 128u * 4u);
  ASSERT_EQ(instanced.size(), plain.size());
  int differing = 0;
  int largest = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const int d = std::abs(static_cast<int>(plain[i]) - static_cast<int>(instanced[i]));
    largest = std::max(largest, d);
    // A difference of one step in 255 is let through as rounding; anything larger counts.
    if (d > 1) ++differing;
  }
  EXPECT_EQ(differing, 0) << "largest channel difference " << largest;
  // 16 things (and the ground) twice, shadows and camera: a few groups instead.
  EXPECT_LT(instancedDraws, plainDraws / 2) << plainDraws << " draws one by one";
  // The picture shows the things in their colours, not only ground.
  int coloured = 0;
  for (std::size_t i = 0; i < plain.size(); i += 4) {
    // Grey and white have nearly equal channels, while a full #ff3030 has a spread of 255 − 48 =
    // 207, so a spread over 80 marks a coloured thing.
    if (std::max({plain[i], plain[i + 1], plain[i + 2]}) - std::min({plain[i], plain[i + 1], plain[i + 2]}) > 80) {
      ++coloured;
    }
  }
  // About 3% of the 16384 pixels. Without this, two equally empty pictures would pass the
  // comparison.
  EXPECT_GT(coloured, 500);
}

}  // namespace
}  // namespace fw::test
