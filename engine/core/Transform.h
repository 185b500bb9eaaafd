#pragma once
// Position, rotation and scale of a game object relative to its parent, and
// the parent/child tree. World poses are derived on demand and cached until a
// local value above them changes.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace fw {

class GameObject;

class Transform : public Object {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }

  // Local pose (relative to the parent).
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  // World pose.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const;  // rotation only
  glm::vec3 transformVector(const glm::vec3& v) const;     // rotation and scale
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

  void translate(const glm::vec3& delta, bool worldSpace = false);
  void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
  void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // Hierarchy. setParent keeps the world pose unless told otherwise.
  Transform* parent() const { return parent_; }
  void setParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  const Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Child by "A/B/C" path below this transform (names of active or inactive children).
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform* other) const;
  int siblingIndex() const;

  // Counts every change of this transform's world pose (own or a parent's),
  // so physics and renderers can tell a moved object cheaply.
  unsigned long long changeStamp() const;

 private:
  friend class GameObject;
  friend class World;
  void markDirty();
  void invalidate();
  void detachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
  unsigned long long stamp_ = 0;
};

}  // namespace fw
