// The lifecycle and the nine-step frame order, as game code relies on them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reflect/Reflect.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Traces lifecycle callbacks as "label.callback" entries in one shared list and compares it with
// the expected order after chosen frames. The list outlives the world of a test, so the fixture
// empties it first, and several tests empty it again to look at a single frame. Scenes load from
// JSON text that names components by their registered names, so registration has to come before
// the load. Later tests use small local components to look at faults, empty references and what
// stops when an object is deactivated.
std::vector<std::string> gTrace;

struct Recorder : Component {
  std::string label = "R";
  void awake() override { gTrace.push_back(label + ".awake"); }
  void onEnable() override { gTrace.push_back(label + ".onEnable"); }
  void start() override { gTrace.push_back(label + ".start"); }
  void fixedUpdate() override { gTrace.push_back(label + ".fixedUpdate"); }
  void update() override {
    gTrace.push_back(label + ".update");
    // The flag is cleared before anything is scheduled, so a single update does this and the trace
    // of the second frame shows just the resumed half of the routine.
    if (scheduleOnFirstUpdate) {
      scheduleOnFirstUpdate = false;
      invoke("Called", 0.0f);
      // The routine body runs at once up to its first co_await, so routineStart is traced from
      // inside update. The call scheduled one line earlier is already due but still comes after
      // it.
      startRoutine(Tick());
    }
  }
  void lateUpdate() override { gTrace.push_back(label + ".lateUpdate"); }
  void onGUI() override { gTrace.push_back(label + ".onGUI"); }
  void onDisable() override { gTrace.push_back(label + ".onDisable"); }
  void onDestroy() override { gTrace.push_back(label + ".onDestroy"); }
  void Called() { gTrace.push_back(label + ".invoke"); }
  Routine Tick() {
    gTrace.push_back(label + ".routineStart");
    co_await nextFrame();
    gTrace.push_back(label + ".routineResume");
  }
  bool scheduleOnFirstUpdate = false;
  static void describe(Reflect<Recorder>& r) {
    r.field("label", &Recorder::label);
    // invoke() finds its target by this string. An unbound name would be logged as an error and
    // the call would not happen.
    r.method("Called", &Recorder::Called);
  }
};

class FrameOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test; adding the same class under the same name again keeps the first
    // record.
    TypeRegistry::instance().add<Recorder>("Recorder");
    gTrace.clear();
  }
};

TEST_F(FrameOrderTest, SceneActivationWakesThenStartsBeforeFirstUpdate) {
  // The argument is the frame length in seconds. At 0.02 a frame is exactly one fixed step long,
  // so a started component gets one fixedUpdate per frame.
  test::TestWorld t(0.02);
  // B is inactive, so it must leave nothing in the trace, not even awake.
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[
      {"name":"A","components":[{"type":"Recorder","label":"A"}]},
      {"name":"B","active":false,"components":[{"type":"Recorder","label":"B"}]}]})"));
  // Activation happened at the end of the load frame: awake and onEnable only.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"A.awake", "A.onEnable"}));
  gTrace.clear();
  t.frame();
  // fixedUpdate waits for start; start runs before the first update.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"A.start", "A.update", "A.lateUpdate", "A.onGUI"}));
  gTrace.clear();
  // onDisable runs inside setActive itself: no frame passes before the trace is checked.
  t.find("A")->setActive(false);
  t.world().findObject("A");
  EXPECT_EQ(gTrace, (std::vector<std::string>{"A.onDisable"}));
}

TEST_F(FrameOrderTest, OneFrameRunsItsStepsInOrder) {
  test::TestWorld t(0.02);
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"A","components":[{"type":"Recorder","label":"A"}]}]})"));
  // There is still time to set the flag after the load, which gets no further than awake and
  // onEnable.
  t.find("A")->getComponent<Recorder>()->scheduleOnFirstUpdate = true;
  gTrace.clear();
  t.frame();  // start; the first update schedules a call (due now) and starts a routine
  EXPECT_EQ(gTrace,
            (std::vector<std::string>{"A.start", "A.update", "A.routineStart", "A.invoke", "A.lateUpdate", "A.onGUI"}));
  gTrace.clear();
  // The component has started by now, so the fixed step reaches it, ahead of update. The routine
  // that waited for the next frame resumes between update and lateUpdate.
  t.frame();
  EXPECT_EQ(gTrace,
            (std::vector<std::string>{"A.fixedUpdate", "A.update", "A.routineResume", "A.lateUpdate", "A.onGUI"}));
}

TEST_F(FrameOrderTest, DestroyRunsAtEndOfFrameAndEmptiesHandles) {
  test::TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"A","components":[{"type":"Recorder","label":"A"}]}]})"));
  GameObject* a = t.find("A");
  // The raw pointer must not be used once the frame has ended, while a Ref can still be asked
  // whether its target lives.
  Ref<GameObject> handle(a);
  Ref<Recorder> rec(a->getComponent<Recorder>());
  t.world().destroy(a);
  EXPECT_TRUE(handle.alive()) << "destroy waits for the end of the frame";
  gTrace.clear();
  t.frame();
  EXPECT_FALSE(handle.alive());
  EXPECT_FALSE(rec.alive());
  // Only the last entry is compared, so whatever the object traces earlier in its final frame does
  // not matter.
  EXPECT_EQ(gTrace.back(), "A.onDestroy");
  // Use of a Ref whose target is gone throws rather than reading freed memory.
  EXPECT_THROW(rec->label, MissingReference);
}

TEST_F(FrameOrderTest, DelayedDestroyWaitsForGameTime) {
  test::TestWorld t(0.1);
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"A"}]})"));
  Ref<GameObject> a(t.find("A"));
  t.world().destroy(a.get(), 0.5f);
  // Four frames of 0.1 s make 0.4 s, short of the 0.5 s delay; two more make 0.6 s, past it. The
  // fifth frame falls on the boundary and is not checked.
  t.frame(4);
  EXPECT_TRUE(a.alive());
  t.frame(2);
  EXPECT_FALSE(a.alive());
}

TEST_F(FrameOrderTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void update() override {
      // Without this guard one more recorder would be added in each frame.
      if (done) return;
      done = true;
      auto* r = gameObject()->addComponent<Recorder>();
      // awake and onEnable have already run inside addComponent, so they are traced under the
      // default label "R". The new label first shows in start and update.
      r->label = "New";
    }
  };
  test::TestWorld t;
  GameObject* go = t.world().createObject("S");
  go->addComponent<Spawner>();
  t.frame();  // Spawner starts and adds the recorder (awake, onEnable at once)
  EXPECT_EQ(gTrace, (std::vector<std::string>{"R.awake", "R.onEnable"}));
  gTrace.clear();
  t.frame();
  // Keeps the two index reads below in range; what follows them in the trace is left open.
  ASSERT_GE(gTrace.size(), 2u);
  EXPECT_EQ(gTrace[0], "New.start");
  EXPECT_EQ(gTrace[1], "New.update");
}

TEST_F(FrameOrderTest, ThrowingComponentIsLoggedOnceWhileOthersRunOn) {
  struct Thrower : Component {
    int calls = 0;
    void update() override {
      ++calls;
      // The frame catches this and goes on. The component is not switched off for it: update is
      // called again in the next frame.
      throw ConfigurationError("broken on purpose");
    }
  };
  struct Counter : Component {
    int calls = 0;
    void update() override { ++calls; }
  };
  test::TestWorld t;
  GameObject* a = t.world().createObject("Bad");
  auto* thrower = a->addComponent<Thrower>();
  auto* counter = t.world().createObject("Good")->addComponent<Counter>();
  t.frame(10);
  EXPECT_EQ(thrower->calls, 10);
  EXPECT_EQ(counter->calls, 10);
  // Ten identical faults leave one line, so a component that fails in each frame does not flood
  // the log.
  EXPECT_EQ(t.log.count("broken on purpose", "GAME"), 1);
  EXPECT_TRUE(t.log.contains("Bad ("));
  EXPECT_TRUE(t.log.contains("update"));
}

TEST_F(FrameOrderTest, EmptyReferenceNamesItsField) {
  struct Reader : Component {
    // The scene entry leaves this field out, so the Ref stays empty and its use in update faults.
    Ref<GameObject> partner;
    void update() override { partner->setActive(false); }
    static void describe(Reflect<Reader>& r) { r.field("partner", &Reader::partner); }
  };
  TypeRegistry::instance().add<Reader>("Reader");
  test::TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[{"name":"R","components":[{"type":"Reader"}]}]})"));
  t.frame(3);
  // Three frames fault in the same way, yet the line appears once.
  EXPECT_EQ(t.log.count("field \"partner\"", "GAME"), 1) << t.log.joined();
  EXPECT_TRUE(t.log.contains("R (Reader) update"));
}

TEST_F(FrameOrderTest, DeactivationStopsRoutinesAndScheduledCalls) {
  struct Busy : Component {
    int ticks = 0;
    int calls = 0;
    void start() override {
      startRoutine(Loop());
      // With frames of 0.05 s, a period of 0.1 s comes due about every second frame, so ten frames
      // give clearly more than two calls while the loop ticks about once a frame.
      invokeRepeating("Call", 0.0f, 0.1f);
    }
    Routine Loop() {
      // The loop has no exit of its own: co_await hands control back once per turn, and the
      // routine ends only when it is stopped from outside.
      for (;;) {
        ++ticks;
        co_await nextFrame();
      }
    }
    void Call() { ++calls; }
    static void describe(Reflect<Busy>& r) { r.method("Call", &Busy::Call); }
  };
  TypeRegistry::instance().add<Busy>("Busy");
  test::TestWorld t(0.05);
  GameObject* go = t.world().createObject("B");
  auto* b = go->addComponent<Busy>();
  t.frame(10);
  int ticks = b->ticks, calls = b->calls;
  EXPECT_GT(ticks, 5);
  EXPECT_GT(calls, 2);
  go->setActive(false);
  t.frame(10);
  EXPECT_EQ(b->ticks, ticks);
  EXPECT_EQ(b->calls, calls);
  // The routine is removed from the world rather than paused, so a count of zero is expected here
  // and not just unchanged ticks.
  EXPECT_EQ(t.world().routines().count(), 0u);
}

TEST_F(FrameOrderTest, FindByNamePathTagAndType) {
  test::TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects":[
      {"name":"Canvas","children":[{"name":"Fail","tag":"LevelFail","children":[{"name":"Retry",
        "components":[{"type":"Recorder"}]}]}]},
      {"name":"Hidden","active":false,"tag":"LevelFail"}]})"));
  ASSERT_NE(t.find("Retry"), nullptr);
  // A bare name matches at any depth, while a path is followed from the root through the names of
  // its parents.
  EXPECT_EQ(t.find("Canvas/Fail/Retry"), t.find("Retry"));
  // Hidden carries the same tag but is inactive, so Fail is the one match.
  EXPECT_EQ(GameObject::findWithTag("LevelFail")->name(), "Fail");
  EXPECT_EQ(GameObject::findGameObjectsWithTag("LevelFail").size(), 1u) << "inactive objects are not found";
  EXPECT_EQ(t.find("Hidden"), nullptr);
  EXPECT_EQ(t.world().findObjectOfType<Recorder>()->gameObject()->name(), "Retry");
  EXPECT_EQ(t.find("Retry")->path(), "Canvas/Fail/Retry");
}

}  // namespace
}  // namespace fw
