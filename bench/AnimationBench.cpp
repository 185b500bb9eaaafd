// Cost of the animation step: 50 animators, each on a 20-bone skeleton of
// plain objects, with two layers: a base layer blending two looping clips by
// a parameter (every bone keyed, 5 rotation keys each) and an upper-body
// override layer at half weight, masked to 10 bones. One iteration is one
// frame at 60 frames per second; the parameter moves every frame so the
// blend weights are recomputed as in a ride.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"

namespace fw {
namespace {

constexpr int kAnimators = 50;
constexpr int kBones = 20;
constexpr int kUpperBones = 10;  // the last ten bones: the upper body
constexpr double kFrameSeconds = 1.0 / 60.0;

// "b<i>", appended to rather than built as `"b" + std::to_string(i)`: GCC 12
// at -O3 inlines that operator+ (an insert at the front of the temporary) and
// reports a memcpy overlap that cannot happen (-Wrestrict, a false positive).
std::string boneName(int i) {
  std::string name = "b";
  name += std::to_string(i);
  return name;
}

// Bone i hangs below bone i / 2 (a small binary tree, depth 5); its path is
// the chain of names from the skeleton's root.
std::vector<std::string> bonePaths() {
  std::vector<std::string> paths(kBones);
  for (int i = 0; i < kBones; ++i) {
    std::string name = boneName(i);
    paths[static_cast<std::size_t>(i)] = i == 0 ? name : paths[static_cast<std::size_t>((i - 1) / 2)] + "/" + name;
  }
  return paths;
}

std::shared_ptr<const AnimationClip> makeClip(const std::vector<std::string>& paths, float amplitude, float length) {
  auto clip = std::make_shared<AnimationClip>();
  clip->length = length;
  clip->loop = true;
  for (std::size_t b = 0; b < paths.size(); ++b) {
    BoneCurve curve;
    curve.path = paths[b];
    for (int k = 0; k < 5; ++k) {
      float t = length * static_cast<float>(k) / 4.0f;
      float a = amplitude * static_cast<float>((k % 2) * 2 - 1) * (1.0f + 0.05f * static_cast<float>(b));
      curve.rotation.push_back({t, Euler::toQuat({a, 0.5f * a, 0})});
    }
    clip->curves.push_back(std::move(curve));
  }
  return clip;
}

std::shared_ptr<AnimatorController> makeController() {
  const std::vector<std::string> paths = bonePaths();
  auto c = std::make_shared<AnimatorController>();
  c->name = "bench";
  c->parameters.push_back({"blend", AnimatorParameterType::Float});

  AnimatorLayer base;
  base.name = "Base";
  AnimatorState move;
  move.name = "Move";
  BlendTree tree;
  tree.parameterX = 0;
  tree.children.push_back({c->addClip(makeClip(paths, 20.0f, 1.0f)), 0.0f});
  tree.children.push_back({c->addClip(makeClip(paths, 40.0f, 0.8f)), 1.0f});
  move.blendTree = tree;
  base.states.push_back(move);
  c->layers.push_back(base);

  AnimatorLayer upper;
  upper.name = "Upper";
  upper.defaultWeight = 0.5f;
  for (int i = kBones - kUpperBones; i < kBones; ++i) upper.mask.push_back(paths[static_cast<std::size_t>(i)]);
  AnimatorState wave;
  wave.name = "Wave";
  wave.clip = c->addClip(makeClip(paths, 60.0f, 1.3f));
  upper.states.push_back(wave);
  c->layers.push_back(upper);
  c->finalize();
  return c;
}

void BM_Animate50Skeletons(benchmark::State& state) {
  if (!TypeRegistry::instance().find("Animator")) TypeRegistry::instance().add<Animator>("Animator");
  LogCapture quiet;
  World world;
  world.addSystem(std::make_unique<AnimationSystem>());
  auto controller = makeController();
  std::vector<Animator*> animators;
  for (int a = 0; a < kAnimators; ++a) {
    GameObject* rig = world.createObject("Rig" + std::to_string(a));
    std::vector<GameObject*> bones(kBones);
    for (int i = 0; i < kBones; ++i) {
      bones[static_cast<std::size_t>(i)] = world.adopt(std::make_unique<GameObject>(boneName(i)),
                                                       i == 0 ? rig : bones[static_cast<std::size_t>((i - 1) / 2)]);
      bones[static_cast<std::size_t>(i)]->transform()->setLocalPosition({0, 0.2f, 0});
    }
    auto* animator = rig->addComponent<Animator>();
    animator->controller = controller;
    animators.push_back(animator);
  }
  world.frame(kFrameSeconds);  // binds the bones
  std::uint64_t frame = 0;
  for (auto _ : state) {
    const float blend = 0.5f + 0.5f * std::sin(static_cast<float>(++frame) * 0.05f);
    for (Animator* a : animators) a->setFloat("blend", blend);
    world.frame(kFrameSeconds);
  }
  state.counters["animators"] = kAnimators;
  state.counters["bones"] = kAnimators * kBones;
  benchmark::DoNotOptimize(animators.front()->getCurrentStateInfo(0).normalizedTime);
}
BENCHMARK(BM_Animate50Skeletons)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
