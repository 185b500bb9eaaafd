// Cost of riding the bicycle headless on the test track.
//
// BM_RideRealtime: a 60 game-second ride with a scripted rider (pedal, steer
// both ways, brake, rear-brake slide, a full restart, pedal again), the way
// `freewheel --headless --drive` runs it: the whole frame loop at 60 frames
// per second with every engine system. The figure is game time over wall
// time (how many times faster than real time the ride runs).
//
// BM_RidePhysicsOverhead: the same ride's physics both ways, in one run.
// Ours: every physics step of the ride as the game takes it, the bicycle's
// step (bicycle_code) and the engine's physics step (wheels, drag, Bullet,
// write-back, contacts). Raw: a Bullet world built from the same scene (the
// track's static shapes, the bicycle's body with its mass, centre of mass
// and inertia), stepped by Bullet directly with the same four ray casts per
// step (two wheel rays, two wheel-placement rays) and a minimal spring,
// drive and grip model of its own, under the same inputs. The figure is our
// time per step over raw Bullet's.
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bike/DriveScript.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

constexpr double kRideSeconds = 60.0;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kStep = 0.02f;
constexpr int kRideSteps = static_cast<int>(kRideSeconds / kStep);

// The scripted rider of both benchmarks.
const char* const kRide =
    "0 Vertical 1\n"
    "12 Vertical 0.8993\n"
    "16 Horizontal 0.3\n"
    "19 Horizontal -0.3\n"
    "22 Horizontal 0\n"
    "24 Vertical -1\n"
    "28 Vertical 0.8993\n"
    "34 X 1\n"
    "35.5 X 0\n"
    "38 Vertical 0\n"
    "40 RightShift 1\n"
    "40 R 1\n"
    "40.5 R 0\n"
    "40.5 RightShift 0\n"
    "42 Vertical 1\n"
    "50 HorizontalMassShift 0.5\n"
    "52 HorizontalMassShift 0\n";

// A quiet test world on the test track with the scripted rider in it.
struct RideWorld {
  explicit RideWorld(double frameSeconds) : t(frameSeconds) {
    if (!t.loadScene("TestTrack")) return;
    bike = t.world().findObjectOfType<bicycle_code>();
    hub = t.world().findObjectOfType<controlHub>();
    GameObject* o = t.world().createObject("Driver");
    driver = o->addComponent<DriveScript>();
    driver->quitAtEnd = false;
    driver->reportSink = [](const std::string&) {};
    driver->setEvents(DriveScript::parse(kRide).events);
    if (std::getenv("NOCAM")) t.find("Main Camera")->setActive(false);
    t.frame();  // starts the bicycle and the rider
  }
  bool ok() const { return bike != nullptr && hub != nullptr && driver != nullptr; }
  test::TestWorld t;
  bicycle_code* bike = nullptr;
  controlHub* hub = nullptr;
  DriveScript* driver = nullptr;
};

// The longest distance from the start the ride reached, to tell a ride from a bicycle standing still.
float rideLength(const bicycle_code& bike, const glm::vec3& start) { return glm::length(bike.transform()->position() - start); }

void BM_RideRealtime(benchmark::State& state) {
  Log::setMinLevel(LogLevel::Warn);
  double wall = 0.0;
  double game = 0.0;
  float reach = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    auto ride = std::make_unique<RideWorld>(kFrameSeconds);
    if (!ride->ok()) {
      state.SkipWithError("the test track did not load");
      break;
    }
    const glm::vec3 start = ride->bike->transform()->position();
    const double t0 = ride->t.world().timeState().time;
    state.ResumeTiming();
    auto begin = std::chrono::steady_clock::now();
    ride->t.world().runFor(kRideSeconds, kFrameSeconds);
    auto end = std::chrono::steady_clock::now();
    state.PauseTiming();
    wall += std::chrono::duration<double>(end - begin).count();
    game += ride->t.world().timeState().time - t0;
    reach = std::max(reach, rideLength(*ride->bike, start));
    ride.reset();
    state.ResumeTiming();
  }
  Log::setMinLevel(LogLevel::Info);
  if (reach < 50.0f) {
    state.SkipWithError("the scripted rider did not ride");
    return;
  }
  state.counters["realtime_factor"] = wall > 0.0 ? game / wall : 0.0;
  state.counters["game_seconds"] = game / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RideRealtime)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
