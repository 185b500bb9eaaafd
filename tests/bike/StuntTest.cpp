// The stunts on flat ground at riding speed, pressed on the keyboard: the back
// flip turns the bicycle once about its pitch axis and lands it, the half turn
// turns it round about the vertical, the bunny hop clears a 0.4 m hurdle; a
// crash angle during a flip is no crash, during a hop it is.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "bike/pedalControls.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/WheelHit.h"
#include "tests/bike/BikeRig.h"
#include "tests/support/StuntRide.h"

namespace fw::test {
namespace {

// Sums the bicycle's turn about fixed world axes, frame by frame (degrees).
struct TurnMeter {
  explicit TurnMeter(const Transform& t) : bike(t), pitchAxis(t.right()), last(t.rotation()) {}
  void sample() {
    glm::quat d = bike.rotation() * glm::inverse(last);
    last = bike.rotation();
    if (d.w < 0.0f) d = -d;
    const glm::vec3 v(d.x, d.y, d.z);
    pitch += glm::degrees(2.0f * std::atan2(glm::dot(v, pitchAxis), d.w));
    yaw += glm::degrees(2.0f * std::atan2(glm::dot(v, glm::vec3(0, 1, 0)), d.w));
  }
  const Transform& bike;
  glm::vec3 pitchAxis;
  glm::quat last;
  float pitch = 0.0f;  // about the bicycle's starting right axis: negative is nose up (a back flip)
  float yaw = 0.0f;    // about world up: positive turns right
};

void press(BikeRig& r, const char* key) {
  ASSERT_TRUE(r.t.input().queueKeyDown(key));
  r.t.frame();
  r.t.input().queueKeyUp(key);
}

struct StuntRun {
  float pitch, yaw;
  double stuntSeconds;  // how long stuntIsOn stayed on
  bool crashed;
  float finalRoll, finalPitch;
};

StuntRun ride(const std::string& bicycle, float kmh, float V, const char* key) {
  BikeRig r(bicycle);
  EXPECT_TRUE(r.rideUpTo(kmh, 0.8993f));
  r.hub.Vertical = V;
  pedalControls& pc = *r.bike.linkToStunt;
  TurnMeter m(*r.bike.transform());
  const double t0 = r.t.world().timeState().time;
  press(r, key);
  m.sample();
  double end = -1.0;
  while (r.t.world().timeState().time - t0 < 3.0) {
    r.t.frame();
    m.sample();
    if (end < 0.0 && !pc.stuntIsOn) end = r.t.world().timeState().time - t0;
  }
  return {m.pitch, m.yaw, end, r.bike.crashed, r.roll(), r.pitch()};
}

TEST(Stunts, TheBackFlipTurnsOnceAndLandsUpright) {
  for (const char* bicycle : {"Bicycle_MTB", "Bicycle_FullSuspension"}) {
    for (float kmh : {12.0f, 20.0f, 28.0f}) {
      for (float V : {0.0f, 0.8993f}) {
        SCOPED_TRACE(testing::Message() << bicycle << " at " << kmh << " km/h, V " << V);
        StuntRun s = ride(bicycle, kmh, V, "n");
        EXPECT_NEAR(s.pitch, -360.0f, 25.0f);
        EXPECT_NEAR(s.yaw, 0.0f, 10.0f);
        EXPECT_NEAR(s.stuntSeconds, 1.7, 0.1);  // each of its eleven waits ends on a frame
        EXPECT_FALSE(s.crashed);
        EXPECT_LT(std::fabs(s.finalRoll), 15.0f);
        EXPECT_LT(std::fabs(s.finalPitch), 15.0f);
      }
    }
  }
}

TEST(Stunts, TheHalfTurnTurnsTheBicycleRound) {
  for (float kmh : {12.0f, 20.0f, 28.0f}) {
    for (float V : {0.0f, 0.8993f}) {
      SCOPED_TRACE(testing::Message() << kmh << " km/h, V " << V);
      StuntRun s = ride("Bicycle_MTB", kmh, V, "m");
      EXPECT_NEAR(s.yaw, 180.0f, 20.0f);
      EXPECT_NEAR(s.pitch, 0.0f, 15.0f);
      EXPECT_NEAR(s.stuntSeconds, 1.2, 0.1);
      EXPECT_FALSE(s.crashed);
      EXPECT_LT(std::fabs(s.finalRoll), 15.0f);
    }
  }
}

// Counts what touches it.
class Toucher : public Component {
 public:
  int hits = 0;
  void onCollisionEnter(const Collision&) override { ++hits; }
};

TEST(Stunts, TheBunnyHopClearsAHurdleOfFortyCentimetres) {
  BikeRig r;
  ASSERT_TRUE(r.rideUpTo(20.0f, 0.8993f));
  r.hub.Vertical = 0.0f;
  // A 0.4 m high hurdle across the way, 1.5 m ahead of the front wheel.
  glm::vec3 hub;
  glm::quat q;
  r.front.getWorldPose(hub, q);
  const float hurdleZ = hub.z + 1.5f;
  GameObject* hurdle = r.t.world().createObject("Hurdle");
  hurdle->transform()->setPosition(glm::vec3(0.0f, 0.2f, hurdleZ));
  BoxCollider* box = hurdle->addComponent<BoxCollider>();
  box->size = glm::vec3(4.0f, 0.4f, 0.06f);
  Toucher* toucher = hurdle->addComponent<Toucher>();
  press(r, "space");
  float lowestOverIt = 10.0f;
  bool wheelOnIt = false;
  for (int i = 0; i < 600; ++i) {
    r.t.frame();
    for (WheelCollider* w : {&r.front, &r.rear}) {
      glm::vec3 p;
      w->getWorldPose(p, q);
      if (std::fabs(p.z - hurdleZ) < 0.05f) lowestOverIt = std::min(lowestOverIt, p.y - w->radius);
      WheelHit hit;
      if (w->getGroundHit(hit) && hit.collider.get() == box) wheelOnIt = true;
    }
  }
  EXPECT_GT(lowestOverIt, 0.4f);
  EXPECT_FALSE(wheelOnIt);
  EXPECT_EQ(toucher->hits, 0);
  EXPECT_FALSE(r.bike.crashed);
  EXPECT_GT(r.position().z, hurdleZ + 3.0f) << "rode on past it";
}

TEST(Stunts, TheSidewaysHopsJumpToTheirSide) {
  for (const char* key : {"b", "u"}) {
    SCOPED_TRACE(key);
    const float side = std::string(key) == "b" ? 1.0f : -1.0f;
    BikeRig r;
    ASSERT_TRUE(r.rideUpTo(14.0f, 0.8993f));
    const glm::vec3 right = r.bike.transform()->right();
    const glm::vec3 start = r.position();
    press(r, key);
    EXPECT_TRUE(r.bike.linkToStunt->bunnyHope);
    float highest = 0.0f;
    for (int i = 0; i < 220; ++i) {  // 1.1 s: its five waits end on frames
      r.t.frame();
      highest = std::max(highest, r.position().y - start.y);
    }
    EXPECT_GT(side * glm::dot(r.position() - start, right), 0.25f) << "moved to its side";
    EXPECT_GT(highest, 0.3f) << "in the air";
    EXPECT_FALSE(r.bike.crashed);
    EXPECT_FALSE(r.bike.linkToStunt->bunnyHope) << "a hop-shift lasts 1.0 s";
  }
}

TEST(Stunts, ACrashAngleDuringAFlipIsNoCrashButDuringAHopItIs) {
  for (const char* key : {"n", "space"}) {
    SCOPED_TRACE(key);
    BikeRig r;
    r.seconds(0.5);
    press(r, key);
    r.rb.setRotation(Euler::toQuat(glm::vec3(0.0f, 0.0f, 90.0f)));  // on its side
    r.steps(2);
    EXPECT_EQ(r.bike.crashed, std::string(key) == "space");
  }
}

// The stunts as a rider sees them, pressed through a drive script at 60
// frames per second (the stunt buttons' inputs): the back flip leaves from a
// hop, turns once and lands rolling forward; the half turn turns round,
// lands rolling forward along its new heading and, pedalled, rides on. The routines' waits end on frames, so a stunt
// lasts up to a frame per wait longer than its 1.7 s or 1.2 s.
TEST(Stunts, DriveScriptedStuntsTurnRiseAndLastAsARidersTricks) {
  struct Case {
    const char* what;
    const char* script;  // ride up at keyboard power, then the stunt
    bool flip;
    bool pedalled;
  };
  const Case cases[] = {
      {"flip coasting", "0 Vertical 0.8993\n3 Vertical 0\n3 N 1\n3.1 N 0\n", true, false},
      {"flip pedalled", "0 Vertical 0.8993\n5 N 1\n5.1 N 0\n", true, true},
      {"slow flip", "0 Vertical 0.8993\n1.5 Vertical 0\n1.5 N 1\n1.6 N 0\n", true, false},
      {"half turn coasting", "0 Vertical 0.8993\n3 Vertical 0\n3 M 1\n3.1 M 0\n", false, false},
      {"half turn pedalled", "0 Vertical 0.8993\n3 M 1\n3.1 M 0\n", false, true},
  };
  for (const char* bicycle : {"Bicycle_MTB", "Bicycle_FullSuspension"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << bicycle << ", " << c.what);
      const StuntRide::Figures f = StuntRide::ride(bicycle, c.script);
      ASSERT_TRUE(f.started);
      EXPECT_GT(f.takeoffKmh, 5.0f);
      EXPECT_FALSE(f.crashed);
      EXPECT_LT(std::fabs(f.finalRoll), 10.0f);
      EXPECT_LT(std::fabs(f.finalPitch), 10.0f);
      if (c.flip) {
        EXPECT_NEAR(f.pitchDeg, -360.0f, 10.0f);
        EXPECT_NEAR(f.yawDeg, 0.0f, 10.0f);
        EXPECT_GT(f.apexM, 0.5f) << "leaves from a hop";
        EXPECT_LT(f.apexM, 1.3f) << "not a launch above the rider's head";
        EXPECT_GE(f.seconds, 1.7 - 1e-6);
        EXPECT_LT(f.seconds, 1.7 + 11.5 / 60.0);
        EXPECT_GT(f.landingKmh, 0.5f * f.takeoffKmh) << "lands rolling forward";
      } else {
        EXPECT_NEAR(f.yawDeg, 180.0f, 10.0f);
        EXPECT_NEAR(f.pitchDeg, 0.0f, 10.0f);
        EXPECT_LT(f.apexM, 0.6f) << "a small hop";
        EXPECT_GE(f.seconds, 1.2 - 1e-6);
        EXPECT_LT(f.seconds, 1.2 + 6.5 / 60.0);
        // Forward along the new heading, keeping a fair share of its speed.
        EXPECT_GT(f.landingKmh, 0.3f * f.takeoffKmh) << "lands rolling forward";
        if (c.pedalled) {
          EXPECT_GT(f.endKmh, 0.0f) << "rides on forward";
        }
      }
    }
  }
}

}  // namespace
}  // namespace fw::test
