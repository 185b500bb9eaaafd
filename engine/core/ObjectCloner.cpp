/*
 * Copies a game object tree in two passes. First copyTree builds the objects, transforms and
 * components, recording each copy in a RemapTable under its original's handle and each component
 * couple in a Pair list. Then clone fills in the fields, which must wait until the table covers
 * the whole tree, because a field may refer to an object built later.
 */
#include "engine/core/ObjectCloner.h"

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace fw {

namespace {

struct Pair {
  const Component* from;
  Component* to;
};

GameObject* copyTree(const GameObject& src, RemapTable& map, std::vector<Pair>& pairs) {
  auto* dst = new GameObject(src.name());
  dst->setTag(src.tag());
  dst->setLayer(src.layer());
  dst->setActive(src.activeSelf());
  Transform* t = dst->transform();
  t->setLocalPosition(src.transform()->localPosition());
  t->setLocalRotation(src.transform()->localRotation());
  t->setLocalScale(src.transform()->localScale());
  map[remapKey(src.handle())] = dst;
  map[remapKey(src.transform()->handle())] = t;
  for (const auto& c : src.components()) {
    const ComponentType* type = c->type();
    if (!type) {
      Log::warn("CORE", str(c->describePath(), ": unregistered component is not copied"));
      continue;
    }
    std::unique_ptr<Component> copy = type->create();
    copy->setEnabled(c->enabled());
    // Through this reference typeid gives the component's dynamic type, not plain Component.
    const Component& source = *c;
    Component* raw = dst->addComponent(std::move(copy), typeid(source));
    map[remapKey(c->handle())] = raw;
    pairs.push_back({c.get(), raw});
  }
  for (Transform* child : src.transform()->children()) {
    GameObject* copy = copyTree(*child->gameObject(), map, pairs);
    copy->transform()->setParent(t, false);
  }
  return dst;
}

}  // namespace

std::unique_ptr<GameObject> ObjectCloner::clone(const GameObject& original) {
  RemapTable map;
  std::vector<Pair> pairs;
  std::unique_ptr<GameObject> root(copyTree(original, map, pairs));
  for (const Pair& p : pairs) {
    for (const FieldInfo& f : p.to->type()->fields) {
      f.copy(*p.to, *p.from);
      // Must follow the copy: until then the field does not hold the original's reference that is
      // looked up in the map.
      f.remap(*p.to, map);
    }
  }
  return root;
}

}  // namespace fw
