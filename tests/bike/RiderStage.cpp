#include "tests/bike/RiderStage.h"

#include <stdexcept>

#include "engine/core/World.h"

namespace fw::test {

namespace {

// Option strings are pasted in unescaped, so a quote or backslash in a name breaks the JSON.
// riderExtra continues the rider component's fields and extraObjects the object list, so each must
// be empty or begin with a comma. An empty bikeRideOn means the rider's own bicycle.
std::string stageScene(const RiderStage::Options& o) {
  const std::string& b = o.bodyName;
  return R"({"objects": [
    {"name": "gameScenario", "components": [{"type": "controlHub"}]},
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": ")" +
         b + R"(", "position": [0, 1.5, 0], "layer": "Bicycle",
     "components": [{"type": "Rigidbody", "mass": 250, "useGravity": false, "drag": 0, "angularDrag": 0,
                     "sleepThreshold": 0}, {"type": "bicycle_code", "enabled": false}],
     "children": [
       {"name": "proxy"},
       {"name": "ahead", "position": [0, 0.8, 7]},
       {"name": "grip_left", "position": [-0.31, 0.03, 0.75], "rotation": [-12, 90, 8]},
       {"name": "grip_right", "position": [0.31, 0.03, 0.75], "rotation": [-12, -90, -8]},
       {"name": "pedal_left", "position": [-0.14, -0.71, 0.08]},
       {"name": "pedal_right", "position": [0.14, -0.71, 0.42]},
       {"name": "rider", "template": "Rider", "components": [{"type": "biker_logic_mecanim",
         "camPoint": ")" +
         b + R"(/ahead", "distanceToPoi": 5, "ragDoll": "template:Ragdoll",
         "IK_leftHandTarget": ")" +
         b + R"(/grip_left", "IK_rightHandTarget": ")" + b + R"(/grip_right",
         "IK_leftLegTarget": ")" +
         b + R"(/pedal_left", "IK_rightLegTarget": ")" + b + R"(/pedal_right",
         "bikeRideOn": ")" +
         (o.bikeRideOn.empty() ? b : o.bikeRideOn) + "\"" +
         (o.proxy ? ", \"fakeCharPhysJoint\": \"" + b + "/proxy\"" : std::string()) + o.riderExtra + R"(}]}
     ]})" +
         o.extraObjects + "]}";
}

// Turns a null pointer into an exception that names the missing part, since the reference members
// cannot be null.
template <typename T>
T& need(T* p, const char* what) {
  if (p == nullptr) throw std::runtime_error(std::string("rider stage: no ") + what);
  return *p;
}

}  // namespace

// The scene is loaded inside hub's initialiser, so hub has to be initialised before the members
// that search the world, and t before hub. Initialisation follows the order of declaration in the
// class, not the order written here.
RiderStage::RiderStage(const Options& options)
    : hub(need(t.loadSceneText(stageScene(options), "RiderStage")
                   ? t.world().findObjectOfType<controlHub>()
                   : throw std::runtime_error("rider stage: scene refused: " + t.log.joined()),
               "hub")),
      bike(need(t.world().findObjectOfType<bicycle_code>(), "bicycle")),
      body(need(bike.getComponent<Rigidbody>(), "body")),
      rider(need(t.world().findObjectOfType<biker_logic_mecanim>(), "rider")),
      anim(need(rider.getComponent<Animator>(), "animator")) {}

// 18 km/h becomes 5 m/s along the body's forward axis.
void RiderStage::setSpeed(float kmh) { body.setVelocity(body.transform()->forward() * (kmh / 3.6f)); }

int RiderStage::ragdolls() {
  int n = 0;
  for (GameObject* o : t.world().findAllWithTag(biker_logic_mecanim::kRagdollTag)) {
    // A copy already marked for destruction can still turn up in the search by tag, so it is left
    // out of the count.
    if (!o->isDestroyPending()) ++n;
  }
  return n;
}

bool RiderStage::riderShown() {
  // The rider counts as shown while its hips object is switched on; if the hips are not found the
  // answer is false.
  Transform* hips = rider.transform()->find("root/Hips");
  return hips && hips->gameObject()->activeSelf();
}

}  // namespace fw::test
