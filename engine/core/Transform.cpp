#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Euler.h"

namespace fw {

namespace {
// One counter for every transform: a background scene load moves the objects
// it builds on its worker thread while the main thread moves the live scene's,
// so the count is atomic (only uniqueness matters, hence relaxed).
unsigned long long nextStamp() {
  static std::atomic<unsigned long long> stamp{0};
  return stamp.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

void Transform::markDirty() {
  // Only this transform is stamped: a child's stamp is the newest of its own
  // and its parents' (changeStamp), so a parent's move reaches it unwalked.
  stamp_ = nextStamp();
  invalidate();
}

void Transform::invalidate() {
  // A cached world matrix is computed from its parent's, so a clean transform
  // has only clean parents: a dirty one has a dirty subtree already, and an
  // animator that sets every bone of a skeleton walks it once, not per bone.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->invalidate();
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
  // mat4_cast expects a unit quaternion, and repeated products would slowly drift from unit
  // length.
  localRotation_ = glm::normalize(q);
  markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  markDirty();
}

glm::vec3 Transform::localEulerAngles() const { return Euler::fromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(Euler::toQuat(d)); }

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Scale applies first, then rotation, then translation: with scale 2, 90 degrees about Y and
    // position (5,0,0), the point (1,0,0) becomes (2,0,0), then (0,0,-2), then (5,0,-2).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

// Needs a non-zero scale on each axis here and in the ancestors; otherwise the matrix has no
// inverse.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  // Rotations between levels are ignored, hence lossy: a child turned 90 degrees about Z under a
  // parent scaled (2,1,1) reports (2,1,1), although it is stretched along its own Y axis.
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::setPosition(const glm::vec3& p) {
  if (parent_) {
    setLocalPosition(glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)));
  } else {
    setLocalPosition(p);
  }
}

void Transform::setRotation(const glm::quat& q) {
  if (parent_) {
    // World rotation is parent * local, so the parent's part is cancelled from the left.
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
  } else {
    setLocalRotation(q);
  }
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  setRotation(q);
  setPosition(p);
}

glm::vec3 Transform::eulerAngles() const { return Euler::fromQuat(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(Euler::toQuat(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::transformVector(const glm::vec3& v) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length is in world units even under a scaled
  // parent.
  setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  glm::quat r = Euler::toQuat(eulerDegrees);
  if (worldSpace) {
    setRotation(r * rotation());
  } else {
    setLocalRotation(localRotation_ * r);
  }
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat r = Euler::angleAxis(degrees, axis);
  setPosition(point + r * (position() - point));
  setRotation(r * rotation());
}

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  glm::vec3 d = worldPoint - position();
  // The test is on squared length, so the cutoff is a distance of 1e-6.
  if (glm::dot(d, d) < 1e-12f) return;  // looking at itself: keep the rotation
  setRotation(Euler::lookRotation(d, worldUp));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

const Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Takes the first child with a matching name at each level and does not backtrack: if only the
// second of two "A" children holds "B", "A/B" gives null. An empty path gives this transform.
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->owner_->name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// The walk starts at this transform, so it counts as its own child; setParent relies on that to
// refuse parenting a node to itself.
bool Transform::isChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

unsigned long long Transform::changeStamp() const {
  // Stamps only grow, so the newest along the chain changes whenever this
  // transform or any parent is set (or the chain itself is changed).
  unsigned long long s = stamp_;
  for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
  return s;
}

// Leaves the cached matrix untouched, so a caller that keeps using the transform must mark it
// dirty after relinking.
void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(this)) return;  // would make a cycle
  owner_->reparent(parent, worldPositionStays);
}

}  // namespace fw
