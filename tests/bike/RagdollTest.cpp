// The rider's ragdoll: a crash hides the rider and puts one ragdoll out in
// the rider's pose and motion, a restart takes it away (also in the frame the
// bicycle still reads crashed), only the rider's own bicycle spawns one, and
// the ragdoll comes to rest on the ground without trembling.
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "bike/RagdollSettle.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "tests/bike/BikeRig.h"
#include "tests/bike/RiderStage.h"

namespace fw::test {
namespace {

// Where every object below `root` sits in `root`'s own frame, by path.
void collect(const Transform* root, const Transform* t, const std::string& path,
             std::map<std::string, glm::vec3>& out) {
  for (Transform* c : t->children()) {
    const std::string p = path + "/" + c->gameObject()->name();
    out[p] = root->inverseTransformPoint(c->position());
    collect(root, c, p, out);
  }
}
std::map<std::string, glm::vec3> pose(const Transform* root) {
  std::map<std::string, glm::vec3> out;
  collect(root, root, "", out);
  return out;
}
// The largest distance between the same objects of two poses (m); 1 when they share none.
float mismatch(const std::map<std::string, glm::vec3>& a, const std::map<std::string, glm::vec3>& b) {
  float worst = 0.0f;
  int shared = 0;
  for (const auto& [path, p] : a) {
    auto it = b.find(path);
    if (it == b.end()) continue;
    ++shared;
    worst = std::max(worst, glm::length(p - it->second));
  }
  return shared > 20 ? worst : 1.0f;
}

TEST(Ragdoll, ACrashSwapsTheRiderForOneRagdollAndARestartBringsItBack) {
  RiderStage s;
  s.setSpeed(18.0f);
  s.t.frame(5);
  ASSERT_EQ(s.ragdolls(), 0);
  // The rider's pose as the crash frame finds it (the rider's update sees
  // last frame's animation); the copy starts in it, where the rider is.
  const auto riderPose = pose(s.rider.transform());
  s.bike.crashed = true;
  s.t.frame();
  ASSERT_EQ(s.ragdolls(), 1);
  EXPECT_FALSE(s.riderShown());
  GameObject* copy = s.rider.ragdollCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "char_ragDoll(Clone)");
  EXPECT_TRUE(copy->compareTag("Ragdoll"));
  EXPECT_LT(mismatch(pose(copy->transform()), riderPose), 0.005f) << "starts in the rider's pose";
  EXPECT_LT(glm::length(copy->transform()->position() - s.rider.transform()->position()), 0.01f);
  // It flies on with the bicycle's motion (the stand-in moves at 5 m/s).
  for (Rigidbody* rb : copy->getComponentsInChildren<Rigidbody>(true)) {
    EXPECT_NEAR(glm::dot(rb->velocity(), glm::vec3(0, 0, 1)), 5.0f, 0.2f) << rb->gameObject()->name();
  }
  s.t.frame(30);
  EXPECT_EQ(s.ragdolls(), 1) << "one per crash";
  // The restart: the rider is back and the copy gone.
  s.bike.crashed = false;
  s.hub.restartBike = true;
  s.t.frame();
  s.hub.restartBike = false;
  s.t.frame();
  EXPECT_EQ(s.ragdolls(), 0);
  EXPECT_TRUE(s.riderShown());
  EXPECT_FALSE(s.rider.ragdollLaunched);
  // A second crash puts out a new copy in the new pose.
  s.hub.Horizontal = 1.0f;  // leaning now
  s.t.frame(10);
  const auto leaning = pose(s.rider.transform());
  EXPECT_GT(mismatch(leaning, riderPose), 0.02f);
  s.bike.crashed = true;
  s.t.frame();
  EXPECT_EQ(s.ragdolls(), 1);
  ASSERT_NE(s.rider.ragdollCopy(), nullptr);
  EXPECT_LT(mismatch(pose(s.rider.ragdollCopy()->transform()), leaning), 0.005f);
}

TEST(Ragdoll, TheRestartFrameDoesNotCountTheCrashThatIsEnding) {
  RiderStage s;
  s.t.frame(3);
  s.bike.crashed = true;
  s.t.frame();
  ASSERT_EQ(s.ragdolls(), 1);
  // The restart is asked for while the bicycle still reads crashed: its
  // physics step, which clears the flag, comes in a later frame.
  s.hub.restartBike = true;
  s.t.frame();
  EXPECT_EQ(s.ragdolls(), 0);
  EXPECT_TRUE(s.riderShown());
  s.hub.restartBike = false;
  s.bike.crashed = false;  // what the bicycle's next step does
  s.t.frame(5);
  EXPECT_EQ(s.ragdolls(), 0);
  EXPECT_TRUE(s.riderShown());
  // A restart that the bicycle never honoured (it is still crashed after a
  // physics step) gets the ragdoll back.
  s.bike.crashed = true;
  s.hub.restartBike = true;
  s.t.frame();
  s.hub.restartBike = false;
  EXPECT_EQ(s.ragdolls(), 0);
  s.t.frame(3);
  EXPECT_EQ(s.ragdolls(), 1);
}

TEST(Ragdoll, OnlyTheRidersOwnBicycleSpawnsOne) {
  struct Case {
    std::string bodyName;
    bool ownBicycle;
    int ragdolls;
  };
  const Case cases[] = {
      {"rigid_bike", false, 1},
      {"rigid_bike(Clone)", false, 1},
      {"parked_bike", false, 0},
      {"parked_bike", true, 1},  // the bicycle the rider sits on, whatever its name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bodyName << (c.ownBicycle ? " (ridden)" : ""));
    RiderStage::Options o;
    // The rider's bikeRideOn points at a second bicycle unless it rides its own.
    if (!c.ownBicycle) {
      o.extraObjects = R"(, {"name": ")" + c.bodyName +
                       R"(", "position": [5, 1.5, 0], "components": [{"type": "Rigidbody", "useGravity": false},
                        {"type": "bicycle_code", "enabled": false}]})";
      o.bikeRideOn = c.bodyName;
      o.bodyName = "ridden";
    } else {
      o.bodyName = c.bodyName;
    }
    RiderStage s(o);
    s.t.frame();
    s.rider.bikeStatusCrashed->crashed = true;
    s.t.frame(2);
    EXPECT_EQ(s.ragdolls(), c.ragdolls);
  }
}

TEST(Ragdoll, ComesToRestOnTheGroundAfterACrashAtSpeed) {
  BikeRig r;
  r.rideUpTo(20.0f, 0.8993f);
  // Tip it over: a crash by roll.
  for (int i = 0; i < 400 && !r.bike.crashed; ++i) {
    r.rb.addRelativeTorque(glm::vec3(0.0f, 0.0f, 3000.0f));
    r.t.frame();
  }
  ASSERT_TRUE(r.bike.crashed);
  r.t.frame();
  std::vector<GameObject*> copies = r.t.world().findAllWithTag("Ragdoll");
  ASSERT_EQ(copies.size(), 1u);
  GameObject* copy = copies[0];
  const glm::vec3 start = copy->transform()->find("root/Hips")->position();
  std::vector<Rigidbody*> bodies = copy->getComponentsInChildren<Rigidbody>(true);
  ASSERT_EQ(bodies.size(), 11u);
  r.seconds(6.0);
  for (Rigidbody* rb : bodies) {
    SCOPED_TRACE(rb->gameObject()->name());
    const glm::vec3 p = rb->transform()->position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(glm::length(p - start), 6.0f) << "nothing flew off";
    EXPECT_GT(p.y, -0.05f) << "above the ground";
    EXPECT_LT(p.y, 0.6f) << "lying on the ground";
    EXPECT_TRUE(rb->isSleeping()) << "at rest";
  }
  EXPECT_TRUE(copy->getComponent<RagdollSettle>()->settled());
  // At rest it stays put.
  std::vector<glm::vec3> before;
  for (Rigidbody* rb : bodies) before.push_back(rb->transform()->position());
  r.seconds(2.0);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_LT(glm::length(bodies[i]->transform()->position() - before[i]), 1e-4f) << bodies[i]->gameObject()->name();
  }
}

}  // namespace
}  // namespace fw::test
