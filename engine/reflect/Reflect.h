/*
 * Turns member pointers into type-erased entries of a ComponentType, so loaders and events can
 * reach fields and operations by name without knowing the class. Each entry is a lambda that casts
 * the Component back to T and applies the member pointer; FieldTraits does the reading, copying
 * and remapping. Calls chain, and a repeated name replaces the earlier entry.
 */
#pragma once
// Builder handed to a component class's static `describe`: it lists the
// class's scene fields and bindable operations.
#include <string>
#include <type_traits>

#include "engine/core/ComponentType.h"
#include "engine/reflect/FieldTraits.h"

namespace fw {

// T is the class being described. Members may come from T or its bases, and the lambdas always
// cast to T first, so an entry must only be used on components that really are a T: the
// static_cast does not check.
template <typename T>
class Reflect {
 public:
  // Holds a reference, so `type` must outlive the builder. The stored lambdas capture only the
  // member pointer, so the builder itself can be a temporary.
  explicit Reflect(ComponentType& type) : type_(type) {}

  // A scene field. Members of a base class may be listed too.
  template <typename M, typename C>
  requires std::is_base_of_v<C, T> Reflect& field(const std::string& name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<M>::name();
    f.read = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
      FieldTraits<M>::read(static_cast<T&>(c).*member, j, ctx);
    };
    f.copy = [member](Component& dst, const Component& src) {
      FieldTraits<M>::copy(static_cast<T&>(dst).*member, static_cast<const T&>(src).*member);
    };
    f.remap = [member](Component& c, const RemapTable& map) { FieldTraits<M>::remap(static_cast<T&>(c).*member, map); };
    f.label = [member](Component& c, const char* l) { FieldTraits<M>::label(static_cast<T&>(c).*member, l); };
    // A field listed twice is replaced in its old position, so a derived class can redefine a
    // base's entry without changing the field order or leaving two readers for one name.
    for (auto& existing : type_.fields) {
      if (existing.name == name) {
        existing = std::move(f);
        return *this;
      }
    }
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // A bindable operation: void or Routine, taking nothing or one bool, int,
  // float or string.
  template <typename R, typename C>
  requires std::is_base_of_v<C, T> Reflect& method(const std::string& name, R (C::*fn)()) {
    MethodInfo m;
    m.name = name;
    m.arg = ArgKind::None;
    // The argument is dropped here, which is why an operation taking nothing can be bound to an
    // event that carries a value.
    bind<R>(m, [fn](Component& c, const Arg&) { return (static_cast<T&>(c).*fn)(); });
    type_.methods[name] = std::move(m);
    return *this;
  }

  template <typename R, typename C, typename A>
  requires std::is_base_of_v<C, T> Reflect& method(const std::string& name, R (C::*fn)(A)) {
    using Plain = std::remove_cvref_t<A>;
    // Plain strips const and reference, so an operation taking `const std::string&` is registered
    // as taking a string.
    MethodInfo m;
    m.name = name;
    m.arg = kindOf<Plain>();
    // std::get throws std::bad_variant_access unless the Arg already holds exactly Plain, so an
    // int meant for a float operation must be converted before this runs.
    bind<R>(m, [fn](Component& c, const Arg& a) { return (static_cast<T&>(c).*fn)(std::get<Plain>(a)); });
    type_.methods[name] = std::move(m);
    return *this;
  }

 private:
  template <typename P>
  static constexpr ArgKind kindOf() {
    if constexpr (std::is_same_v<P, bool>)
      return ArgKind::Bool;
    else if constexpr (std::is_same_v<P, int>)
      return ArgKind::Int;
    else if constexpr (std::is_same_v<P, float>)
      return ArgKind::Float;
    else {
      static_assert(std::is_same_v<P, std::string>, "bindable operations take bool, int, float or std::string");
      return ArgKind::String;
    }
  }

  // Fills exactly one of `routine` and `call`, chosen by the return type; returnsRoutine tells the
  // caller which one to run.
  template <typename R, typename F>
  static void bind(MethodInfo& m, F f) {
    if constexpr (std::is_same_v<R, Routine>) {
      m.returnsRoutine = true;
      m.routine = f;
    } else {
      static_assert(std::is_void_v<R>, "bindable operations return void or Routine");
      m.call = f;
    }
  }

  ComponentType& type_;
};

}  // namespace fw
