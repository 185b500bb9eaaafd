// The game window and game controllers under abuse, in a real window (Xvfb
// in CI): the window is resized down to 1 x 1 and back, minimised and
// restored and switched in and out of fullscreen 50 times while a level is
// ridden and while a scene loads in the background; an SDL virtual game
// controller is plugged in and pulled out 100 times during a ride. The game
// must keep presenting frames, every screen camera's aspect must match the
// drawable afterwards, no GL error may be logged, every attach must work
// through the named bindings and a pad pulled out mid-press must let go.
// Skipped without a display.
#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/BuildList.h"
#include "app/ComponentRegistration.h"
#include "app/EngineSystems.h"
#include "autopilot/Autopilot.h"
#include "common/PrefKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempDir.h"

namespace fw {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// An SDL virtual game controller: plugged in by attach, pulled out by detach;
// its controls are set as a real pad's driver would set them, and reach the
// game at the next event pump.
class VirtualPad {
 public:
  ~VirtualPad() { detach(); }

  bool attach(std::string& why) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Freewheel test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
      why = std::string("cannot attach a virtual pad: ") + SDL_GetError();
      return false;
    }
    if (!SDL_IsGameController(index)) {
      // Older SDL builds give virtual pads no controller mapping of their own.
      char guid[64];
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
      std::string mapping = std::string(guid) +
                            ",Freewheel test pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
                            "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,"
                            "dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
      SDL_GameControllerAddMapping(mapping.c_str());
    }
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) {
      why = std::string("cannot open the virtual pad: ") + SDL_GetError();
      SDL_JoystickDetachVirtual(index);
      return false;
    }
    instance_ = SDL_JoystickInstanceID(joystick_);
    return true;
  }

  void detach() {
    if (joystick_ == nullptr) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
  }

  void setButton(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  // -1..1 for sticks, 0..1 for triggers (their rest is the bottom of the range).
  void setAxis(SDL_GameControllerAxis axis, float value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(std::lround(value * 32767.0f)));
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID instance_ = -1;
};

// The GamePlay scene riding FunMode level 2 in a window, built the way the
// program builds it (registration, the game's bindings, window, engine
// systems, build list).
class WindowedRide : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!SdlPlatform::displayAvailable(why)) GTEST_SKIP() << "no display: " << why;
    registerComponents();
    prefs_ = PrefStore::open(data_.path());
    PrefStore::setCurrent(prefs_.get());
    Prefs::setInt(PrefKeys::kMode, 2);
    Prefs::setString(PrefKeys::kGameMode, "FunMode");
    Prefs::setInt(PrefKeys::kLevel, 2);  // level 1 opens with the tutorial card

    InputConfig::LoadResult config = InputConfig::load(std::string(FW_SOURCE_DIR) + "/content/input.json");
    ASSERT_TRUE(config.ok()) << config.error;
    SdlPlatformSettings settings;
    settings.width = windowSize_.x;
    settings.height = windowSize_.y;
    settings.vsync = false;
    auto created = SdlPlatform::create(settings, why);
    ASSERT_NE(created, nullptr) << why;

    world_ = std::make_unique<World>();
    input_ = static_cast<InputSystem*>(
        world_->addSystem(std::make_unique<InputSystem>(std::move(*config.config), created.get())));
    platform_ = static_cast<SdlPlatform*>(world_->addSystem(std::move(created)));
    installEngineSystems(*world_, EngineSystemsOptions{false});
    ASSERT_STREQ(Renderer::of(world_.get())->backendName(), "gl");
    world_->scenes().setBuildList(BuildList::scenes());
    ASSERT_TRUE(world_->scenes().loadScene("GamePlay")) << world_->scenes().lastError();
    frames(2);  // the ride starts; the second frame starts the controllers
  }

  void TearDown() override {
    world_.reset();
    if (PrefStore::current() == prefs_.get()) PrefStore::setCurrent(nullptr);
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) world_->frame(kFrameSeconds);
  }

  void addAutopilot() { world_->createObject("Autopilot")->addComponent<Autopilot>(); }

  // Runs a frame and checks that it reached the screen.
  void presentedFrame(const std::string& what) {
    std::uint64_t before = platform_->presentedFrames();
    world_->frame(kFrameSeconds);
    EXPECT_EQ(platform_->presentedFrames(), before + 1) << what;
  }

  // Every enabled camera that draws onto the whole screen projects with the
  // drawable's width / height.
  void expectAspectMatchesDrawable(const std::string& what) {
    glm::ivec2 drawable = platform_->drawableSize();
    ASSERT_GT(drawable.x, 0) << what;
    ASSERT_GT(drawable.y, 0) << what;
    float expected = static_cast<float>(drawable.x) / static_cast<float>(drawable.y);
    int checked = 0;
    for (Camera* camera : Renderer::of(world_.get())->cameras()) {
      if (!camera->isActiveAndEnabled() || camera->targetTexture || camera->rect != glm::vec4(0, 0, 1, 1)) continue;
      glm::mat4 p = camera->projectionMatrix();
      float projected = p[1][1] / p[0][0];  // perspective and orthographic alike
      EXPECT_NEAR(camera->aspect(), expected, expected * 1e-3f) << what << ", camera " << camera->gameObject()->name();
      EXPECT_NEAR(projected, expected, expected * 1e-3f) << what << ", camera " << camera->gameObject()->name();
      ++checked;
    }
    EXPECT_GT(checked, 0) << what << ": no camera draws onto the screen";
  }

  void expectNoGlError() {
    EXPECT_EQ(log_.count("GL error"), 0) << log_.joined();
    EXPECT_EQ(log_.count("OpenGL error"), 0) << log_.joined();
  }

  void pushFullscreenShortcut() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(platform_->window());
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
  }

  // Resizes down to 1 x 1 and back up, minimises and restores, and switches
  // fullscreen 50 times with the player's shortcut, a frame after each step.
  void abuseWindow() {
    const std::vector<glm::ivec2> sizes{{320, 180}, {64, 36}, {7, 3},     {1, 1},     {1, 200},
                                        {300, 1},   {1, 1},   {640, 360}, windowSize_};
    for (glm::ivec2 size : sizes) {
      SDL_SetWindowSize(platform_->window(), size.x, size.y);
      std::string what = "resized to " + std::to_string(size.x) + "x" + std::to_string(size.y);
      presentedFrame(what);
      EXPECT_EQ(platform_->drawableSize(), size) << what;
      expectAspectMatchesDrawable(what);
    }
    SDL_MinimizeWindow(platform_->window());
    for (int i = 0; i < 3; ++i) presentedFrame("minimised");
    SDL_RestoreWindow(platform_->window());
    presentedFrame("restored");
    expectAspectMatchesDrawable("restored");

    bool fullscreen = platform_->fullscreen();
    for (int i = 0; i < 50; ++i) {
      pushFullscreenShortcut();
      presentedFrame("fullscreen toggle " + std::to_string(i));
      fullscreen = !fullscreen;
      EXPECT_EQ(platform_->fullscreen(), fullscreen) << "toggle " << i;
      expectAspectMatchesDrawable("fullscreen toggle " + std::to_string(i));
    }
    EXPECT_FALSE(platform_->fullscreen()) << "50 toggles end where they began";
    presentedFrame("after the abuse");
    expectAspectMatchesDrawable("after the abuse");
  }

  // Small and 4:3, so fullscreen (16:9 here) changes the aspect, and
  // llvmpipe, which draws every pixel on the CPU, keeps up.
  glm::ivec2 windowSize_{400, 300};
  LogCapture log_{false};
  test::TempDir data_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<World> world_;
  InputSystem* input_ = nullptr;
  SdlPlatform* platform_ = nullptr;
};

// The ride goes on (the autopilot riding) while the ride scene reloads in
// the background, as Retry reloads it; the window is abused with both in
// flight, then the loaded scene is let in.
TEST_F(WindowedRide, WindowAbuseDuringARideAndABackgroundSceneLoad) {
  addAutopilot();
  frames(10);
  std::shared_ptr<AsyncOperation> load = world_->scenes().loadSceneAsync("GamePlay");
  ASSERT_NE(load, nullptr);
  load->setAllowSceneActivation(false);  // held at 0.9 until the abuse is over
  abuseWindow();
  EXPECT_FALSE(load->isDone());
  EXPECT_NE(world_->findObject("Autopilot"), nullptr) << "still the first ride";
  load->setAllowSceneActivation(true);
  for (int i = 0; i < 600 && !load->isDone(); ++i) presentedFrame("activating the loaded scene");
  ASSERT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed());
  EXPECT_EQ(world_->scenes().activeScene().name, "GamePlay");
  presentedFrame("the loaded scene");
  expectAspectMatchesDrawable("the loaded scene");
  expectNoGlError();
}

// A pad control, the named input it is bound to in content/input.json, and
// what that input reads while the control is held.
struct PadBinding {
  const char* what;
  bool isButton;
  SDL_GameControllerButton button;
  SDL_GameControllerAxis axis;
  float value;
  const char* named;  // a button name, or an axis name
  float reads;        // the axis reading (buttons read held)
};

const std::vector<PadBinding> kPadBindings{
    {"B: rear brake", true, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID, 0.0f, "X", 0.0f},
    {"right shoulder: full pedalling", true, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_AXIS_INVALID, 0.0f,
     "Alpha2", 0.0f},
    {"right trigger: pedal", false, SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f, "Vertical",
     1.0f},
    {"left trigger: front brake", false, SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f,
     "Vertical", -1.0f},
    {"left stick left: steer left", false, SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_LEFTX, -1.0f,
     "Horizontal", -1.0f},
    {"right stick up: weight forward", false, SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_RIGHTY, -1.0f, "F",
     0.0f},
};

// Whether the named input of `b` reads as held (buttons, and axes at their
// held reading).
bool reads(const PadBinding& b) {
  if (b.isButton || b.axis == SDL_CONTROLLER_AXIS_RIGHTY) return Input::getButton(b.named);
  return std::fabs(Input::getAxis(b.named) - b.reads) < 1e-3f;
}

// 100 plugs during a ride: each pad is opened, each binding works through the
// named inputs, and every other pad is pulled out while its control is held,
// which lets go of the input in the very next frame.
// The pad rides with a smaller window: only the events matter here.
// SDL drops pad presses while none of the game's windows has the keyboard
// focus (a game in the background must not ride on); the tests of a run share
// one X server, so another test's window can hold the focus. The hint lets
// this window hear its pad whatever has the focus.
class WindowedRideWithPad : public WindowedRide {
 protected:
  WindowedRideWithPad() { windowSize_ = {160, 120}; }
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    WindowedRide::SetUp();
  }
  void TearDown() override {
    WindowedRide::TearDown();
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  }
};

TEST_F(WindowedRideWithPad, GamepadPluggedInAndOutAHundredTimesDuringARide) {
  ASSERT_TRUE(input_->input().gamepadsStarted());
  for (int plug = 0; plug < 100; ++plug) {
    SCOPED_TRACE("plug " + std::to_string(plug));
    const PadBinding& b = kPadBindings[static_cast<std::size_t>(plug) % kPadBindings.size()];
    SCOPED_TRACE(b.what);
    VirtualPad pad;
    std::string why;
    ASSERT_TRUE(pad.attach(why)) << why;
    frames(1);
    ASSERT_EQ(input_->input().gamepadCount(), 1);
    EXPECT_FALSE(reads(b)) << "a pad just plugged in holds nothing";
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f) << "triggers rest at 0";

    if (b.isButton) {
      pad.setButton(b.button, true);
    } else {
      pad.setAxis(b.axis, b.value);
    }
    frames(1);
    EXPECT_TRUE(reads(b)) << "held";
    if (b.isButton) {
      EXPECT_TRUE(Input::getButtonDown(b.named));
    }

    const bool midPress = plug % 2 == 1;
    if (!midPress) {
      if (b.isButton) {
        pad.setButton(b.button, false);
      } else {
        pad.setAxis(b.axis, b.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || b.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT
                                ? -1.0f
                                : 0.0f);
      }
      frames(1);
      EXPECT_FALSE(reads(b)) << "let go";
    }
    pad.detach();
    frames(1);
    EXPECT_EQ(input_->input().gamepadCount(), 0);
    EXPECT_FALSE(reads(b)) << "pulled out " << (midPress ? "mid-press" : "at rest");
    if (b.isButton) {
      EXPECT_FALSE(Input::getButton(b.named));
      if (midPress) {
        EXPECT_TRUE(Input::getButtonUp(b.named)) << "the press ends in the frame after the pull";
      }
    }
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  }
  frames(2);
  EXPECT_EQ(input_->input().gamepadCount(), 0);
  EXPECT_EQ(world_->scenes().activeScene().name, "GamePlay");
}

}  // namespace
}  // namespace fw
