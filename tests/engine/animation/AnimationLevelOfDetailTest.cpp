// Animation level of detail: people far from the main camera pose less often,
// while their state machines and events keep every frame's timing.
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "tests/engine/animation/AnimationTestRig.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

struct StepCounter : Component {
  int steps = 0;
  void Step() { ++steps; }
  static void describe(Reflect<StepCounter>& r) { r.method("Step", &StepCounter::Step); }
};

// An arm turning 360° a second and an event every quarter second.
const char* kTurning = R"({"layers": [{"name": "Base", "states": [{"name": "Turn", "clip": {"length": 1, "loop": true,
  "curves": {"Arm": {"rotation": [[0, 0, 0, 0], [0.5, 0, 180, 0], [1, 0, 360, 0]]}},
  "events": [{"time": 0.0, "function": "Step"}, {"time": 0.25, "function": "Step"},
             {"time": 0.5, "function": "Step"}, {"time": 0.75, "function": "Step"}]}}]}]})";

struct Person {
  StepCounter* counter;
  GameObject* arm;
};

Person person(test::TestWorld& t, const std::string& name, const glm::vec3& at) {
  GameObject* o = t.world().createObject(name);
  o->transform()->setPosition(at);
  GameObject* arm = animtest::child(t.world(), o, "Arm");
  auto* counter = o->addComponent<StepCounter>();
  auto* a = o->addComponent<Animator>();
  a->controller = animtest::controller(kTurning);
  return {counter, arm};
}

TEST(AnimationLevelOfDetailTest, FarPeoplePoseLessOftenButKeepTheirEvents) {
  TypeRegistry::instance().add<StepCounter>("StepCounter");
  test::TestWorld t{1.0 / 60.0};
  GameObject* eye = t.world().createObject("Eye");
  eye->setTag(Camera::kMainCameraTag);
  eye->addComponent<Camera>();
  const struct {
    const char* name;
    float distance;  // m from the camera
    int posesPerFourFrames;
  } cases[] = {{"Near", 10.0f, 4}, {"Far", 60.0f, 2}, {"Distant", 200.0f, 1}};
  std::vector<Person> people;
  for (const auto& c : cases) people.push_back(person(t, c.name, {0, 0, c.distance}));
  t.frame(2);
  for (std::size_t i = 0; i < people.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    int changes = 0;
    float last = animtest::yaw(people[i].arm);
    for (int f = 0; f < 40; ++f) {
      t.frame();
      const float now = animtest::yaw(people[i].arm);
      if (now != last) ++changes;
      last = now;
    }
    EXPECT_EQ(changes, 10 * cases[i].posesPerFourFrames);
  }
  // 2.7 s of quarter-second events, the same count whatever the distance.
  for (std::size_t i = 1; i < people.size(); ++i) EXPECT_EQ(people[i].counter->steps, people[0].counter->steps);
  EXPECT_GE(people[0].counter->steps, 8);
  // Moved next to the camera, a far person poses every frame again, in step with the near one.
  people[2].arm->transform()->parent()->setPosition({0, 0, 10});
  t.frame();
  EXPECT_NEAR(animtest::yaw(people[2].arm), animtest::yaw(people[0].arm), 1e-3f);
}

}  // namespace
}  // namespace fw
