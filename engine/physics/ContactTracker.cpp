/*
 * Works out which collider pairs touch after a step and reports the changes. update maps each
 * contact point to two ColliderStates, gathers the points into one Touch per pair, and compares
 * that map with touching_ from the previous call. Pairs found in only one of the maps become
 * events, and deliver runs twice for each, once per side. A Touch is stored as side a sees it, so
 * deliver negates the vectors for side b.
 */
#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ObjectTag.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

namespace {

// Velocity of the body at world point p. A dynamic body uses the values saved before the step,
// because its current velocity already includes the contact response; spin adds angular × offset
// from the centre of mass. A null body is static and gives zero.
glm::vec3 pointVelocity(const BodyState* b, const glm::vec3& p) {
  if (!b || b->kinematic) return b ? toGlm(b->body->getLinearVelocity()) : glm::vec3(0.0f);
  return b->preVelocity + glm::cross(b->preAngular, p - b->preCom);
}

// Reports an exception against the component and hook name instead of letting it end the delivery
// loop.
template <typename F>
void callGuarded(World& world, Component* c, const char* where, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    world.reportFault(c, where, e.what());
  } catch (...) {
    world.reportFault(c, where, "unknown exception");
  }
}

}  // namespace

// The user index tells what the user pointer holds. A collider's own object leads straight to its
// state, while a body's object needs the contact's child index to pick among its solids; an index
// out of range falls back to the first solid.
ColliderState* ContactTracker::colliderOf(const btCollisionObject* object, int index) {
  if (object->getUserIndex() == kTagCollider) return static_cast<ColliderState*>(object->getUserPointer());
  if (object->getUserIndex() != kTagBody) return nullptr;
  auto* b = static_cast<BodyState*>(object->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (index >= 0 && static_cast<std::size_t>(index) < b->solids.size())
    return b->solids[static_cast<std::size_t>(index)];
  return b->solids.front();
}

void ContactTracker::update(btCollisionDispatcher& dispatcher, World& world) {
  std::map<Key, Touch> now;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A manifold can hold points whose surfaces are still apart: a gap of 0.005 m counts as
      // touching, 0.02 m does not.
      if (pt.getDistance() > kContactOffset) continue;
      ColliderState* c0 = colliderOf(m->getBody0(), pt.m_index0);
      ColliderState* c1 = colliderOf(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Bullet may list a pair in either order. Putting the lower registration number first gives
      // colliders 7 and 3 the key (3, 7) both ways, so a lasting contact is not taken for a new
      // one.
      bool swap = c1->seq < c0->seq;
      ColliderState* a = swap ? c1 : c0;
      ColliderState* b = swap ? c0 : c1;
      Touch& t = now[{a->seq, b->seq}];
      // A Touch just created by the map lookup has seqA 0, so this block runs once per pair and
      // relies on registration numbers never being 0.
      if (t.seqA == 0) {
        t.seqA = a->seq;
        t.seqB = b->seq;
        t.a = Ref<Collider>(a->collider);
        t.b = Ref<Collider>(b->collider);
        t.bodyA = Ref<Rigidbody>(a->body ? a->body->rb : nullptr);
        t.bodyB = Ref<Rigidbody>(b->body ? b->body->rb : nullptr);
        t.trigger = a->trigger || b->trigger;
      }
      // Bullet's normal points from body 1 toward body 0.
      glm::vec3 normal = toGlm(pt.m_normalWorldOnB);
      if (swap) normal = -normal;
      glm::vec3 point = 0.5f * (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB()));
      if (t.points.empty()) t.relativeVelocity = pointVelocity(a->body, point) - pointVelocity(b->body, point);
      t.points.push_back({point, normal, pt.getDistance()});
      t.impulse += normal * pt.getAppliedImpulse();
    }
  }

  // Events are gathered in a local list and touching_ is replaced before a hook runs, so a hook
  // that leads to clear() does not disturb the loop.
  std::vector<std::pair<bool, Touch>> events;
  for (auto& [key, touch] : touching_) {
    if (!now.count(key)) events.emplace_back(false, std::move(touch));
  }
  for (auto& [key, touch] : now) {
    if (!touching_.count(key)) events.emplace_back(true, touch);
  }
  touching_ = std::move(now);

  for (const auto& [enter, touch] : events) {
    deliver(world, touch, enter, true);
    deliver(world, touch, enter, false);
  }
}

void ContactTracker::deliver(World& world, const Touch& touch, bool enter, bool sideA) {
  // A collider is still the one that touched while it is registered under the same number.
  Collider* self = (sideA ? touch.a : touch.b).get();
  if (!self || !self->state_ || self->state_->seq != (sideA ? touch.seqA : touch.seqB)) return;
  Collider* other = (sideA ? touch.b : touch.a).get();
  if (touch.trigger && !other) return;

  // The collider's object, then the body's object when the collider is a child.
  std::vector<Component*> targets;
  GameObject* selfObject = self->gameObject();
  for (const auto& c : selfObject->components()) targets.push_back(c.get());
  if (self->state_->body) {
    GameObject* bodyObject = self->state_->body->rb->gameObject();
    if (bodyObject != selfObject) {
      for (const auto& c : bodyObject->components()) targets.push_back(c.get());
    }
  }

  if (touch.trigger) {
    const char* where = enter ? "onTriggerEnter" : "onTriggerExit";
    for (Component* c : targets) {
      if (!c->isActiveAndEnabled()) continue;
      callGuarded(world, c, where, [&] { enter ? c->onTriggerEnter(other) : c->onTriggerExit(other); });
    }
    return;
  }

  Collision collision;
  collision.collider = sideA ? touch.b : touch.a;
  collision.rigidbody = sideA ? touch.bodyB : touch.bodyA;
  collision.gameObject = Ref<GameObject>(other ? other->gameObject() : nullptr);
  collision.thisCollider = Ref<Collider>(self);
  if (enter) {
    collision.contactCount = static_cast<int>(touch.points.size());
    collision.contacts = touch.points;
    // If a moves at 3 m/s and b at 1 along the same axis, a is told 2 and b is told -2.
    collision.relativeVelocity = sideA ? touch.relativeVelocity : -touch.relativeVelocity;
    collision.impulse = sideA ? touch.impulse : -touch.impulse;
    if (!sideA) {
      for (ContactPoint& p : collision.contacts) p.normal = -p.normal;
    }
  }
  const char* where = enter ? "onCollisionEnter" : "onCollisionExit";
  for (Component* c : targets) {
    if (!c->isActiveAndEnabled()) continue;
    callGuarded(world, c, where, [&] { enter ? c->onCollisionEnter(collision) : c->onCollisionExit(collision); });
  }
}

}  // namespace fw
