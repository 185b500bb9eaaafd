#include "engine/core/TypeRegistry.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace fw {

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry* registry = new TypeRegistry();
  return *registry;
}

void TypeRegistry::insert(std::unique_ptr<ComponentType> type) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first record of a name or a class always stays: components made from
  // it point at it for their whole life. A repeat of the same registration
  // (a test fixture registering its classes in each set-up) changes nothing.
  auto sameName = byName_.find(type->name);
  if (sameName != byName_.end()) {
    FW_ASSERT(sameName->second->type == type->type, "component name \"", type->name,
              "\" registered for two classes; the first stays");
    return;
  }
  auto sameClass = byType_.find(type->type);
  if (!FW_ASSERT(sameClass == byType_.end(), "class registered as \"", type->name, "\" is already \"",
                 sameClass->second->name, "\"; the first name stays")) {
    return;
  }
  byType_[type->type] = type.get();
  byName_[type->name] = std::move(type);
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::create(std::string_view name) const {
  const ComponentType* type = find(name);
  return type ? type->create() : nullptr;
}

void TypeRegistry::prepare(Component& c, const ComponentType* type) {
  // The record's field readers cast the component to the record's class: a
  // record of another class would write through a wrong cast.
  if (type && !FW_ASSERT(type->type == std::type_index(typeid(c)), c.describePath(), ": the record of \"", type->name,
                         "\" is for another class; the component stays untyped")) {
    type = nullptr;
  }
  if (c.type_ &&
      !FW_ASSERT(c.type_ == type, c.describePath(), ": already typed as \"", c.type_->name, "\"; it keeps that type")) {
    return;
  }
  c.type_ = type;
  if (!type) return;
  for (const FieldInfo& f : type->fields) f.label(c, internLabel(f.name));
}

namespace {
// Converts `arg` to what an operation of `kind` takes; false when it cannot.
bool fitArg(ArgKind kind, const Arg& arg, Arg& out) {
  switch (kind) {
    case ArgKind::None: out = std::monostate{}; return true;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&arg)) {
        out = *b;
        return true;
      }
      if (auto* i = std::get_if<int>(&arg)) {
        out = *i != 0;
        return true;
      }
      return false;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&arg)) {
        out = *i;
        return true;
      }
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&arg)) {
        out = *f;
        return true;
      }
      if (auto* i = std::get_if<int>(&arg)) {
        out = static_cast<float>(*i);
        return true;
      }
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&arg)) {
        out = *s;
        return true;
      }
      return false;
  }
  return false;
}
}  // namespace

bool TypeRegistry::call(Component& target, std::string_view name, const Arg& arg) {
  const ComponentType* type = target.type();
  const MethodInfo* m = type ? type->method(name) : nullptr;
  if (!m) {
    Log::error("BIND", str(target.describePath(), ": no bindable operation \"", name, "\""));
    return false;
  }
  Arg fitted;
  if (!fitArg(m->arg, arg, fitted)) {
    Log::error("BIND", str(target.describePath(), ": operation \"", name, "\" takes ", argKindName(m->arg)));
    return false;
  }
  if (m->returnsRoutine) {
    target.startRoutine(m->routine(target, fitted));
  } else {
    m->call(target, fitted);
  }
  return true;
}

}  // namespace fw
