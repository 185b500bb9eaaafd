// The rider's frame logic on a stand-in bicycle: the lean and move-along
// ramps, the speed layers (and the frozen animator after a reverse), the
// stunt triggers, the look point (and a destroyed target), the proxy's sway.
#include <cmath>

#include <gtest/gtest.h>

#include "bike/RiderSway.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"
#include "tests/bike/BikeRig.h"
#include "tests/bike/RiderStage.h"

namespace fw::test {
namespace {

TEST(RiderRamps, LeanFollowsTheSteeringAndComesBack) {
  RiderStage s;
  s.t.frameSeconds = 0.0125;  // 8 per second: 0.1 per frame
  s.t.frame();
  s.hub.Horizontal = 1.0f;
  s.t.frame(8);
  EXPECT_NEAR(s.rider.bikerLeanAngle, 0.8f, 1e-4f);
  s.t.frame(2);  // 0.125 s in all
  EXPECT_NEAR(s.rider.bikerLeanAngle, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(s.anim.getFloat("lean"), s.rider.bikerLeanAngle);
  // Half steering stops the lean at half.
  s.hub.Horizontal = 0.5f;
  s.t.frame();
  s.rider.bikerLeanAngle = 0.0f;
  s.t.frame(10);
  EXPECT_FLOAT_EQ(s.rider.bikerLeanAngle, 0.5f);
  // Released: back at 6 per second, resting within one step of 0.
  s.hub.Horizontal = 0.0f;
  s.t.frame(4);
  EXPECT_NEAR(s.rider.bikerLeanAngle, 0.5f - 4 * 6 * 0.0125f, 1e-4f);
  s.t.frame(20);
  EXPECT_LE(std::fabs(s.rider.bikerLeanAngle), 6 * 0.0125f);
  // The weight shifts and the pedals drive the other values the same way.
  s.hub.VerticalMassShift = -1.0f;
  s.t.frame(4);
  EXPECT_NEAR(s.rider.bikerMoveAlong, -4 * 3 * 0.0125f, 1e-4f);
  s.hub.VerticalMassShift = 0.0f;
  s.hub.HorizontalMassShift = -1.0f;
  s.t.frame(40);
  EXPECT_FLOAT_EQ(s.rider.bikerLeanAngle, -1.0f);
  EXPECT_LE(std::fabs(s.rider.bikerMoveAlong), 2 * 0.0125f);
}

TEST(RiderLayers, SpeedAndReverseWeighTheLayers) {
  struct Case {
    float kmh;
    bool reverse;
    float standWeight, reverseWeight, speed, reverseParam, rightLeg;
    int leftLeg;
  };
  const Case cases[] = {
      {0.0f, false, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1},
      {5.0f, false, 0.9f, 0.0f, 1.0f, 0.0f, 0.0f, 1},  // exactly 5 km/h: still the slow branch
      {5.1f, false, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1},
      {3.0f, true, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0},
      {1.5f, true, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0},
      {6.0f, true, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1},  // too fast for the reverse layer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kmh << " km/h, reverse " << c.reverse);
    RiderStage s;
    s.setSpeed(c.reverse ? -c.kmh : c.kmh);
    s.bike.bikeSpeed = c.kmh;
    s.bike.isReverseOn = c.reverse;
    s.t.frame(2);
    EXPECT_NEAR(s.anim.getLayerWeight(biker_logic_mecanim::kFootDownLayer), c.standWeight, 1e-5f);
    EXPECT_NEAR(s.anim.getLayerWeight(biker_logic_mecanim::kReverseLayer), c.reverseWeight, 1e-5f);
    EXPECT_NEAR(s.anim.speed, c.speed, 1e-5f);
    EXPECT_NEAR(s.anim.getFloat("reverseSpeed"), c.reverseParam, 1e-5f);
    EXPECT_EQ(s.rider.IK_rightLegWeight, c.rightLeg);
    EXPECT_EQ(s.rider.IK_leftLegWeight, c.leftLeg);
  }
}

TEST(RiderLayers, StoppingAfterAReverseLetsTheAnimatorRunAgain) {
  RiderStage s;
  s.setSpeed(-1.5f);
  s.bike.bikeSpeed = 1.5f;
  s.bike.isReverseOn = true;
  s.t.frame(3);
  ASSERT_FLOAT_EQ(s.anim.speed, 0.5f);
  // Rolled back to a stop and let go of reverse: speed 0 would leave the
  // playback speed at 0 and the walking layer on, a frozen rider.
  s.setSpeed(0.0f);
  s.bike.bikeSpeed = 0.0f;
  s.t.frame();
  s.bike.isReverseOn = true;
  s.t.frame();
  ASSERT_FLOAT_EQ(s.anim.speed, 0.0f);
  s.bike.isReverseOn = false;
  s.t.frame();
  EXPECT_FLOAT_EQ(s.anim.speed, 1.0f);
  EXPECT_FLOAT_EQ(s.anim.getLayerWeight(biker_logic_mecanim::kReverseLayer), 0.0f);
  EXPECT_FLOAT_EQ(s.anim.getLayerWeight(biker_logic_mecanim::kFootDownLayer), 1.0f);
  const float before = s.anim.getCurrentStateInfo(0).normalizedTime;
  s.t.frame(6);
  EXPECT_GT(s.anim.getCurrentStateInfo(0).normalizedTime, before) << "the animation moves again";
}

TEST(RiderStunts, PlayAFiresTheStuntsTrigger) {
  struct Case {
    const char* stunt;
    const char* trigger;
    const char* state;
  };
  const Case cases[] = {{"bannyhope", "bunnyHop", "Hop"},
                        {"manual", "manual", "Manual"},
                        {"backflip360", "backflip360", "BackFlip"},
                        {"rightflip180", "rightflip180", "HalfTurn"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stunt);
    RiderStage s;
    s.setSpeed(20.0f);
    s.t.frame(2);
    s.rider.PlayA(c.stunt);
    EXPECT_TRUE(s.anim.getBool(c.trigger));
    s.t.frame();
    const bool there = s.anim.getNextStateInfo(0).name == c.state || s.anim.getCurrentStateInfo(0).name == c.state;
    EXPECT_TRUE(there) << s.anim.getCurrentStateInfo(0).name;
  }
  RiderStage s;
  s.t.frame();
  s.rider.PlayA("bunnyhop");  // not a stunt's name: nothing fires
  for (const char* trigger : {"bunnyHop", "manual", "backflip360", "rightflip180"}) {
    EXPECT_FALSE(s.anim.getBool(trigger)) << trigger;
  }
}

TEST(RiderLook, LooksAtANearPointOfInterestAndFallsBackWhenItGoes) {
  RiderStage::Options o;
  // With an object tagged "Poi" in the scene the rider keeps the poi01 it was given.
  o.extraObjects = R"(, {"name": "Sign", "tag": "Poi", "position": [3, 1.5, 30]})";
  o.riderExtra = R"(, "poi01": "Sign")";
  RiderStage s(o);
  Transform* sign = s.t.find("Sign")->transform();
  Transform* ahead = s.t.find("rigid_bike/ahead")->transform();
  s.t.frame();
  EXPECT_EQ(s.rider.lookPoint.get(), ahead) << "out of reach: the camera point";
  sign->setPosition(glm::vec3(2, 1.5, 2));
  s.t.frame();
  EXPECT_EQ(s.rider.lookPoint.get(), sign);
  sign->setPosition(glm::vec3(3, 1.5, 30));
  s.t.frame();
  EXPECT_EQ(s.rider.lookPoint.get(), sign) << "once looked at, it stays the look point";
  // The rider is given a new, far point of interest while it still looks at
  // the first one, and the first one goes: the camera point takes over, and
  // the IK pass keeps running.
  GameObject* far = s.t.world().createObject("FarSign");
  far->transform()->setPosition(glm::vec3(0, 1.5, 60));
  s.rider.poi01 = far->transform();
  s.t.world().destroy(sign->gameObject());
  s.t.frame(3);
  EXPECT_EQ(s.rider.lookPoint.get(), ahead);
  EXPECT_EQ(s.t.world().faultCount(), 0u) << s.t.log.joined();
  // With the point of interest gone too, the camera point stays.
  s.t.world().destroy(far);
  s.t.frame(2);
  EXPECT_EQ(s.rider.lookPoint.get(), ahead);
}

TEST(RiderFrame, WithoutTheBodyProxyNothingHappens) {
  RiderStage::Options o;
  o.proxy = false;
  RiderStage s(o);
  s.t.frame();
  s.hub.Horizontal = 1.0f;
  s.hub.Vertical = 1.0f;
  s.bike.crashed = true;
  s.t.frame(10);
  EXPECT_EQ(s.rider.bikerLeanAngle, 0.0f);
  EXPECT_EQ(s.anim.getFloat("lean"), 0.0f);
  EXPECT_EQ(s.anim.getFloat("moveAlong"), 0.0f);
  EXPECT_EQ(s.ragdolls(), 0);
  EXPECT_TRUE(s.riderShown());
}

TEST(RiderSwayTest, TheBodyTipsBackWhenSpeedingUpAndForwardWhenBraking) {
  BikeRig r;
  RiderSway& sway = *r.t.find("Bicycle/fakeCharPhysJoint")->getComponent<RiderSway>();
  r.seconds(0.5);
  r.hub.Vertical = 1.0f;
  float leastPitch = 0.0f;
  for (int i = 0; i < 60; ++i) {
    r.steps(1);
    leastPitch = std::min(leastPitch, sway.pitch);
  }
  EXPECT_LT(leastPitch, -1.0f) << "speeding up tips the body back";
  r.rideUpTo(20.0f);
  r.hub.Vertical = -1.0f;
  float mostPitch = 0.0f;
  for (int i = 0; i < 60; ++i) {
    r.steps(1);
    mostPitch = std::max(mostPitch, sway.pitch);
    ASSERT_LE(std::fabs(sway.pitch), sway.maxPitch);
  }
  EXPECT_GT(mostPitch, 1.0f) << "braking tips it forward";
  // The rider copies the proxy's pitch and yaw and keeps its own roll.
  r.t.frame();
  const glm::vec3 proxy = sway.transform()->localEulerAngles();
  const glm::vec3 rider = r.t.find("Bicycle/rider")->transform()->localEulerAngles();
  EXPECT_NEAR(Euler::wrap180(rider.x - proxy.x), 0.0f, 0.01f);
  EXPECT_NEAR(Euler::wrap180(rider.y - proxy.y), 0.0f, 0.01f);
}

}  // namespace
}  // namespace fw::test
