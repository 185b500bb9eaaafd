/*
 * Looks up fields by linear scan in their stored order and methods by map key, giving null for
 * unknown names.
 */
#include "engine/core/ComponentType.h"

namespace fw {

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const MethodInfo* ComponentType::method(std::string_view methodName) const {
  auto it = methods.find(methodName);
  return it == methods.end() ? nullptr : &it->second;
}

}  // namespace fw
