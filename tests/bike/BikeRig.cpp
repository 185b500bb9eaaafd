/*
 * Builds a test world, binds references to the bicycle, hub, body and wheels in it, and moves the
 * game on in whole physics steps. The public constructors delegate to the private one, which
 * throws with the log if the scene is refused and with the part's name if the bicycle, hub or
 * rigid body is not found. Tests then write the hub's fields, step, and read pose and speed back.
 */
#include "tests/bike/BikeRig.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/math/Euler.h"

namespace fw::test {

namespace {

std::string flatScene(const std::string& templateName, const std::string& extra) {
  return R"({"objects": [
    {"name": "gameScenario", "components": [{"type": "controlHub"}]},
    {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [1000, 1, 1000]}]},
    {"name": "Bicycle", "template": ")" +
         templateName + R"(", "position": [0, 0.42, 0]})" + extra + "]}";
}

template <typename T>
T& need(T* p, const char* what) {
  if (p == nullptr) throw std::runtime_error(std::string("bike rig: no ") + what);
  return *p;
}

bicycle_code& findBike(TestWorld& t) { return need(t.world().findObjectOfType<bicycle_code>(), "bicycle"); }

}  // namespace

BikeRig::BikeRig(const std::string& templateName, const std::string& extraObjects)
    : BikeRig(0, flatScene(templateName, extraObjects), "") {}

BikeRig::BikeRig(Track) : BikeRig(0, "", "TestTrack") {}

// The int does nothing but set this signature apart from the public two-string constructor. The
// members rely on declaration order: `t` must exist before `bike` loads the scene into it, and
// `bike` before `rb` and the wheels.
BikeRig::BikeRig(int, const std::string& sceneText, const std::string& sceneName)
    : bike((sceneName.empty() ? t.loadSceneText(sceneText, "BikeRig") : t.loadScene(sceneName))
               ? findBike(t)
               : throw std::runtime_error("bike rig: scene refused: " + t.log.joined())),
      hub(need(t.world().findObjectOfType<controlHub>(), "hub")),
      rb(need(bike.getComponent<Rigidbody>(), "rigid body")),
      front(*bike.coll_frontWheel),
      rear(*bike.coll_rearWheel) {
  t.frame();  // the scene's components start
}

void BikeRig::steps(int count) {
  const std::uint64_t target = t.world().timeState().fixedStepCount + static_cast<std::uint64_t>(count);
  while (t.world().timeState().fixedStepCount < target) t.frame();
}

bool BikeRig::rideUpTo(float kmh, float V, double maxSeconds) {
  hub.Vertical = V;
  return stepUntil([&] { return bike.bikeSpeed >= kmh; }, maxSeconds);
}

float BikeRig::roll() const { return Euler::wrap180(bike.transform()->localEulerAngles().z); }
float BikeRig::pitch() const { return Euler::wrap180(bike.transform()->localEulerAngles().x); }

// `right` is level: facing +z, up × forward gives +x, so an up vector of (0.5, 0.87, 0) reads as
// 30. The result stays within ±90, and the clamp keeps rounding from pushing asin out of its
// domain.
float BikeRig::leanRight() const {
  const Transform& tr = *bike.transform();
  glm::vec3 forward = tr.forward();
  forward.y = 0.0f;
  glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(forward)));
  return glm::degrees(std::asin(std::clamp(glm::dot(tr.up(), right), -1.0f, 1.0f)));
}

float BikeRig::forwardSpeed() const { return glm::dot(rb.velocity(), bike.transform()->forward()); }

}  // namespace fw::test
