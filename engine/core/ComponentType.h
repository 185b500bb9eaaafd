#pragma once
// What the engine knows about one component class: how to make it, its scene
// fields and its bindable operations by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Arg.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Routine.h"

namespace fw {

class Component;
class FieldContext;

// Old handle → new object, filled while an object tree is copied.
using RemapTable = std::unordered_map<std::uint64_t, class Object*>;
inline std::uint64_t remapKey(HandleId id) { return (static_cast<std::uint64_t>(id.slot) << 32) | id.generation; }

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
  std::function<void(Component&, const Component&)> copy;
  std::function<void(Component&, const RemapTable&)> remap;
  std::function<void(Component&, const char*)> label;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool returnsRoutine = false;
  std::function<void(Component&, const Arg&)> call;        // returnsRoutine == false
  std::function<Routine(Component&, const Arg&)> routine;  // returnsRoutine == true
};

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::map<std::string, MethodInfo, std::less<>> methods;

  const FieldInfo* field(std::string_view fieldName) const;
  const MethodInfo* method(std::string_view methodName) const;
};

}  // namespace fw
