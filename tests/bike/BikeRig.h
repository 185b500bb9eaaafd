#pragma once
// A headless bicycle for tests: a flat ground (or the test track), the input
// hub on "gameScenario" and a bicycle from a template, stepped one physics
// step at a time. Tests drive the hub's fields directly, as a reader's merge
// would, and read what a rider would see: speed, pose, crash state.
#include <string>

#include <glm/glm.hpp>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/TestWorld.h"

namespace fw::test {

class BikeRig {
 public:
  // Flat ground with the bicycle `templateName` standing at (0, 0.42, 0),
  // facing +z; `extraObjects` are more scene objects (JSON, comma first).
  explicit BikeRig(const std::string& templateName = "Bicycle_MTB", const std::string& extraObjects = "");
  // The test track scene (content/scenes/TestTrack.json).
  struct Track {};
  explicit BikeRig(Track);

  // Exactly `count` physics steps of 0.02 s (frames never hold two).
  void steps(int count);
  void seconds(double gameSeconds) { steps(static_cast<int>(gameSeconds / 0.02 + 0.5)); }
  // Steps until `done` holds or `maxSeconds` pass; false on the time-out.
  template <typename F>
  bool stepUntil(F done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / 0.02); ++i) {
      if (done()) return true;
      steps(1);
    }
    return done();
  }

  // Rides with V until the speed reaches `kmh` (false if it never does).
  bool rideUpTo(float kmh, float V = 1.0f, double maxSeconds = 30.0);

  // The bicycle's local roll (z) and pitch (x, nose down positive) as
  // −180..180 degrees.
  float roll() const;
  float pitch() const;
  // How far the bicycle leans to its right (negative: left), degrees from upright.
  float leanRight() const;
  glm::vec3 position() const { return bike.transform()->position(); }
  float forwardSpeed() const;  // m/s along the bicycle's forward, signed

  TestWorld t{0.005};
  bicycle_code& bike;
  controlHub& hub;
  Rigidbody& rb;
  WheelCollider& front;
  WheelCollider& rear;

 private:
  BikeRig(int, const std::string& sceneText, const std::string& sceneName);
};

}  // namespace fw::test
