#pragma once
// What a field reader needs from whoever is loading: resolving references by
// path, templates and assets, and reporting a bad value with its position.
#include <string>
#include <typeinfo>

namespace fw {

class GameObject;
class Component;

class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // "Canvas/Fail/Retry" (a path from a root of the same file) or "template:Name".
  virtual GameObject* resolveObject(const std::string& reference) = 0;
  // "Path" (first component that is a `wanted`) or "Path#Type".
  virtual Component* resolveComponent(const std::string& reference, const std::type_info& wanted,
                                      Component* (*cast)(Component*)) = 0;
  // Full path of an asset named "asset:sounds/coin.ogg" or "sounds/coin.ogg", below content/.
  virtual std::string assetPath(const std::string& reference) = 0;
  // Throws the loader's error, naming the file and position of the current value.
  [[noreturn]] virtual void fail(const std::string& expected) = 0;
};

}  // namespace fw
