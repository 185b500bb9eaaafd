#pragma once
// Small builders for the physics tests: objects made in code inside a
// headless TestWorld stepping one 0.02 s physics step per frame, and a
// component that writes down the contact callbacks it receives.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fw::test {

constexpr double kStep = 0.02;  // TestWorld frame = one physics step

inline GameObject* makeObject(World& w, const std::string& name, const glm::vec3& position,
                              GameObject* parent = nullptr) {
  GameObject* o = w.createObject(name);
  if (parent) o->transform()->setParent(parent->transform(), false);
  if (parent) {
    o->transform()->setLocalPosition(position);
  } else {
    o->transform()->setPosition(position);
  }
  return o;
}

// A static box (no body).
inline GameObject* makeStaticBox(World& w, const std::string& name, const glm::vec3& position, const glm::vec3& size) {
  GameObject* o = makeObject(w, name, position);
  o->addComponent<BoxCollider>()->size = size;
  return o;
}

// A dynamic box with a body of `mass` kg.
inline Rigidbody* makeBodyBox(World& w, const std::string& name, const glm::vec3& position, const glm::vec3& size,
                              float mass = 1.0f) {
  GameObject* o = makeObject(w, name, position);
  o->addComponent<BoxCollider>()->size = size;
  Rigidbody* rb = o->addComponent<Rigidbody>();
  rb->mass = mass;
  return rb;
}

struct ContactLog : Component {
  std::vector<std::string> events;
  std::vector<Collision> collisions;  // enter and exit, in order
  void onTriggerEnter(Collider* other) override { events.push_back("triggerEnter:" + other->gameObject()->name()); }
  void onTriggerExit(Collider* other) override { events.push_back("triggerExit:" + other->gameObject()->name()); }
  void onCollisionEnter(const Collision& c) override {
    events.push_back("collisionEnter:" + c.gameObject->name());
    collisions.push_back(c);
  }
  void onCollisionExit(const Collision& c) override {
    events.push_back("collisionExit:" + c.gameObject->name());
    collisions.push_back(c);
  }
  static void describe(Reflect<ContactLog>&) {}
};

inline ContactLog* logContacts(GameObject* o) {
  static bool registered = false;
  if (!registered) {
    TypeRegistry::instance().add<ContactLog>("PhysicsTestContactLog");
    registered = true;
  }
  return o->addComponent<ContactLog>();
}

}  // namespace fw::test
