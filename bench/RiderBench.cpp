// Cost of the rider's animation in one frame: the rider on the mountain
// bicycle while riding and steering, its Animator evaluated once per
// iteration: the four layers' state machines, clip sampling and blending over
// the skeleton (the seated blend tree on lean and moveAlong, the pedalling
// legs), the IK pass (the rider's four limb goals on the grips and pedals)
// with its two-bone solves, and the look-at. The lean parameter moves every
// frame so the blend weights are recomputed as in a ride. Goal: under 50 µs.
#include <cmath>

#include <benchmark/benchmark.h>

#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "gameScenario", "components": [{"type": "controlHub"}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [1000, 1, 1000]}]},
  {"name": "Bicycle", "template": "Bicycle_MTB", "position": [0, 0.42, 0]}
]})";

void BM_RiderAnimator(benchmark::State& state) {
  test::TestWorld t(1.0 / 60.0);
  if (!t.loadSceneText(kScene, "RiderBench")) {
    state.SkipWithError("the bicycle scene did not load");
    return;
  }
  controlHub* hub = t.world().findObjectOfType<controlHub>();
  biker_logic_mecanim* rider = t.world().findObjectOfType<biker_logic_mecanim>();
  Animator* anim = rider ? rider->myAnimator.get() : nullptr;
  if (!hub || !anim) {
    state.SkipWithError("no rider on the bicycle");
    return;
  }
  // Riding at speed, steering a little: the riding layers and IK are live.
  hub->Vertical = 0.8993f;
  hub->Horizontal = 0.3f;
  t.runSeconds(3.0);
  int frame = 0;
  for (auto _ : state) {
    anim->setFloat("lean", 0.5f * std::sin(0.05f * static_cast<float>(++frame)));
    anim->evaluate(1.0f / 60.0f);
  }
  state.counters["riders"] = 1;
}

BENCHMARK(BM_RiderAnimator)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
