#pragma once
// Every component class is registered here once (from app/), by name. Scene
// files, buttons, sliders, animation events and `invoke` reach a class's
// fields and operations only through this table.
//
//   struct GameManager : Component {
//     Ref<Image> healthBar;
//     void GamePause();
//     static void describe(Reflect<GameManager>& r) {
//       r.field("healthBar", &GameManager::healthBar);
//       r.method("GamePause", &GameManager::GamePause);
//     }
//   };
//   TypeRegistry::instance().add<GameManager>("GameManager");
//
// The table lives with the objects it makes; the builder handed to `describe`
// (Reflect<T>, engine/reflect/Reflect.h) lists the fields and operations. A
// class's header includes Reflect.h for its `describe`, so wherever add<T> is
// used the builder is complete.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Arg.h"
#include "engine/core/ComponentType.h"

namespace fw {

class Component;
template <typename T>
class Reflect;

class TypeRegistry {
 public:
  static TypeRegistry& instance();

  template <typename T>
  void add(const std::string& name) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->type = std::type_index(typeid(T));
    Reflect<T> r(*type);
    T::describe(r);
    const ComponentType* raw = type.get();
    type->create = [raw]() -> std::unique_ptr<Component> {
      auto c = std::make_unique<T>();
      prepare(*c, raw);
      return c;
    };
    insert(std::move(type));
  }

  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index type) const;
  std::unique_ptr<Component> create(std::string_view name) const;

  // Calls the bindable operation `name` of `target` with `arg` (converting
  // int to float where the operation takes a float). Operations that return a
  // Routine are started on the target. Answers false, with a log line, when
  // the class has no such operation or the argument does not fit.
  static bool call(Component& target, std::string_view name, const Arg& arg = {});

  // Sets the type of a component made outside the registry and labels its
  // reference fields with their names (so an empty one reports its field).
  static void prepare(Component& c, const ComponentType* type);

 private:
  TypeRegistry() = default;
  void insert(std::unique_ptr<ComponentType> type);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::unordered_map<std::type_index, const ComponentType*> byType_;
};

}  // namespace fw
