// Animation events: each crossing fires once (also across a long frame),
// looping clips fire every loop, the operation is called by name on every
// component of the animator's object, faults are reported and survived.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "tests/engine/animation/AnimationTestRig.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

struct EventReceiver : Component {
  int steps = 0;
  std::vector<int> hits;
  std::vector<std::string> words;
  void Step() { ++steps; }
  void Hit(int strength) { hits.push_back(strength); }
  void Say(const std::string& word) { words.push_back(word); }
  void Boom() { throw ConfigurationError("boom"); }
  static void describe(Reflect<EventReceiver>& r) {
    r.method("Step", &EventReceiver::Step);
    r.method("Hit", &EventReceiver::Hit);
    r.method("Say", &EventReceiver::Say);
    r.method("Boom", &EventReceiver::Boom);
  }
};

struct OtherReceiver : Component {
  int steps = 0;
  void Step() { ++steps; }
  static void describe(Reflect<OtherReceiver>& r) { r.method("Step", &OtherReceiver::Step); }
};

class AnimationEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::instance().add<EventReceiver>("EventReceiver");
    TypeRegistry::instance().add<OtherReceiver>("OtherReceiver");
    rig = t.world().createObject("Thrower");
    receiver = rig->addComponent<EventReceiver>();
  }
  Animator* make(const std::string& json) {
    animator = rig->addComponent<Animator>();
    animator->controller = animtest::controller(json);
    return animator;
  }
  // One state playing a clip of `length` seconds with `events`.
  static std::string single(double length, bool loop, const std::string& events) {
    return str(R"({"layers": [{"name": "Base", "states": [{"name": "S", "clip": {"length": )", length, R"(, "loop": )",
               loop ? "true" : "false", R"(, "events": )", events, "}}]}]}");
  }

  test::TestWorld t{0.125};
  GameObject* rig = nullptr;
  EventReceiver* receiver = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimationEventTest, EachCrossingFiresOnceWhateverTheFrameLength) {
  const struct {
    double frame;  // seconds
    int frames;
    int expected;
  } cases[] = {
      {0.125, 16, 1},  // small steps over a clip that does not loop: once, then holding fires nothing
      {0.3, 1, 1},     // one long frame jumping over the event at 0.25 s
      {0.3, 6, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " x" << c.frames);
    test::TestWorld w{c.frame};
    GameObject* o = w.world().createObject("O");
    auto* r = o->addComponent<EventReceiver>();
    auto* a = o->addComponent<Animator>();
    a->controller = animtest::controller(single(1.0, false, R"([{"time": 0.25, "function": "Step"}])"));
    w.frame(c.frames);
    EXPECT_EQ(r->steps, c.expected);
  }
}

TEST_F(AnimationEventTest, LoopingClipFiresEveryLoopEvenSeveralInOneFrame) {
  // A 0.1 s loop with its event at 0.04 s: frames of 0.125 s cross it once or twice.
  make(single(0.1, true, R"([{"time": 0.04, "function": "Step"}])"));
  int expected = 0;
  for (int f = 1; f <= 8; ++f) {
    t.frame();
    // Crossings of normalized 0.4 + k within [0, 1.25 f].
    expected = static_cast<int>(std::floor(1.25 * f - 0.4)) + 1;
    EXPECT_EQ(receiver->steps, expected) << "frame " << f;
  }
  EXPECT_EQ(expected, 10);
}

TEST_F(AnimationEventTest, EventAtTheStartFiresWhenTheStateBeginsAndPlaysAgainOnRestart) {
  make(R"({"layers": [{"name": "Base", "states": [
      {"name": "Idle", "clip": {"length": 1, "loop": true}},
      {"name": "Throw", "clip": {"length": 1, "events": [{"time": 0, "function": "Hit", "arg": 3},
                                                        {"time": 1, "function": "Hit", "arg": 9}]}}]}]})");
  t.frame(3);
  EXPECT_TRUE(receiver->hits.empty());
  animator->play("Throw");
  t.frame();
  EXPECT_EQ(receiver->hits, (std::vector<int>{3}));
  t.frame(10);
  EXPECT_EQ(receiver->hits, (std::vector<int>{3, 9}));  // the end, once
  animator->play("Throw");
  t.frame();
  EXPECT_EQ(receiver->hits, (std::vector<int>{3, 9, 3}));
}

TEST_F(AnimationEventTest, ReleaseEventFiresDuringTheCrossFadeIntoTheThrow) {
  make(R"({"layers": [{"name": "Base", "states": [
      {"name": "Taunt", "clip": {"length": 1, "loop": true}},
      {"name": "Throw", "clip": {"length": 1, "events": [{"time": 0.25, "function": "Step"}]}}]}]})");
  t.frame();
  animator->crossFade("Throw", 0.5f);
  t.frame(3);  // 0.375 s into the Throw, still fading
  EXPECT_TRUE(animator->isInTransition(0));
  EXPECT_EQ(receiver->steps, 1);
}

TEST_F(AnimationEventTest, EveryComponentWithTheOperationIsCalledAndFaultsAreSurvived) {
  auto* other = rig->addComponent<OtherReceiver>();
  make(single(1.0, true, R"([{"time": 0.1, "function": "Boom"}, {"time": 0.2, "function": "Step"},
                             {"time": 0.3, "function": "Say", "arg": "ha"}, {"time": 0.4, "function": "Hit"},
                             {"time": 0.5, "function": "Say", "arg": 5}, {"time": 0.6, "function": "Nobody"}])"));
  t.frame(6);  // 0.75 s: every event once
  EXPECT_EQ(receiver->steps, 1);
  EXPECT_EQ(other->steps, 1);
  EXPECT_EQ(receiver->words, (std::vector<std::string>{"ha"}));
  EXPECT_EQ(receiver->hits, (std::vector<int>{0}));  // an int operation without an argument gets 0
  EXPECT_EQ(t.world().faultCount(), 1u);
  EXPECT_TRUE(t.log.contains("animation event \"Boom\": boom", "GAME"));
  EXPECT_TRUE(t.log.contains("Say takes string", "ANIM"));
  EXPECT_TRUE(t.log.contains("animation event \"Nobody\" has no receiver", "ANIM"));
  // A disabled component keeps its calls to itself; the frame loop goes on.
  other->setEnabled(false);
  t.frame(8);
  EXPECT_EQ(receiver->steps, 2);
  EXPECT_EQ(other->steps, 1);
  EXPECT_EQ(t.log.count("has no receiver", "ANIM"), 1);
}

TEST_F(AnimationEventTest, NothingFiresAtTimeScaleZero) {
  make(single(0.5, true, R"([{"time": 0.1, "function": "Step"}])"));
  Time::setTimeScale(0.0f);
  t.frame(10);
  EXPECT_EQ(receiver->steps, 0);
  Time::setTimeScale(1.0f);
  t.frame();
  EXPECT_EQ(receiver->steps, 1);
}

}  // namespace
}  // namespace fw
