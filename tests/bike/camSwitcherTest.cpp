// The chase camera rig: field of view, follow distance and height, roll,
// heading smoothing the short way round, a back flip, and a rig with no target.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "bike/camSwitcher.h"
#include "bike/controlHub.h"
#include "engine/math/Euler.h"
#include "tests/support/TestWorld.h"

namespace fw::test {
namespace {

// Drives the camera rig through a small JSON scene at 60 frames per second and checks the back
// camera's field of view and pose. rigScene writes the scene; RigWorld loads it, plays one frame
// and looks up the parts the tests change, which are the hub's input, the target's pose and the
// camera itself. Tests of a resting pose let the smoothing run for seconds first, while tests of a
// movement check it on every frame. The test of the missing back camera loads a scene of its own.
constexpr float kDt = 1.0f / 60.0f;

// The target is pasted into the JSON as it stands, so a name has to bring its own quotes and a
// bare null leaves the rig without a target. BackCam starts disabled and AroundCam enabled, the
// reverse of what the rig should leave behind, so the switch can be seen.
std::string rigScene(const std::string& target = "\"Target\"") {
  return R"({"objects": [
  {"name": "gameScenario", "components": [{"type": "controlHub"}]},
  {"name": "Target", "position": [5, 2, 7]},
  {"name": "CamSwitch", "components": [{"type": "camSwitcher", "backCamera": "CamSwitch/BackCam#Camera",
     "aroundCamera": "CamSwitch/AroundCam#Camera", "cameraTarget": )" +
         target + R"(}],
   "children": [
     {"name": "BackCam", "position": [0, 1, -20], "components": [{"type": "Camera", "enabled": false}]},
     {"name": "AroundCam", "components": [{"type": "Camera"}]}]}
]})";
}

// The first frame runs before the lookups, so a test starts with the rig already running. The
// target pointer refers to the scene's object of that name, which exists even when the rig was
// given null.
struct RigWorld : TestWorld {
  explicit RigWorld(const std::string& scene = rigScene()) {
    EXPECT_TRUE(loadSceneText(scene));
    frame();
    rig = find("CamSwitch")->getComponent<camSwitcher>();
    hub = find("gameScenario")->getComponent<controlHub>();
    target = find("Target") ? find("Target")->transform() : nullptr;
    camera = find("CamSwitch/BackCam")->getComponent<Camera>();
  }
  Transform& cam() { return *camera->transform(); }
  // Taken from the forward vector, because an Euler yaw jumps by 180° once the pitch passes the
  // vertical.
  float heading() { return camSwitcher::headingOfForward(cam().forward(), -1.0f); }

  camSwitcher* rig = nullptr;
  controlHub* hub = nullptr;
  Transform* target = nullptr;
  Camera* camera = nullptr;
};

// Lines logged at warning level or above.
int warnings(const LogCapture& log) {
  int n = 0;
  for (const LogLine& l : log.lines()) n += l.level >= LogLevel::Warn ? 1 : 0;
  return n;
}

// Signed difference a − b in −180..180 degrees.
float angleGap(float a, float b) { return Euler::wrap180(a - b); }

TEST(camSwitcher, FieldOfViewRatesAndLimits) {
  struct Case {
    const char* what;
    float vertical;
    float from;
    float seconds;
    float expected;  // after `seconds`
  };
  // The rates fit a pull of 10 per second towards 60 with 20 per second of input on top: braking
  // gives -30 above rest (80 to 65 in half a second) and -10 below it (58 to 53).
  const Case cases[] = {
      {"no input, above rest: -10/s", 0.0f, 80.0f, 1.0f, 70.0f},
      {"no input, below rest: +10/s", 0.0f, 50.0f, 0.5f, 55.0f},
      {"pedalling: +10/s net", 1.0f, 60.0f, 1.0f, 70.0f},
      {"braking above rest: -30/s", -1.0f, 80.0f, 0.5f, 65.0f},
      {"braking below rest: -10/s", -1.0f, 58.0f, 0.5f, 53.0f},
  };
  for (const Case& c : cases) {
    RigWorld w;
    w.hub->Vertical = c.vertical;
    w.camera->fieldOfView = c.from;
    w.runSeconds(c.seconds);
    EXPECT_NEAR(w.camera->fieldOfView, c.expected, 0.35f) << c.what;
  }

  // Limits and rest, held for long enough to reach them.
  struct Settle {
    float vertical;
    float low;
    float high;
  };
  // Each band is one frame of the 10 per second pull wide, about 0.167, because the value can step
  // past its resting point or be pulled just off its limit. Pedalling therefore settles between
  // about 84.83 and 85.
  for (const Settle& s :
       {Settle{0.0f, 60.0f - 10.0f * kDt, 60.0f + 10.0f * kDt}, Settle{1.0f, 85.0f - 10.0f * kDt - 1e-3f, 85.0f},
        Settle{-1.0f, 50.0f, 50.0f + 10.0f * kDt + 1e-3f}}) {
    RigWorld w;
    w.hub->Vertical = s.vertical;
    for (int i = 0; i < 600; ++i) {
      w.frame();
      // The first five seconds are left for the approach; from 60 up to 85 at 10 per second takes
      // 2.5 of them.
      if (i > 300) {
        ASSERT_GE(w.camera->fieldOfView, s.low) << "V " << s.vertical << " frame " << i;
        ASSERT_LE(w.camera->fieldOfView, s.high) << "V " << s.vertical << " frame " << i;
      }
    }
  }
}

TEST(camSwitcher, SwitchesToTheBackCameraAndFollowsWithTheDefaults) {
  RigWorld w;
  EXPECT_TRUE(w.camera->enabled());
  EXPECT_EQ(w.rig->currentCamera.get(), w.camera);
  Transform* aroundObject = w.find("CamSwitch")->transform()->find("AroundCam");  // inactive: not found by name
  ASSERT_NE(aroundObject, nullptr);
  Camera* around = aroundObject->gameObject()->getComponent<Camera>();
  EXPECT_FALSE(around->enabled());
  EXPECT_FALSE(around->gameObject()->activeSelf());

  w.runSeconds(8.0);
  const glm::vec3 p = w.cam().position();
  // The target stands at (5, 2, 7) with heading 0, so the camera ends 3 m behind it at z = 4 and 1
  // m above it at y = 3, tilted 10° down.
  EXPECT_NEAR(p.x, 5.0f, 1e-3f);
  EXPECT_NEAR(p.z, 7.0f - 3.0f, 1e-3f);
  EXPECT_NEAR(p.y, 2.0f + 1.0f, 1e-3f);
  const glm::vec3 e = w.cam().eulerAngles();
  EXPECT_NEAR(e.x, 10.0f, 1e-3f);
  EXPECT_NEAR(angleGap(e.y, 0.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(angleGap(e.z, 0.0f), 0.0f, 1e-3f);
}

TEST(camSwitcher, RollsByATenthOfTheTarget) {
  for (float roll : {20.0f, 340.0f, 0.0f}) {
    RigWorld w;
    w.target->setRotation(Euler::toQuat({0.0f, 0.0f, roll}));
    w.frame();
    // Both sides are wrapped to a signed angle: 340° counts as -20° and must give -2°, not 34°.
    // One frame is enough, so the roll is not eased in.
    EXPECT_NEAR(angleGap(w.cam().eulerAngles().z, 0.0f), Euler::wrap180(roll) / 10.0f, 1e-3f) << roll;
    EXPECT_NEAR(w.rig->currentTargetAngle, Euler::wrap180(roll) / 10.0f, 1e-3f) << roll;
  }
  // Leaned on a slope: the right axis's rise above the horizon.
  EXPECT_NEAR(camSwitcher::rollOf(Euler::toQuat({10.0f, 45.0f, 20.0f})),
              glm::degrees(std::asin(std::sin(glm::radians(20.0f)) * std::cos(glm::radians(10.0f)))), 1e-3f);
}

TEST(camSwitcher, HeadingTurnsTheShortWayRound) {
  RigWorld w;
  w.target->setRotation(Euler::toQuat({0.0f, 350.0f, 0.0f}));
  // The heading must have settled at 350° first, or the arc checked below would start somewhere
  // else.
  w.runSeconds(6.0);
  ASSERT_NEAR(angleGap(w.heading(), 350.0f), 0.0f, 0.01f);

  w.target->setRotation(Euler::toQuat({0.0f, 10.0f, 0.0f}));
  float previous = w.heading();
  float turned = 0.0f;
  for (int i = 0; i < 360; ++i) {
    w.frame();
    const float h = w.heading();
    const float step = angleGap(h, previous);
    // From 350° to 10° the short way is 20° through zero and the long way 340°. A negative step
    // would mean the long way or an overshoot; the next check keeps the heading on the arc, and
    // the sum shows that the whole turn was made.
    ASSERT_GE(step, 0.0f) << "frame " << i << ": turned back";
    ASSERT_LE(std::fabs(angleGap(h, 0.0f)), 10.0f + 1e-3f) << "frame " << i << ": left the 350..10 arc at " << h;
    turned += step;
    previous = h;
  }
  EXPECT_NEAR(turned, 20.0f, 0.05f);
  // The camera still trails the target 3 m behind along the heading.
  const glm::vec3 behind = w.target->position() - w.cam().position();
  EXPECT_NEAR(std::sqrt(behind.x * behind.x + behind.z * behind.z), 3.0f, 1e-3f);
}

TEST(camSwitcher, BackFlipDoesNotSwingTheCameraRound) {
  // The bicycle heads 30° and flips backwards about its own right axis in
  // 1.5 s, with a little lean as a real flip has.
  RigWorld w;
  const glm::quat heading = Euler::toQuat({0.0f, 30.0f, 0.0f});
  w.target->setRotation(heading);
  w.runSeconds(4.0);
  ASSERT_NEAR(angleGap(w.heading(), 30.0f), 0.0f, 0.01f);

  const int frames = 90;
  // The flip takes 90 frames at 4° each; the 30 frames after it hold the final pose, to catch a
  // camera that swings late.
  for (int i = 1; i <= frames + 30; ++i) {
    const float pitch = -360.0f * std::min(i, frames) / frames;  // nose up
    // The order matters: pitch and lean are applied in the bicycle's own axes, after its heading.
    w.target->setRotation(heading * Euler::angleAxis(pitch, kVecRight) * Euler::angleAxis(3.0f, kVecForward));
    w.frame();
    ASSERT_LE(std::fabs(angleGap(w.heading(), 30.0f)), 0.5f) << "frame " << i << " pitch " << pitch;
    const glm::vec3 behind = w.target->position() - w.cam().position();
    // Projects the horizontal offset onto the 30° heading. It is 3 m when the camera is straight
    // behind and turns negative if the camera swings to the front.
    ASSERT_GT(glm::dot(glm::vec2(behind.x, behind.z),
                       glm::vec2(std::sin(glm::radians(30.0f)), std::cos(glm::radians(30.0f)))),
              2.9f)
        << "frame " << i << ": the camera left its place behind the bicycle";
    // A tenth of the 3° lean is 0.3°, with 0.01° to spare.
    ASSERT_LE(std::fabs(angleGap(w.cam().eulerAngles().z, 0.0f)), 0.31f) << "frame " << i;
  }
  // An Euler read of the same pose is 180° off half way through: the fold the rig avoids.
  const glm::vec3 e = Euler::fromQuat(heading * Euler::angleAxis(-150.0f, kVecRight));
  // At a pitch of -150° the yaw reads 210° instead of 30°.
  EXPECT_NEAR(std::fabs(angleGap(e.y, 30.0f)), 180.0f, 0.01f);
}

TEST(camSwitcher, WithoutATargetItIdles) {
  RigWorld w(rigScene("null"));
  const glm::vec3 before = w.cam().position();
  w.runSeconds(2.0);
  EXPECT_EQ(w.cam().position(), before);
  EXPECT_TRUE(w.camera->enabled());
  EXPECT_EQ(w.world().faultCount(), 0u);
  EXPECT_EQ(warnings(w.log), 0) << w.log.joined();

  // A target given later is followed from the next frame; a destroyed one
  // leaves the camera where it was.
  GameObject* bike = w.world().createObject("Bike");
  bike->transform()->setPosition({0, 0, 50});
  w.rig->cameraTarget = bike->transform();
  w.runSeconds(6.0);
  // The bike is at z = 50, less the 3 m follow distance.
  EXPECT_NEAR(w.cam().position().z, 47.0f, 1e-3f);
  w.world().destroy(bike);
  w.frame();
  // Read one frame after the destroy, so the check covers the second that follows.
  const glm::vec3 parked = w.cam().position();
  w.runSeconds(1.0);
  EXPECT_EQ(w.cam().position(), parked);
  EXPECT_EQ(w.world().faultCount(), 0u);
}

TEST(camSwitcher, MissingBackCameraIsLoggedOnce) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [
    {"name": "Target"},
    {"name": "CamSwitch", "components": [{"type": "camSwitcher", "cameraTarget": "Target"}]}]})"));
  // One second is about 60 frames, so a message logged per frame would push the count far above 1.
  t.runSeconds(1.0);
  EXPECT_EQ(t.log.count("backCamera is not set", "CAMERA"), 1) << t.log.joined();
  EXPECT_EQ(t.world().faultCount(), 0u);
}

}  // namespace
}  // namespace fw::test
