#pragma once
// Handling figures of one bicycle template, ridden headless on flat ground
// (a 1 km box at y −0.5..0) one trial per figure, each from a standstill in a
// world of its own: 50 physics steps of 0.02 s per game second, one step per
// frame. Shared by the handling table test and the benchmark that reports the
// figures.
//
// Inputs are the hub's axes as a rider gives them: V = 0.8993 is the
// keyboard's full forward, V = 1 full power (key 2 or the stick pushed up).
#include <string>

namespace fw::test {

class HandlingTrial {
 public:
  explicit HandlingTrial(std::string templateName) : templateName_(std::move(templateName)) {}

  static constexpr float kKeyboardForward = 0.8993f;
  static constexpr float kFullPower = 1.0f;
  static constexpr float kTrialSpeedKmh = 30.0f;  // km/h: braking, turning and loads start from here

  // Highest speed (km/h) within `seconds` of pedalling with V.
  float topSpeedKmh(float V, double seconds = 40.0) const;
  // Seconds from a standstill to 30 km/h with V (negative when never reached in 30 s).
  float secondsTo30(float V) const;
  // Mean deceleration (m/s², positive slowing) over two seconds of coasting
  // (no pedal, no brake) from 28 km/h, reached with the keyboard's pedalling,
  // after half a second for the drive's release to settle.
  float coastDecelMps2() const;
  // Distance (m) from 30 km/h, reached with `Vbefore`, to a standstill (below
  // 0.5 km/h) under the full front brake; negative if the bicycle crashed or
  // did not stop within 20 s.
  float brakeDistanceM(float Vbefore) const;
  // Turning radius (m) with steering H (0..1) while pedalling with V: the
  // bicycle reaches 30 km/h straight, steers for 1 s to settle, then the
  // radius is speed over yaw rate across the next second. Negative if it
  // crashed.
  float turnRadiusM(float V, float H) const;
  // Share (0..1) of the wheels' load on the front wheel at 30 km/h, pedalling
  // with V, averaged over 10 steps.
  float frontLoadShare(float V) const;

  const std::string& templateName() const { return templateName_; }

 private:
  std::string templateName_;
};

}  // namespace fw::test
