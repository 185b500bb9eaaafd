// Cost of the frame loop's hook calls: 1,000 objects with three components
// each, every component overriding update, fixedUpdate and lateUpdate, run at
// 60 frames per second (so 5 frames in 6 also run one 0.02 s fixed step).
// The components count their calls, so the per-call figure divides the frame
// time by the calls that really happened, not by an assumed number.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace fw {
namespace {

constexpr int kObjects = 1000;
constexpr double kFrameSeconds = 1.0 / 60.0;

std::uint64_t gHookCalls = 0;

// Three small classes so the loop dispatches through different vtables, as a
// real scene does. Each hook does a token amount of work on its own state.
class BenchSpin : public Component {
 public:
  float angle = 0.0f;  // degrees
  void update() override {
    angle += 1.0f;
    ++gHookCalls;
  }
  void fixedUpdate() override {
    angle -= 0.5f;
    ++gHookCalls;
  }
  void lateUpdate() override {
    if (angle > 360.0f) angle -= 360.0f;
    ++gHookCalls;
  }
  static void describe(Reflect<BenchSpin>& r) { r.field("angle", &BenchSpin::angle); }
};

class BenchCounter : public Component {
 public:
  int ticks = 0;
  void update() override {
    ++ticks;
    ++gHookCalls;
  }
  void fixedUpdate() override {
    ticks += 2;
    ++gHookCalls;
  }
  void lateUpdate() override {
    ticks &= 0xffff;
    ++gHookCalls;
  }
  static void describe(Reflect<BenchCounter>& r) { r.field("ticks", &BenchCounter::ticks); }
};

class BenchFollow : public Component {
 public:
  float lag = 0.0f;  // seconds
  void update() override {
    lag = lag * 0.9f + 0.1f;
    ++gHookCalls;
  }
  void fixedUpdate() override {
    lag *= 0.99f;
    ++gHookCalls;
  }
  void lateUpdate() override {
    lag += 0.001f;
    ++gHookCalls;
  }
  static void describe(Reflect<BenchFollow>& r) { r.field("lag", &BenchFollow::lag); }
};

void registerFrameBenchTypes() {
  static const bool registered = [] {
    TypeRegistry::instance().add<BenchSpin>("BenchSpin");
    TypeRegistry::instance().add<BenchCounter>("BenchCounter");
    TypeRegistry::instance().add<BenchFollow>("BenchFollow");
    return true;
  }();
  (void)registered;
}

void BM_FrameLoopHooks(benchmark::State& state) {
  registerFrameBenchTypes();
  World world;
  for (int i = 0; i < kObjects; ++i) {
    GameObject* go = world.createObject("Object" + std::to_string(i));
    for (const char* type : {"BenchSpin", "BenchCounter", "BenchFollow"}) {
      if (!go->addComponent(type)) {
        state.SkipWithError("a bench component class is not registered");
        return;
      }
    }
  }
  // The first frame runs start for every component; measure steady frames.
  world.frame(kFrameSeconds);
  if (world.runningComponentCount() != static_cast<std::size_t>(kObjects) * 3) {
    state.SkipWithError("not every bench component is running");
    return;
  }

  gHookCalls = 0;
  for (auto _ : state) {
    world.frame(kFrameSeconds);
  }
  benchmark::ClobberMemory();

  const double frames = static_cast<double>(state.iterations());
  const double callsPerFrame = frames > 0 ? static_cast<double>(gHookCalls) / frames : 0.0;
  // At 60 fps: 1,000 × 3 components × (update + lateUpdate + 5/6 fixedUpdate) ≈ 8,500.
  if (callsPerFrame < kObjects * 3 * 2) {
    state.SkipWithError("the frame loop skipped hook calls");
    return;
  }
  state.counters["hook_calls_per_frame"] = callsPerFrame;
  state.counters["components"] = static_cast<double>(world.runningComponentCount());
}
BENCHMARK(BM_FrameLoopHooks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
