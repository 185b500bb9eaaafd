/*
 * Measures how a bicycle template handles by driving it with hub inputs and reading its motion.
 * Each HandlingTrial method builds its own FlatRide, so no speed, lean or crash carries over from
 * one figure to the next. Where a figure needs a starting speed, a run-up comes first, then a
 * change of the hub's axes or steady pedalling, then sampling between physics steps. A figure that
 * cannot be measured comes back as -1, while a scene that is refused or lacks its parts throws
 * std::runtime_error.
 */
#include "tests/support/HandlingTrial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelHit.h"
#include "tests/support/TestWorld.h"

namespace fw::test {

namespace {

constexpr double kStepSeconds = 0.02;
constexpr float kStoppedKmh = 0.5f;
constexpr float kCoastFromKmh = 28.0f;
constexpr double kCoastSettleSeconds = 0.5;
constexpr double kCoastSeconds = 2.0;
constexpr double kMaxRunUpSeconds = 30.0;
constexpr double kMaxBrakeSeconds = 20.0;
constexpr double kTurnSettleSeconds = 1.0;
constexpr double kTurnMeasureSeconds = 1.0;
constexpr int kLoadSamples = 10;

// One bicycle on flat ground with its hub, stepped one physics step at a time.
class FlatRide {
 public:
  // Frames last 0.005 s, a quarter of kStepSeconds, so step() may run several for one physics
  // step. The template name goes into the JSON as it is, so it must not need escaping.
  explicit FlatRide(const std::string& templateName) : t_(kStepSeconds / 4.0) {
    const std::string scene = R"({"objects": [
      {"name": "gameScenario", "components": [{"type": "controlHub"}]},
      {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [1000, 1, 1000]}]},
      {"name": "Bicycle", "template": ")" +
                              templateName + R"(", "position": [0, 0.42, 0]}]})";
    if (!t_.loadSceneText(scene, "HandlingTrial"))
      throw std::runtime_error("handling: scene refused: " + t_.log.joined());
    bike_ = t_.world().findObjectOfType<bicycle_code>();
    hub_ = t_.world().findObjectOfType<controlHub>();
    if (bike_ == nullptr || hub_ == nullptr) throw std::runtime_error("handling: no bicycle or hub in " + templateName);
    rb_ = bike_->getComponent<Rigidbody>();
    if (rb_ == nullptr) throw std::runtime_error("handling: no rigid body on " + templateName);
    t_.frame();  // the components start
  }

  // Counts physics steps, not frames, which lets callers turn loop counts into time with
  // kStepSeconds.
  void step() {
    const std::uint64_t target = t_.world().timeState().fixedStepCount + 1;
    while (t_.world().timeState().fixedStepCount < target) t_.frame();
  }
  // Steps until `done` or `seconds` pass; false on the time-out.
  bool stepUntil(const std::function<bool()>& done, double seconds) {
    // Adding 0.5 rounds to the nearest whole, so a quotient that lands just under 1000 for 20 s
    // still gives 1000 steps.
    for (int i = 0; i < static_cast<int>(seconds / kStepSeconds + 0.5); ++i) {
      // The test runs before each step and once more after the last, so a predicate with side
      // effects is called one time more than there were steps.
      if (done()) return true;
      step();
    }
    return done();
  }
  // Leaves Vertical at V on return, so the pedalling goes on until the caller changes it.
  bool rideUpTo(float kmh, float V) {
    hub_->Vertical = V;
    return stepUntil([&] { return bike_->bikeSpeed >= kmh; }, kMaxRunUpSeconds);
  }

  float speed() const { return glm::length(rb_->velocity()); }  // m/s
  glm::vec3 position() const { return bike_->transform()->position(); }
  // Heading about the vertical, radians.
  float heading() const {
    // Facing +z is zero and facing +x is about 1.57. The value jumps at ±pi, so differences
    // between headings have to be wrapped.
    glm::vec3 f = bike_->transform()->forward();
    return std::atan2(f.x, f.z);
  }

  bicycle_code& bike() { return *bike_; }
  controlHub& hub() { return *hub_; }

 private:
  // Owns the world that the three pointers below lead into; they are borrowed and must not outlive
  // it.
  TestWorld t_;
  bicycle_code* bike_ = nullptr;
  controlHub* hub_ = nullptr;
  Rigidbody* rb_ = nullptr;
};

// Horizontal distance between two points, m.
float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

float HandlingTrial::topSpeedKmh(float V, double seconds) const {
  FlatRide r(templateName_);
  r.hub().Vertical = V;
  float top = 0.0f;
  for (int i = 0; i < static_cast<int>(seconds / kStepSeconds); ++i) {
    r.step();
    if (r.bike().crashed) return -1.0f;
    top = std::max(top, r.bike().bikeSpeed);
  }
  return top;
}

float HandlingTrial::secondsTo30(float V) const {
  FlatRide r(templateName_);
  int steps = 0;
  r.hub().Vertical = V;
  const bool reached = r.stepUntil(
      [&] {
        ++steps;
        return r.bike().bikeSpeed >= kTrialSpeedKmh;
      },
      kMaxRunUpSeconds);
  // The predicate counts its own calls, one more than the steps: speed reached on call 251 means
  // 250 steps, or 5.0 s.
  return reached ? static_cast<float>((steps - 1) * kStepSeconds) : -1.0f;
}

float HandlingTrial::coastDecelMps2() const {
  FlatRide r(templateName_);
  if (!r.rideUpTo(kCoastFromKmh, kKeyboardForward)) return -1.0f;
  r.hub().Vertical = 0.0f;
  // The drive's slip and the pitch settle first.
  for (int i = 0; i < static_cast<int>(kCoastSettleSeconds / kStepSeconds + 0.5); ++i) r.step();
  const float v0 = r.speed();
  for (int i = 0; i < static_cast<int>(kCoastSeconds / kStepSeconds + 0.5); ++i) r.step();
  if (r.bike().crashed) return -1.0f;
  // Slowing from 7.5 to 6.5 m/s over the 2 s gives 0.5 m/s².
  return static_cast<float>((v0 - r.speed()) / kCoastSeconds);
}

float HandlingTrial::brakeDistanceM(float Vbefore) const {
  FlatRide r(templateName_);
  if (!r.rideUpTo(kTrialSpeedKmh, Vbefore)) return -1.0f;
  r.hub().Vertical = -1.0f;
  float distance = 0.0f;
  glm::vec3 last = r.position();
  const bool stopped = r.stepUntil(
      [&] {
        // Adding up the path piece by piece counts the full length of a curved stop. The first
        // call comes before any step and adds zero.
        distance += flatDistance(r.position(), last);
        last = r.position();
        return r.bike().crashed || r.bike().bikeSpeed < kStoppedKmh;
      },
      kMaxBrakeSeconds);
  // A crash also ends stepUntil with true, so it has to be told apart from a real stop here.
  return stopped && !r.bike().crashed ? distance : -1.0f;
}

float HandlingTrial::turnRadiusM(float V, float H) const {
  FlatRide r(templateName_);
  if (!r.rideUpTo(kTrialSpeedKmh, V)) return -1.0f;
  r.hub().Horizontal = H;
  for (int i = 0; i < static_cast<int>(kTurnSettleSeconds / kStepSeconds + 0.5); ++i) r.step();
  // Yaw summed step by step (wrapped), speed averaged over the same steps.
  float yaw = 0.0f;
  float speedSum = 0.0f;
  const int n = static_cast<int>(kTurnMeasureSeconds / kStepSeconds + 0.5);
  float lastHeading = r.heading();
  for (int i = 0; i < n; ++i) {
    r.step();
    float d = r.heading() - lastHeading;
    // Crossing from 3.13 to -3.13 gives d = -6.26, which the next two lines turn into the true
    // 0.023 rad.
    if (d > glm::pi<float>()) d -= 2.0f * glm::pi<float>();
    if (d < -glm::pi<float>()) d += 2.0f * glm::pi<float>();
    yaw += d;
    lastHeading = r.heading();
    speedSum += r.speed();
  }
  // An almost straight path would divide by nearly zero, so it is reported like a crash.
  if (r.bike().crashed || std::fabs(yaw) < 1e-6f) return -1.0f;
  const float yawRate = std::fabs(yaw) / static_cast<float>(kTurnMeasureSeconds);  // rad/s
  // Mean speed over yaw rate: 8 m/s at 0.5 rad/s is a radius of 16 m.
  return speedSum / static_cast<float>(n) / yawRate;
}

float HandlingTrial::frontLoadShare(float V) const {
  FlatRide r(templateName_);
  if (!r.rideUpTo(kTrialSpeedKmh, V)) return -1.0f;
  float front = 0.0f;
  float rear = 0.0f;
  for (int i = 0; i < kLoadSamples; ++i) {
    r.step();
    WheelHit hit;
    if (r.bike().coll_frontWheel->getGroundHit(hit)) front += hit.force;
    if (r.bike().coll_rearWheel->getGroundHit(hit)) rear += hit.force;
  }
  // Forces are summed before dividing, so 300 in front and 700 at the rear give 0.3. With no load
  // on either wheel there is no share to report.
  return front + rear > 0.0f ? front / (front + rear) : -1.0f;
}

}  // namespace fw::test
