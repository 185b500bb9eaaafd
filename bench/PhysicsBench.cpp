// Cost of one 0.02 s physics step through the engine against the same scene
// stepped on Bullet directly, so the engine's own overhead (transform sync,
// wheels, drag, write-back, contact diffing) reads as the ratio of the two.
//
// The scene, alike in both: a 50 × 50 m ground box, four static obstacle
// boxes, and a 100 kg body (one box shape, turning only about y) held up by
// two suspension rays 1.2 m apart. BM_RawBulletStep casts the two rays and
// applies spring forces itself; BM_EngineStep has two WheelColliders do it.
// Both settle before timing, so they measure the same steady state.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace fw {
namespace {

constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 250;
constexpr float kBodyMass = 100.0f;
constexpr float kWheelZ = 0.6f;
constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.3f;
constexpr float kSpring = 35000.0f;
constexpr float kDamper = 4500.0f;
const btVector3 kObstacles[4] = {{5, 0.5f, 5}, {-5, 0.5f, 5}, {5, 0.5f, -5}, {-5, 0.5f, -5}};

// True when the body came to rest on its two supports (neither fell nor flew).
bool resting(float y) { return y > 0.3f && y < 0.8f; }

void BM_RawBulletStep(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  auto addStatic = [&](const btVector3& half, const btVector3& at) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    statics.push_back(std::move(o));
  };
  addStatic({50, 0.5f, 50}, {0, -0.5f, 0});
  for (const btVector3& at : kObstacles) addStatic({0.5f, 0.5f, 0.5f}, at);

  btBoxShape bodyBox(btVector3(0.2f, 0.2f, 0.8f));
  btCompoundShape compound(true, 0);
  compound.addChildShape(btTransform::getIdentity(), &bodyBox);
  btVector3 inertia;
  compound.calculateLocalInertia(kBodyMass, inertia);
  btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(kBodyMass, nullptr, &compound, inertia));
  body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.55f, 0)));
  body.setAngularFactor(btVector3(0, 1, 0));
  world.addRigidBody(&body);

  float previous[2] = {0, 0};
  auto step = [&]() {
    const btTransform& pose = body.getWorldTransform();
    btVector3 up = pose.getBasis().getColumn(1);
    for (int i = 0; i < 2; ++i) {
      btVector3 centre = pose * btVector3(0, 0, i == 0 ? kWheelZ : -kWheelZ);
      btVector3 end = centre - up * (kTravel + kRadius);
      btCollisionWorld::ClosestRayResultCallback ray(centre, end);
      world.rayTest(centre, end, ray);
      if (!ray.hasHit()) {
        previous[i] = 0;
        continue;
      }
      float compression = kTravel - btClamped((kTravel + kRadius) * ray.m_closestHitFraction - kRadius, 0.0f, kTravel);
      float force =
          kBodyMass / 2 * 9.81f + kSpring * (compression - kTravel / 2) + kDamper * (compression - previous[i]) / kStep;
      previous[i] = compression;
      if (force > 0) body.applyForce(up * force, ray.m_hitPointWorld - body.getCenterOfMassPosition());
    }
    body.activate(true);
    world.stepSimulation(kStep, 0, kStep);
  };
  for (int i = 0; i < kSettleSteps; ++i) step();
  for (auto _ : state) step();
  float y = body.getCenterOfMassPosition().y();
  world.removeRigidBody(&body);
  for (auto& o : statics) world.removeCollisionObject(o.get());
  if (!resting(y)) {
    state.SkipWithError("the raw body did not rest on its rays");
    return;
  }
  state.counters["body_y"] = y;
}
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond);

void BM_EngineStep(benchmark::State& state) {
  World world;
  auto* physics = static_cast<PhysicsWorld*>(world.addSystem(std::make_unique<PhysicsWorld>()));
  auto addStatic = [&](const glm::vec3& size, const glm::vec3& at) {
    GameObject* o = world.createObject("Static");
    o->transform()->setPosition(at);
    o->addComponent<BoxCollider>()->size = size;
  };
  addStatic({100, 1, 100}, {0, -0.5f, 0});
  for (const btVector3& at : kObstacles) addStatic({1, 1, 1}, {at.x(), at.y(), at.z()});

  GameObject* bike = world.createObject("Body");
  bike->transform()->setPosition({0, 0.55f, 0});
  bike->addComponent<BoxCollider>()->size = {0.4f, 0.4f, 1.6f};
  Rigidbody* rb = bike->addComponent<Rigidbody>();
  rb->mass = kBodyMass;
  rb->angularDrag = 0.0f;
  rb->constraints = RigidbodyConstraints::kFreezeRotationX | RigidbodyConstraints::kFreezeRotationZ;
  for (float z : {kWheelZ, -kWheelZ}) {
    GameObject* o = world.createObject("Wheel");
    o->transform()->setParent(bike->transform(), false);
    o->transform()->setLocalPosition({0, 0, z});
    WheelCollider* wheel = o->addComponent<WheelCollider>();
    wheel->radius = kRadius;
    wheel->suspensionDistance = kTravel;
    wheel->suspensionSpring = {kSpring, kDamper, 0.5f};
  }

  for (int i = 0; i < kSettleSteps; ++i) physics->fixedStep(world, kStep);
  for (auto _ : state) physics->fixedStep(world, kStep);
  float y = rb->position().y;
  if (!resting(y)) {
    state.SkipWithError("the engine body did not rest on its wheels");
    return;
  }
  state.counters["body_y"] = y;
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
