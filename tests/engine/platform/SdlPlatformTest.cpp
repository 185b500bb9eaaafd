// The desktop window under a real (or virtual) display; skipped without one.
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FrameDrawer.h"
#include "engine/platform/SdlPlatform.h"

namespace fw {
namespace {

// The fixture keeps borrowed pointers only: both systems are handed to world as unique_ptrs, so
// they stay valid as long as world holds the systems. SetUp fills them in, and the test bodies use
// them without a null check.
struct SdlPlatformTest : ::testing::Test {
  World world;
  SdlPlatform* platform = nullptr;
  InputSystem* input = nullptr;

  void SetUp() override {
    std::string why;
    // A skip in SetUp, like the fatal assertion below, keeps gtest from running the test body, so
    // no body sees a null platform.
    if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
    auto created = SdlPlatform::create(SdlPlatformSettings{}, why);
    ASSERT_NE(created, nullptr) << why;
    // InputSystem takes the raw pointer while created still owns the platform. Moving the
    // unique_ptr on the next line does not move the object, so that pointer stays good; swapping
    // the two lines would pass null here.
    input = static_cast<InputSystem*>(world.addSystem(std::make_unique<InputSystem>(InputConfig{}, created.get())));
    platform = static_cast<SdlPlatform*>(world.addSystem(std::move(created)));
  }

  // Only queues a key press, addressed to the test window; nothing reacts until the next
  // world.frame() takes it from the SDL queue. No key-up is ever sent.
  void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(platform->window());
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
};

TEST_F(SdlPlatformTest, OpensTheDefaultWindow) {
  EXPECT_STREQ(SDL_GetWindowTitle(platform->window()), "Freewheel");
  EXPECT_EQ(platform->windowSize(), glm::ivec2(1280, 720));
  EXPECT_NE(platform->glContext(), nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(platform->window()) & SDL_WINDOW_RESIZABLE);
  EXPECT_NEAR(platform->aspect(), 1280.0f / 720.0f, 1e-4f);
}

TEST_F(SdlPlatformTest, WindowCloseAndQuitRequestQuit) {
  world.frame(0.02);
  EXPECT_FALSE(world.quitRequested());
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(platform->window());
  // The event is only queued here, so quitRequested() can change no earlier than the frame below;
  // the frame before it shows that the flag does not start out set.
  SDL_PushEvent(&close);
  world.frame(0.02);
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(SdlPlatformTest, KeysReachInputButFullscreenShortcutsDoNot) {
  pushKey(SDLK_a);
  pushKey(SDLK_F11);
  world.frame(0.02);
  EXPECT_TRUE(Input::getKeyDown("a"));
  EXPECT_FALSE(Input::getKey("f11"));
  pushKey(SDLK_RETURN, KMOD_LALT);
  world.frame(0.02);
  EXPECT_FALSE(Input::getKey("return"));
  pushKey(SDLK_RETURN);
  world.frame(0.02);
  EXPECT_TRUE(Input::getKeyDown("return")) << "Enter without Alt is the game's";
}

TEST_F(SdlPlatformTest, F11TogglesDesktopFullscreen) {
  EXPECT_FALSE(platform->fullscreen());
  pushKey(SDLK_F11);
  world.frame(0.02);
  EXPECT_TRUE(platform->fullscreen());
  pushKey(SDLK_RETURN, KMOD_RALT);
  world.frame(0.02);
  EXPECT_FALSE(platform->fullscreen());
}

// Traced by frame: the first one ends with one frame presented and gamepads still off, and the
// second one starts them.
TEST_F(SdlPlatformTest, GamepadsStartOnlyAfterTheFirstPresentedFrame) {
  EXPECT_FALSE(input->input().gamepadsStarted());
  world.frame(0.02);
  EXPECT_EQ(platform->presentedFrames(), 1u);
  EXPECT_FALSE(input->input().gamepadsStarted());
  world.frame(0.02);
  EXPECT_TRUE(input->input().gamepadsStarted());
}

// Records the order of the callbacks. Both pointers start uninitialised and must be set before the
// drawer is given to the platform.
struct OrderDrawer : FrameDrawer {
  std::vector<std::string>* calls;
  SdlPlatform* platform;
  void drawFrame(World&, glm::ivec2 size) override {
    calls->push_back("frame");
    EXPECT_EQ(size, platform->drawableSize());
    // Paint the lower-left quarter red over the sky.
    glEnable(GL_SCISSOR_TEST);
    // GL counts from the lower-left corner, and glClear obeys the scissor box: a 1280x720 drawable
    // gets a red 640x360 block while the rest keeps the sky.
    glScissor(0, 0, size.x / 2, size.y / 2);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Scissoring is context state; left on, it would confine later clears to this quarter.
    glDisable(GL_SCISSOR_TEST);
  }
  void drawOverlay(World&, glm::ivec2) override {
    calls->push_back("overlay");
    // Holds for the first present only, which is why the test presents once with this drawer.
    EXPECT_EQ(platform->presentedFrames(), 0u) << "the overlay is drawn before the swap";
  }
};

TEST_F(SdlPlatformTest, DrawerDrawsOverTheSkyBeforeTheSwap) {
  std::vector<std::string> calls;
  OrderDrawer drawer;
  drawer.calls = &calls;
  drawer.platform = platform;
  platform->setDrawer(&drawer);
  platform->render(world);
  platform->present(world);  // frame 0: just checks the order
  EXPECT_EQ(calls, (std::vector<std::string>{"frame", "overlay"}));

  platform->render(world);
  glm::ivec2 size{0, 0};
  // Read after a render with no present, since a swap leaves the back buffer's content undefined.
  std::vector<unsigned char> rgb = platform->readBackBuffer(size);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(size.x) * size.y * 3);
  // Three bytes per pixel without row padding: at width 1280, at(10, 710) is byte (710 * 1280 +
  // 10) * 3 = 2726430.
  auto at = [&](int x, int y) { return rgb.data() + (static_cast<std::size_t>(y) * size.x + x) * 3; };
  // Rows come top first: the red quarter is at the bottom-left of the image.
  const unsigned char* bottomLeft = at(10, size.y - 10);
  const unsigned char* topRight = at(size.x - 10, 10);
  EXPECT_EQ(bottomLeft[0], 255);
  EXPECT_EQ(bottomLeft[2], 0);
  EXPECT_NEAR(topRight[2], static_cast<int>(SdlPlatform::kSkyColor.b * 255.0f + 0.5f), 2);
  // The drawer is a local and the platform outlives this body, so it must be detached before it
  // goes out of scope.
  platform->setDrawer(nullptr);
}

// Leaves a GL_INVALID_ENUM behind in every frame it draws.
struct FaultyDrawer : FrameDrawer {
  void drawFrame(World&, glm::ivec2) override { glEnable(0x1234); }
};

// Four frames are run: 1 and 4 have no drawer, 2 and 3 each leave the same error. Two frames are
// therefore counted, but only frame 2 is logged.
TEST_F(SdlPlatformTest, AGlErrorLeftByAFrameIsLoggedOncePerKind) {
  LogCapture log;
  world.frame(0.02);
  EXPECT_EQ(platform->framesWithGlErrors(), 0u);
  FaultyDrawer drawer;
  platform->setDrawer(&drawer);
  world.frame(0.02);
  world.frame(0.02);
  platform->setDrawer(nullptr);
  world.frame(0.02);
  EXPECT_EQ(platform->framesWithGlErrors(), 2u) << "the next frame is clean again";
  EXPECT_EQ(log.count("GL error 0x500 (GL_INVALID_ENUM) in frame 2", "PLATFORM"), 1) << log.joined();
  EXPECT_EQ(log.count("GL error"), 1) << log.joined();
  EXPECT_EQ(platform->presentedFrames(), 4u) << "a faulty frame is still presented";
}

}  // namespace
}  // namespace fw
