// A recorded ride on flat ground: one fixed input script (pedalling, full
// power, every stunt key, weight shifts, both brakes, reverse, a brake zone's
// drag, a crash, a restart on the wheels and one at the start) and the
// bicycle's position, speed and crash state every 100 physics steps, as the
// bicycle step computed them when this table was recorded. Any change to the
// step's arithmetic (an operand order, a float turned double, a constant's
// value) moves the trajectory far beyond the tolerance within a few hundred
// steps; a change that means to alter the riding must re-record the table
// (a failure prints the new rows).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Euler.h"
#include "tests/bike/BikeRig.h"

namespace fw::test {
namespace {

// What the script does before physics step `step` (0.02 s each).
struct ScriptEvent {
  int step;
  std::function<void(BikeRig&)> act;
};

// One stunt key pressed for one frame.
std::function<void(BikeRig&)> tap(const char* key) {
  return [key](BikeRig& r) {
    ASSERT_TRUE(r.t.input().queueKeyDown(key));
    r.t.frame();
    r.t.input().queueKeyUp(key);
  };
}

std::vector<ScriptEvent> rideScript() {
  return {
      {0, [](BikeRig& r) { r.hub.Vertical = 1.0f; }},
      {150, tap("space")},
      {220, [](BikeRig& r) { r.hub.Vertical = 0.8993f; }},  // the keyboard's full forward
      {250, tap("n")},
      {400, tap("m")},
      {420, tap("space")},
      {500, tap("b")},
      {600, tap("u")},
      {640, tap("/")},
      {650,
       [](BikeRig& r) {
         r.hub.VerticalMassShift = 1.0f;
         r.hub.HorizontalMassShift = -0.5f;
         r.hub.Horizontal = 0.3f;
       }},
      {700,
       [](BikeRig& r) {
         r.hub.Vertical = -1.0f;
         r.hub.rearBrakeOn = true;
       }},
      {760, [](BikeRig& r) { r.hub.VerticalMassShift = 0.0f; }},
      {800,
       [](BikeRig& r) {
         r.hub.Vertical = 0.0f;
         r.hub.rearBrakeOn = false;
         r.hub.HorizontalMassShift = 0.0f;
         r.hub.Horizontal = 0.0f;
       }},
      {850,
       [](BikeRig& r) {
         r.hub.reverse = true;
         r.hub.Vertical = 1.0f;
       }},
      {950,
       [](BikeRig& r) {
         r.hub.reverse = false;
         r.hub.Vertical = 0.0f;
       }},
      {980,
       [](BikeRig& r) {
         r.bike.setDragOverride(2.0f, 9.0f);
         r.hub.Vertical = 1.0f;
       }},
      {1020, [](BikeRig& r) { r.bike.clearDragOverride(); }},
      {1050,
       [](BikeRig& r) {
         // Knocked onto its side (roll 80 degrees): a crash; steering and
         // weight shifts go on while it lies there.
         glm::vec3 e = r.bike.transform()->localEulerAngles();
         r.rb.setRotation(Euler::toQuat(glm::vec3(e.x, e.y, 80.0f)));
         r.hub.Horizontal = 1.0f;
         r.hub.VerticalMassShift = -0.6f;
         r.hub.HorizontalMassShift = 0.4f;
       }},
      {1150,
       [](BikeRig& r) {
         r.hub.restartBike = true;
         r.hub.Horizontal = 0.0f;
         r.hub.VerticalMassShift = 0.0f;
         r.hub.HorizontalMassShift = 0.0f;
       }},
      {1155, [](BikeRig& r) { r.hub.restartBike = false; }},
      {1200,
       [](BikeRig& r) {
         r.hub.restartBike = true;
         r.hub.fullRestartBike = true;
       }},
      {1203,
       [](BikeRig& r) {
         r.hub.restartBike = false;
         r.hub.fullRestartBike = false;
         r.hub.Vertical = 1.0f;
       }},
      {1300,
       [](BikeRig& r) {
         r.hub.Vertical = -0.5f;
         r.hub.Horizontal = -0.7f;
       }},
      {1400,
       [](BikeRig& r) {
         r.hub.Vertical = 0.0f;
         r.hub.Horizontal = 0.0f;
       }},
  };
}

// The bicycle after physics step `step`: world position (m), speed (km/h).
struct Sample {
  int step;
  glm::vec3 position;
  float speed;
  bool crashed;
};

constexpr int kSampleEvery = 100;            // physics steps
constexpr int kSteps = 1500;                 // 30 s of riding
constexpr float kPositionTolerance = 1e-4f;  // m
// Speed is shown in tenths: a position within tolerance may still sit on the
// other side of a rounding boundary.
constexpr float kSpeedTolerance = 0.11f;  // km/h

std::vector<Sample> ride() {
  BikeRig r("Bicycle_MTB");
  const std::vector<ScriptEvent> script = rideScript();
  std::vector<Sample> samples;
  std::size_t next = 0;
  for (int step = 0; step < kSteps; ++step) {
    while (next < script.size() && script[next].step == step) script[next++].act(r);
    r.steps(1);
    if (step % kSampleEvery == kSampleEvery - 1)
      samples.push_back({step, r.position(), r.bike.bikeSpeed, r.bike.crashed});
  }
  return samples;
}

// The hard-tail mountain bicycle (Bicycle_MTB) standing at the origin, facing +z.
const std::vector<Sample> kRecorded = {
    {99, {0.001941f, 0.405354f, 3.495629f}, 12.1f, false},    {199, {-0.000102f, 0.404247f, 12.527167f}, 19.4f, false},
    {299, {-0.014412f, 1.543718f, 25.253590f}, 24.6f, false}, {399, {-0.025752f, 0.389958f, 37.610363f}, 25.2f, false},
    {499, {-0.225143f, 0.389897f, 41.650482f}, 19.6f, false}, {599, {-2.154445f, 0.389357f, 30.311693f}, 22.7f, false},
    {699, {-4.913261f, 0.389540f, 19.012058f}, 22.6f, false}, {799, {-7.327853f, 0.389599f, 16.522514f}, 0.0f, false},
    {899, {-7.184774f, 0.389995f, 16.651646f}, 1.2f, false},  {999, {-6.738453f, 0.404558f, 17.024708f}, 1.1f, false},
    {1099, {-7.857353f, 0.149993f, 16.033564f}, 0.0f, true},  {1199, {-8.014926f, 0.405565f, 15.899693f}, 3.2f, false},
    {1299, {0.001504f, 0.406514f, -8.164948f}, 11.1f, false}, {1399, {-0.442246f, 0.389926f, -5.921853f}, 0.2f, false},
    {1499, {-0.454927f, 0.389990f, -5.888743f}, 0.0f, false},
};

TEST(BikeTrajectory, TheScriptedRideFollowsItsRecordedTrack) {
  const std::vector<Sample> samples = ride();
  const std::vector<Sample>& recorded = kRecorded;
  EXPECT_EQ(samples.size(), recorded.size());
  bool same = samples.size() == recorded.size();
  for (std::size_t i = 0; i < std::min(samples.size(), recorded.size()); ++i) {
    const Sample& got = samples[i];
    const Sample& want = recorded[i];
    SCOPED_TRACE(testing::Message() << "after step " << got.step);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(got.position[axis], want.position[axis], kPositionTolerance) << "axis " << axis;
      same = same && std::fabs(got.position[axis] - want.position[axis]) <= kPositionTolerance;
    }
    EXPECT_NEAR(got.speed, want.speed, kSpeedTolerance);
    EXPECT_EQ(got.crashed, want.crashed);
    same = same && std::fabs(got.speed - want.speed) <= kSpeedTolerance && got.crashed == want.crashed;
  }
  if (!same) {
    std::string rows;
    for (const Sample& s : samples) {
      char line[160];
      std::snprintf(line, sizeof line, "    {%d, {%.6ff, %.6ff, %.6ff}, %.1ff, %s},\n", s.step,
                    static_cast<double>(s.position.x), static_cast<double>(s.position.y),
                    static_cast<double>(s.position.z), static_cast<double>(s.speed), s.crashed ? "true" : "false");
      rows += line;
    }
    ADD_FAILURE() << "the ride now goes:\n" << rows;
  }
}

}  // namespace
}  // namespace fw::test
