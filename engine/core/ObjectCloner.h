#pragma once
// Deep copy of an object tree: every object, transform and component (scene
// fields copied through reflection), with references that pointed inside the
// original tree pointing at the matching part of the copy. References to
// anything outside the tree are kept. No hooks run; the copy is detached.
#include <memory>

namespace fw {

class GameObject;

class ObjectCloner {
 public:
  static std::unique_ptr<GameObject> clone(const GameObject& original);
};

}  // namespace fw
