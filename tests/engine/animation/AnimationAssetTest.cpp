// Clips and controllers from JSON: sampling with interpolation and loop
// wrap, refusal of bad files with their position, the shared cache and the
// scene field.
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/animation/AnimationAssetError.h"
#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationLoader.h"
#include "engine/animation/Animator.h"
#include "engine/math/Euler.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/animation/AnimationTestRig.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Yaw in degrees, wrapped around zero, so a rotation of 350 reads as -10 and a result close to 0
// compares cleanly from either side.
float yawOf(const BonePose& p) { return Euler::wrap180(Euler::fromQuat(p.rotation).y); }

// The label passed here stands in for a file name; the refusal test below looks for it in each
// error message.
std::shared_ptr<AnimationClip> clip(const std::string& json) {
  return AnimationLoader::clipFromText(json, "test.clip.json");
}

TEST(AnimationClipTest, SamplesBetweenKeysAndHoldsTheEnds) {
  // A rotation key is time, then x, y, z in degrees; a position key is time, then x, y, z. The
  // last keys sit at 1 s in a 2 s clip, so there is a stretch after the last key that still lies
  // within the length. At 0.25 s the bone is a quarter of the way: yaw 22.5 and x 0.5.
  auto c = clip(R"({"length": 2, "curves": {"Arm": {
      "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]],
      "position": [[0, 0, 0, 0], [1, 2, 0, 0]]}}})");
  const struct {
    double time;
    float yaw;
    float x;
  } cases[] = {{0.0, 0.0f, 0.0f},  {0.25, 22.5f, 0.5f}, {0.5, 45.0f, 1.0f},
               {1.0, 90.0f, 2.0f}, {1.5, 90.0f, 2.0f},  // after the last key of a clip that does not loop
               {9.0, 90.0f, 2.0f},                      // past the end: clamped
               {-1.0, 0.0f, 0.0f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.time);
    BonePose p = c->sample("Arm", k.time);
    // Compared for equality rather than tested bit by bit, so a channel reported without a curve
    // behind it fails as well as a missing one.
    EXPECT_EQ(p.channels, BonePose::kRotation | BonePose::kPosition);
    EXPECT_NEAR(yawOf(p), k.yaw, 1e-3);
    EXPECT_NEAR(p.position.x, k.x, 1e-5);
  }
  // A bone without a curve yields a pose with no channels set, which tells the caller there is
  // nothing to apply.
  EXPECT_EQ(c->sample("Leg", 0.5).channels, 0);
}

TEST(AnimationClipTest, LoopingClipWrapsAcrossTheLoopPoint) {
  // Keys at 0 s (yaw 0) and 1 s (yaw 90) in a 2 s loop: from 1 s to 2 s the
  // bone swings back toward the first key.
  auto c = clip(R"({"length": 2, "loop": true, "curves": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]}}})");
  // Times are reduced by whole lengths first, negative ones included: 7.75 becomes 1.75, three
  // quarters of the way back from 90 to 0, hence 22.5; -0.5 becomes 1.5, halfway back, hence 45.
  // The end at 2.0 is the start again.
  const struct {
    double time;
    float yaw;
  } cases[] = {{0.5, 45.0f}, {1.5, 45.0f}, {2.0, 0.0f}, {2.5, 45.0f}, {7.75, 22.5f}, {-0.5, 45.0f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.time);
    EXPECT_NEAR(yawOf(c->sample("Arm", k.time)), k.yaw, 1e-3);
  }
}

TEST(AnimationClipTest, RotationsTakeTheShorterWayAndQuaternionsAreNormalized) {
  // Quaternion keys are time, x, y, z, w. The first key of B has length 2 and is the identity once
  // normalized; left as it is, it would outweigh the 90 degree key and pull the halfway yaw away
  // from 45.
  auto c = clip(R"({"length": 1, "curves": {
      "A": {"rotation": [[0, 0, 10, 0], [1, 0, 350, 0]]},
      "B": {"quaternion": [[0, 0, 0, 0, 2], [1, 0, 0.7071068, 0, 0.7071068]]}}})");
  EXPECT_NEAR(yawOf(c->sample("A", 0.5)), 0.0f, 1e-3);  // through 0, not through 180
  EXPECT_NEAR(yawOf(c->sample("B", 0.5)), 45.0f, 1e-3);
  EXPECT_NEAR(glm::length(c->sample("B", 0.0).rotation), 1.0f, 1e-6);
}

TEST(AnimationLoaderTest, BadClipsAreRefusedWithTheirPosition) {
  // Each case gives the part of the message to find. Positions are JSON pointers, so the slash
  // inside the bone name Body/Arm appears as ~1 and is not taken for a path step. The last case is
  // cut off before it parses, so it can only be placed by file and line.
  const struct {
    const char* json;
    const char* where;
  } cases[] = {
      {R"({"length": 0})", "at /length: expected a clip length in seconds above 0"},
      {R"({"lenght": 1})", "at /lenght: expected one of the keys"},
      {R"({"length": 1, "curves": {"Body/Arm": {"rotation": [[0, 0, 0, 0], [2, 0, 0, 0]]}}})",
       "at /curves/Body~1Arm/rotation/1/0: expected a key time within the clip"},
      {R"({"length": 1, "curves": {"Arm": {"rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}}})",
       "at /curves/Arm/rotation/1/0: expected key times in order"},
      {R"({"length": 1, "curves": {"Arm": {"rotation": [[0, 0, 0]]}}})", "at /curves/Arm/rotation/0: expected a key"},
      {R"({"length": 1, "curves": {"Arm": {"rotation": [[0, 0, 0, 0]], "quaternion": [[0, 0, 0, 0, 1]]}}})",
       "at /curves/Arm/quaternion: expected either"},
      {R"({"length": 1, "curves": {"Arm": {"quaternion": [[0, 0, 0, 0, 0]]}}})",
       "at /curves/Arm/quaternion/0: expected a quaternion of non-zero length"},
      {R"({"length": 1, "curves": {"Arm": {}}})", "at /curves/Arm: expected at least one key"},
      {R"({"length": 1, "events": [{"time": 0.5}]})", "at /events/0: expected an operation name"},
      {R"({"length": 1, "events": [{"time": 3, "function": "F"}]})", "at /events/0/time: expected an event time"},
      {R"({"length": 1, "events": [{"time": 0, "function": "F", "arg": [1]}]})", "at /events/0/arg"},
      {R"({"length": 1,)", "test.clip.json:1:"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.json);
    try {
      // The returned clip is dropped, since only the exception matters. Reaching the next line
      // means the bad text got through; that failure is not fatal, so the remaining cases still
      // run.
      clip(k.json);
      ADD_FAILURE() << "accepted";
    } catch (const AnimationAssetError& e) {
      EXPECT_NE(std::string(e.what()).find("test.clip.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(k.where), std::string::npos) << e.what();
    }
  }
}

TEST(AnimationLoaderTest, BadControllersAreRefusedWithTheirPosition) {
  // One valid layer, with one piece replaced per case.
  auto layer = [](const std::string& states, const std::string& transitions) {
    // Both arguments are pasted in as raw JSON and must be complete arrays. The two parameters
    // differ in type so that a case can name one that exists but has the wrong type: f where a
    // trigger is needed, go where a float is needed.
    return R"({"parameters": [{"name": "f", "type": "float"}, {"name": "go", "type": "trigger"}],
               "layers": [{"name": "Base", "states": )" +
           states + R"(, "transitions": )" + transitions + "}]}";
  };
  // The clips are written inline, so the transition cases depend on no file and fail only for the
  // piece under test.
  const std::string kStates = R"([{"name": "A", "clip": {"length": 1}}, {"name": "B", "clip": {"length": 1}}])";
  const struct {
    // Held as a string, not a pointer as in the clip table, because the layer helper returns a
    // temporary that would be gone before the loop reads it.
    std::string json;
    const char* where;
  } cases[] = {
      {layer(kStates, R"([{"from": "A", "to": "B"}])"),
       "at /layers/0/transitions/0: expected a transition with conditions"},
      {layer(kStates, R"([{"from": "A", "to": "C", "exitTime": 1}])"),
       "at /layers/0/transitions/0/to: expected a state"},
      {layer(kStates, R"([{"from": "A", "to": "B", "conditions": [{"parameter": "nope", "mode": "if"}]}])"),
       "at /layers/0/transitions/0/conditions/0/parameter: expected a parameter of this controller"},
      {layer(kStates, R"([{"from": "A", "to": "B", "conditions": [{"parameter": "f", "mode": "trigger"}]}])"),
       "at /layers/0/transitions/0/conditions/0/parameter: expected a trigger parameter"},
      {layer(kStates, R"([{"from": "A", "to": "B", "conditions": [{"parameter": "f", "mode": "greater"}]}])"),
       "at /layers/0/transitions/0/conditions/0: expected a threshold"},
      {layer(kStates, R"([{"from": "A", "to": "B", "duration": -1, "exitTime": 1}])"),
       "at /layers/0/transitions/0/duration"},
      {layer(R"([{"name": "A", "clip": "animation/examples/none.clip.json"}])", "[]"),
       "at /layers/0/states/0/clip: expected a clip that loads"},
      {layer(R"([{"name": "A", "clip": "../secret.clip.json"}])", "[]"), "at /layers/0/states/0/clip"},
      {layer(R"([{"name": "A", "clip": {"length": 1}}, {"name": "A", "clip": {"length": 1}}])", "[]"),
       "at /layers/0/states/1/name: expected a state name not used before"},
      {layer(R"([{"name": "A", "blendTree": {"type": "1d", "parameter": "go", "children": []}}])", "[]"),
       "at /layers/0/states/0/blendTree/parameter: expected a float parameter"},
      {layer(R"([{"name": "A", "blendTree": {"type": "2d", "parameter": "f", "children": []}}])", "[]"),
       "at /layers/0/states/0/blendTree/type"},
      {layer(R"([{"name": "A", "clip": {"length": 1, "curves": {"X": {"rotation": [[2, 0, 0, 0]]}}}}])", "[]"),
       "at /layers/0/states/0/clip/curves/X/rotation/0/0"},
      {R"({"avatar": {"Knee": "a/b"}, "layers": [{"name": "L", "states": [{"name": "A", "clip": {"length": 1}}]}]})",
       "at /avatar/Knee: expected a humanoid bone name"},
      {R"({"layers": []})", "at /layers: expected a list of at least one layer"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.json);
    try {
      animtest::controller(k.json);
      ADD_FAILURE() << "accepted";
    } catch (const AnimationAssetError& e) {
      EXPECT_NE(std::string(e.what()).find("test.controller.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(k.where), std::string::npos) << e.what();
    }
  }
}

TEST(AnimationAssetsTest, ExampleFilesLoadOnceAndReachTheSceneField) {
  // Assets loaded by an earlier test in the same process would otherwise satisfy the first request
  // without reading the file.
  AnimationAssets::clearCache();
  auto file = Content::path("animation/examples/wave.controller.json");
  auto a = AnimationAssets::controller(file);
  ASSERT_TRUE(a);
  // Shared pointers compare by address, so this asks for the same object, not for equal contents.
  EXPECT_EQ(a, AnimationAssets::controller(file));
  EXPECT_EQ(a->name, "wave");
  ASSERT_EQ(a->layers.size(), 1u);
  // The default state is an index into the layer's states, and a state's clip is in turn an index
  // into the controller's clip list, as used below.
  EXPECT_EQ(a->layers[0].states[a->layers[0].defaultState].name, "Idle");
  // The wave clip file is shared with any other controller naming it.
  auto wave = AnimationAssets::clipReference("asset:animation/examples/wave.clip.json");
  EXPECT_EQ(a->clips[a->layers[0].states[1].clip].clip, wave);
  EXPECT_EQ(wave->name, "wave");
  ASSERT_EQ(wave->events.size(), 1u);
  // The get also checks the type: it throws if the event argument was stored as something other
  // than an int.
  EXPECT_EQ(std::get<int>(wave->events[0].arg), 1);

  test::TestWorld t;
  ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Waver", "components": [{"type": "Animator",
      "controller": "asset:animation/examples/wave.controller.json", "speed": 0.5}],
      "children": [{"name": "Body", "children": [{"name": "Arm"}]}]}]})"));
  auto* animator = t.find("Waver")->getComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  // The scene field ends up with the very controller loaded directly above, so the reference in
  // the scene text and the plain path share one cache entry.
  EXPECT_EQ(animator->controller, a);
  EXPECT_FLOAT_EQ(animator->speed, 0.5f);
  // No object in this scene is called RightHand; the humanoid name has to be mapped to the path
  // Body/Arm below the animator's object.
  EXPECT_EQ(animator->getBoneTransform("RightHand"), t.find("Waver/Body/Arm")->transform());
}

TEST(AnimationAssetsTest, LoadsFromSeveralThreadsShareOneController) {
  // With an empty cache the threads compete for the first load instead of finding it already done.
  AnimationAssets::clearCache();
  auto file = Content::path("animation/examples/wave.controller.json");
  // Sized before the threads start and not resized afterwards, so each thread writes its own slot
  // without a lock.
  std::vector<std::shared_ptr<AnimatorController>> got(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // The index is captured by value because the loop goes on changing it; the rest is captured by
    // reference and has to outlive the threads.
    threads.emplace_back([&, i] { got[i] = AnimationAssets::controller(file); });
  }
  // The slots may be read only after the joins.
  for (std::thread& th : threads) th.join();
  for (const auto& c : got) {
    // Checked first, because eight null results would also be equal to each other.
    ASSERT_TRUE(c);
    EXPECT_EQ(c, got[0]);
  }
  EXPECT_EQ(got[0], AnimationAssets::controller(file));
}

TEST(AnimationAssetsTest, SceneNamingABadControllerIsRefused) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "animation");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // scene load reads it.
  std::ofstream(dir.path() / "animation" / "bad.controller.json") << R"({"layers": [{"name": "L", "states": 3}]})";
  test::TestWorld t;  // reads the game's input bindings from the real content root
  // The content root is shared by the whole process, so it is kept here and put back at the end.
  const std::filesystem::path saved = Content::root();
  Content::setRoot(dir.path());
  AnimationAssets::clearCache();
  {
    // The bad asset surfaces as a false return plus a log line, not as an exception. These checks
    // are EXPECT rather than ASSERT, since a failed ASSERT would return before the root is
    // restored.
    EXPECT_FALSE(t.world().scenes().loadSceneFromText(
        R"({"objects": [{"name": "X", "components": [{"type": "Animator", "controller": "asset:animation/bad.controller.json"}]}]})",
        "BadScene"));
    EXPECT_TRUE(t.log.contains("bad.controller.json: at /layers/0/states: expected a list of at least one state"));
  }
  Content::setRoot(saved);
  // Drops what was loaded under the temporary root, so later tests start from the real content.
  AnimationAssets::clearCache();
}

}  // namespace
}  // namespace fw
