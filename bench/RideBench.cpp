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
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>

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
#include "engine/render/Renderer.h"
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
    t.frame();  // starts the bicycle and the rider
  }
  bool ok() const { return bike != nullptr && hub != nullptr && driver != nullptr; }
  test::TestWorld t;
  bicycle_code* bike = nullptr;
  controlHub* hub = nullptr;
  DriveScript* driver = nullptr;
};

// The longest distance from the start the ride reached, to tell a ride from a bicycle standing still.
float rideLength(const bicycle_code& bike, const glm::vec3& start) {
  return glm::length(bike.transform()->position() - start);
}

// Runs the ride. `cameraPasses` false runs it as the program's --headless
// runs do (the renderer skips the camera passes nobody sees); true keeps the
// null backend's culling, hooks and draw lists, as the tests run.
void rideRealtime(benchmark::State& state, bool cameraPasses) {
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
    if (!cameraPasses) {
      if (Renderer* renderer = Renderer::of(&ride->t.world())) renderer->setHeadlessPasses(false);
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

void BM_RideRealtime(benchmark::State& state) { rideRealtime(state, false); }
BENCHMARK(BM_RideRealtime)->Unit(benchmark::kMillisecond);

// The same ride with the null renderer's camera passes (culling, render hooks,
// draw lists and the shadow pass), as the tests run it.
void BM_RideRealtimeWithCameraPasses(benchmark::State& state) { rideRealtime(state, true); }
BENCHMARK(BM_RideRealtimeWithCameraPasses)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- raw Bullet

// The scripted rider's hub values at game time `t` (s).
struct Inputs {
  float V = 0.0f, H = 0.0f, HMS = 0.0f;
  bool rearBrake = false, restart = false, full = false;
};

class ScriptClock {
 public:
  explicit ScriptClock(std::vector<DriveEvent> events) : events_(std::move(events)) {}
  const Inputs& at(double t) {
    while (next_ < events_.size() && events_[next_].time <= t) {
      const DriveEvent& e = events_[next_++];
      const bool held = e.value != 0.0f;
      if (e.input == "Vertical")
        in_.V = e.value;
      else if (e.input == "Horizontal")
        in_.H = e.value;
      else if (e.input == "HorizontalMassShift")
        in_.HMS = e.value;
      else if (e.input == "X")
        in_.rearBrake = held;
      else if (e.input == "R")
        in_.restart = held;
      else if (e.input == "RightShift")
        in_.full = held;
    }
    return in_;
  }

 private:
  std::vector<DriveEvent> events_;
  std::size_t next_ = 0;
  Inputs in_;
};

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 gv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A ray that skips one object, with the same convex cast as the engine's rays.
struct SkipRay : btCollisionWorld::ClosestRayResultCallback {
  SkipRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
      : ClosestRayResultCallback(from, to), skip_(skip) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != skip_ && ClosestRayResultCallback::needsCollision(proxy);
  }
  const btCollisionObject* skip_;
};

// The track and the bicycle rebuilt in a bare Bullet world, and a minimal
// ray-cast bicycle on it: springs, drive, brakes, grip and drag.
class RawRide {
 public:
  explicit RawRide(World& scene, const bicycle_code& bike)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    scene.forEachObject([&](GameObject& o) {
      if (o.getComponent<Rigidbody>() || o.getComponentInParent<Rigidbody>()) return;
      btTransform pose(bt(o.transform()->rotation()), bt(o.transform()->position()));
      if (auto* m = o.getComponent<MeshCollider>()) addMesh(*m, pose);
      if (auto* b = o.getComponent<BoxCollider>(); b && !b->isTrigger) {
        addStatic(std::make_unique<btBoxShape>(bt(b->size * 0.5f)),
                  pose * btTransform(btQuaternion::getIdentity(), bt(b->center)));
      }
      if (auto* c = o.getComponent<CapsuleCollider>()) {
        float h = std::max(0.0f, c->height - 2.0f * c->radius);
        std::unique_ptr<btCollisionShape> shape;
        if (c->direction == 0)
          shape = std::make_unique<btCapsuleShapeX>(c->radius, h);
        else if (c->direction == 2)
          shape = std::make_unique<btCapsuleShapeZ>(c->radius, h);
        else
          shape = std::make_unique<btCapsuleShape>(c->radius, h);
        addStatic(std::move(shape), pose * btTransform(btQuaternion::getIdentity(), bt(c->center)));
      }
    });
    const Rigidbody& rb = *bike.getComponent<Rigidbody>();
    const BoxCollider& frame = *bike.getComponent<BoxCollider>();
    mass_ = rb.mass;
    com_ = glm::vec3(0.0f, bike.normalCoM, 0.0f);
    frameBox_ = std::make_unique<btBoxShape>(bt(frame.size * 0.5f));
    compound_.addChildShape(btTransform(btQuaternion::getIdentity(), bt(frame.center - com_)), frameBox_.get());
    body_ = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass_, nullptr, &compound_, bt(rb.inertiaTensor())));
    body_->setSleepingThresholds(0, 0);
    world_.addRigidBody(body_.get());
    start_ = bike.transform()->position();
    for (const WheelCollider* w : {bike.coll_frontWheel.get(), bike.coll_rearWheel.get()}) {
      Wheel wheel;
      wheel.local = w->transform()->localPosition() + w->center;
      wheel.radius = w->radius;
      wheel.travel = w->suspensionDistance;
      wheel.spring = w->suspensionSpring.spring;
      wheel.damper = w->suspensionSpring.damper;
      wheel.target = (1.0f - w->suspensionSpring.targetPosition) * w->suspensionDistance;
      wheel.rolling = w->wheelDampingRate / (w->radius * w->radius);
      wheels_.push_back(wheel);
    }
    legs_ = bike.LegsPower;
    brake_ = bike.frontBrakePower;
    place(start_, glm::quat(1, 0, 0, 0));
  }
  ~RawRide() {
    world_.removeRigidBody(body_.get());
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
  }

  void step(const Inputs& in) {
    if (in.restart && !restartHeld_)
      place(in.full ? glm::vec3(0.0f, 1.1f, -11.0f) : position() + glm::vec3(0, 0.1f, 0), glm::quat(1, 0, 0, 0));
    restartHeld_ = in.restart;
    const btTransform pose = objectPose();
    const btVector3 up = pose.getBasis().getColumn(1);
    const btVector3 forward = pose.getBasis().getColumn(2);
    const btVector3 v = body_->getLinearVelocity();
    const float speed = v.length();
    const float kmh = speed * 3.6f;
    const float steer = glm::radians(in.H * (20.0f - 19.0f * smooth(kmh / 100.0f)));
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
      Wheel& w = wheels_[i];
      const btVector3 centre = pose * bt(w.local);
      const btVector3 end = centre - up * (w.travel + w.radius);
      // The wheel's own ray, and the visual placement ray of the same wheel.
      SkipRay ray(centre, end, body_.get());
      world_.rayTest(centre, end, ray);
      SkipRay visual(centre, end, body_.get());
      world_.rayTest(centre, end, visual);
      if (!ray.hasHit()) {
        w.compression = 0.0f;
        continue;
      }
      const float distance = (w.travel + w.radius) * ray.m_closestHitFraction;
      const float compression = w.travel - std::clamp(distance - w.radius, 0.0f, w.travel);
      float load =
          mass_ * 0.5f * 9.81f + w.spring * (compression - w.target) + w.damper * (compression - w.compression) / kStep;
      w.compression = compression;
      load = std::max(0.0f, load);
      const btVector3 contact = ray.m_hitPointWorld;
      const btVector3 rel = contact - body_->getCenterOfMassPosition();
      const btVector3 pointV = body_->getVelocityInLocalPoint(rel);
      btVector3 heading = i == 0 ? forward.rotate(up, steer) : forward;
      const btVector3 n = ray.m_hitNormalWorld;
      btVector3 fwd = (heading - n * heading.dot(n)).safeNormalize();
      btVector3 side = n.cross(fwd);
      float drive = -w.rolling * pointV.dot(fwd);
      if (i == 1 && in.V > 0.0f) drive += (in.V > 0.9f ? 1.2f : in.V) * legs_ / w.radius;
      if (i == 0 && in.V < 0.0f)
        drive -= std::copysign(std::min(-in.V * brake_ / w.radius, load), pointV.dot(fwd)) *
                 std::min(1.0f, std::fabs(pointV.dot(fwd)));
      if (i == 1 && in.rearBrake)
        drive -= std::copysign(std::min(0.5f * brake_ / w.radius, load), pointV.dot(fwd)) *
                 std::min(1.0f, std::fabs(pointV.dot(fwd)));
      const float grip = std::clamp(-pointV.dot(side) * mass_ * 0.5f / kStep, -load, load);
      body_->applyForce(up * load + fwd * drive + side * grip, rel);
    }
    // The same drag as the bicycle's air resistance.
    body_->setLinearVelocity(body_->getLinearVelocity() * std::max(0.0f, 1.0f - speed / 210.0f * kStep));
    body_->setAngularVelocity(body_->getAngularVelocity() * std::max(0.0f, 1.0f - (7.0f + speed / 20.0f) * kStep));
    world_.stepSimulation(kStep, 0, kStep);
  }

  glm::vec3 position() const { return gv(objectPose().getOrigin()); }

 private:
  struct Wheel {
    glm::vec3 local{0.0f};
    float radius = 0.34f, travel = 0.1f, spring = 0.0f, damper = 0.0f, target = 0.0f, compression = 0.0f;
    float rolling = 0.0f;  // N per m/s: the wheel's spin damping felt at the ground
  };

  static float smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
  }

  btTransform objectPose() const {
    return body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), bt(-com_));
  }

  void place(const glm::vec3& p, const glm::quat& q) {
    body_->setWorldTransform(btTransform(bt(q), bt(p)) * btTransform(btQuaternion::getIdentity(), bt(com_)));
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
  }

  void addStatic(std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setWorldTransform(pose);
    // Static pieces never pair with each other, only with the bicycle.
    world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    shapes_.push_back(std::move(shape));
    statics_.push_back(std::move(o));
  }

  void addMesh(const MeshCollider& m, const btTransform& pose) {
    auto& verts = meshVerts_.emplace_back();
    auto& idx = meshIndices_.emplace_back(m.indices);
    for (const glm::vec3& v : m.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    auto array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(idx.size() / 3), idx.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(m.vertices.size()), verts.data(), static_cast<int>(3 * sizeof(float)));
    addStatic(std::make_unique<btBvhTriangleMeshShape>(array.get(), true), pose);
    arrays_.push_back(std::move(array));
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::vector<float>> meshVerts_;
  std::vector<std::vector<int>> meshIndices_;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::unique_ptr<btBoxShape> frameBox_;
  btCompoundShape compound_{true, 1};
  std::unique_ptr<btRigidBody> body_;
  std::vector<Wheel> wheels_;
  float mass_ = 250.0f, legs_ = 0.0f, brake_ = 0.0f;
  glm::vec3 com_{0.0f};
  glm::vec3 start_{0.0f};
  bool restartHeld_ = false;
};

void BM_RidePhysicsOverhead(benchmark::State& state) {
  Log::setMinLevel(LogLevel::Warn);
  double ours = 0.0, raw = 0.0;
  float oursReach = 0.0f, rawReach = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    auto ride = std::make_unique<RideWorld>(kFrameSeconds);
    if (!ride->ok()) {
      state.SkipWithError("the test track did not load");
      break;
    }
    World& world = ride->t.world();
    PhysicsWorld* physics = world.system<PhysicsWorld>();
    RawRide bare(world, *ride->bike);
    ScriptClock oursScript(DriveScript::parse(kRide).events);
    ScriptClock rawScript(DriveScript::parse(kRide).events);
    const glm::vec3 start = ride->bike->transform()->position();
    state.ResumeTiming();

    // Ours: the bicycle's step, then the engine's physics step.
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kRideSteps; ++k) {
      const Inputs& in = oursScript.at(k * static_cast<double>(kStep));
      controlHub& hub = *ride->hub;
      hub.Vertical = in.V;
      hub.Horizontal = in.H;
      hub.HorizontalMassShift = in.HMS;
      hub.rearBrakeOn = in.rearBrake;
      hub.restartBike = in.restart;
      hub.fullRestartBike = in.full;
      ride->bike->fixedUpdate();
      physics->fixedStep(world, kStep);
    }
    auto t1 = std::chrono::steady_clock::now();
    // Raw Bullet: the same scene and script.
    for (int k = 0; k < kRideSteps; ++k) bare.step(rawScript.at(k * static_cast<double>(kStep)));
    auto t2 = std::chrono::steady_clock::now();

    state.PauseTiming();
    ours += std::chrono::duration<double>(t1 - t0).count();
    raw += std::chrono::duration<double>(t2 - t1).count();
    oursReach = std::max(oursReach, glm::length(ride->bike->transform()->position() - start));
    rawReach = std::max(rawReach, glm::length(bare.position() - start));
    ride.reset();
    state.ResumeTiming();
  }
  Log::setMinLevel(LogLevel::Info);
  if (oursReach < 50.0f || rawReach < 50.0f) {
    state.SkipWithError("one of the two rides did not ride");
    return;
  }
  const double steps = static_cast<double>(state.iterations()) * kRideSteps;
  state.counters["ours_us_per_step"] = ours / steps * 1e6;
  state.counters["raw_us_per_step"] = raw / steps * 1e6;
  state.counters["overhead_ratio"] = raw > 0.0 ? ours / raw : 0.0;
  state.counters["ours_ride_m"] = oursReach;
  state.counters["raw_ride_m"] = rawReach;
}
BENCHMARK(BM_RidePhysicsOverhead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
