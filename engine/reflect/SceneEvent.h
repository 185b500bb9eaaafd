#pragma once
// An event that scene data and code can both hook into: a button's click, a
// slider's value change, an animation event.
//
// Two kinds of receiver, called in this order by invoke():
//   bindings   written in the scene file (or added by code with addBinding):
//              a target object and an operation reached by name through the
//              reflection table, optionally with a fixed argument;
//   listeners  C++ callables added at run time with addListener.
//
// Scene format (a list; each entry one binding):
//   "onClick": [
//     { "target": "GameManager", "method": "GameManager.GamePause" },
//     { "target": "Canvas/Fail", "method": "GameObject.SetActive", "arg": false },
//     { "target": "Audio", "method": "SoundsManager.Music_VolumeChanged" }
//   ]
// "target" is an object path from a root of the same file. A path that is not
// in the file is logged when the scene loads and looked up in the running
// World (active objects, scene and persistent) each time the event fires.
// "method" is "Type.Operation" (a registered component type and one of its
// bindable operations), "Operation" alone (the first component on the target
// that has it), or the built-in "GameObject.SetActive" (bool).
// "arg" is true/false, an integer, a number or a string. Without "arg" the
// binding is dynamic: it receives the value the event passes (a slider passes
// its new value as a float; a click passes nothing).
//
// Faults never escape invoke(): a binding whose target is gone or was never
// found, whose component or operation does not exist, or whose argument does
// not fit, is logged once (tag "BIND") and skipped each time; an exception
// thrown by an operation or a listener is reported through the World's
// reportFault (once per component, place and message) and the next receiver
// still runs.
//
// Copying an object tree (instantiate) copies the bindings, with targets
// inside the copied tree pointing into the copy; code listeners are not
// copied.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldTraits.h"

namespace fw {

class Component;
class GameObject;

class SceneEvent {
 public:
  using ListenerId = std::uint64_t;

  struct Binding {
    Ref<GameObject> target;  // set when the target was found in the file (or given by code)
    std::string targetPath;  // as written; used to look the target up when `target` was never set
    std::string typeName;    // "GameManager", "GameObject", or empty: any component with `method`
    std::string method;      // "GamePause"
    std::optional<Arg> arg;  // empty: the event's own value is passed
  };

  SceneEvent() = default;
  SceneEvent(const SceneEvent& other) : bindings_(other.bindings_) {}
  SceneEvent& operator=(const SceneEvent& other) {
    bindings_ = other.bindings_;
    return *this;
  }

  // ---- Code listeners ----
  // `f` takes nothing, an Arg, or one float, int, bool or std::string (the
  // event's value converted; a missing or unconvertible value reads 0 / false
  // / empty).
  template <typename F>
  ListenerId addListener(F&& f);
  bool removeListener(ListenerId id);
  void removeAllListeners();  // code listeners only; scene bindings stay
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // ---- Bindings ----
  // `method` as in the scene format ("Type.Operation" or "Operation").
  void addBinding(GameObject* target, const std::string& method, std::optional<Arg> arg = std::nullopt);
  void addBinding(Binding binding) { bindings_.push_back(std::move(binding)); }
  const std::vector<Binding>& bindings() const { return bindings_; }
  std::vector<Binding>& bindings() { return bindings_; }
  void clearBindings() { bindings_.clear(); }

  // Calls every binding, then every listener. `source` is the component that
  // raises the event (named in log lines; may be null); `value` is passed to
  // dynamic bindings and to listeners.
  void invoke(const Component* source, const Arg& value = {});

  // Splits "Type.Operation" into its parts; "Operation" alone gives an empty type.
  static void splitMethod(const std::string& text, std::string& typeName, std::string& method);

 private:
  struct Listener {
    ListenerId id = 0;
    std::function<void(const Arg&)> call;
    bool removed = false;
  };

  template <typename T>
  struct ListenerArg : ListenerArg<decltype(&T::operator())> {};
  template <typename C, typename R, typename A>
  struct ListenerArg<R (C::*)(A) const> {
    using type = std::remove_cvref_t<A>;
  };
  template <typename C, typename R, typename A>
  struct ListenerArg<R (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
  };
  template <typename R, typename A>
  struct ListenerArg<R (*)(A)> {
    using type = std::remove_cvref_t<A>;
  };

  static float argAsFloat(const Arg& a);
  static int argAsInt(const Arg& a);
  static bool argAsBool(const Arg& a);
  static std::string argAsString(const Arg& a);

  ListenerId addRaw(std::function<void(const Arg&)> call);
  void callBinding(const Component* source, const Binding& binding, std::size_t index, const Arg& value);
  void reportBindingOnce(const Component* source, std::size_t index, const std::string& problem);

  std::vector<Binding> bindings_;
  std::vector<std::shared_ptr<Listener>> listeners_;
  ListenerId nextId_ = 1;
  std::set<std::string> reported_;
};

template <typename F>
SceneEvent::ListenerId SceneEvent::addListener(F&& f) {
  using Fn = std::decay_t<F>;
  Fn fn(std::forward<F>(f));
  if constexpr (std::is_invocable_v<Fn&>) {
    return addRaw([fn](const Arg&) mutable { fn(); });
  } else {
    using A = typename ListenerArg<Fn>::type;
    if constexpr (std::is_same_v<A, Arg>) {
      return addRaw([fn](const Arg& a) mutable { fn(a); });
    } else if constexpr (std::is_same_v<A, float>) {
      return addRaw([fn](const Arg& a) mutable { fn(argAsFloat(a)); });
    } else if constexpr (std::is_same_v<A, int>) {
      return addRaw([fn](const Arg& a) mutable { fn(argAsInt(a)); });
    } else if constexpr (std::is_same_v<A, bool>) {
      return addRaw([fn](const Arg& a) mutable { fn(argAsBool(a)); });
    } else {
      static_assert(std::is_same_v<A, std::string>, "listeners take nothing, an Arg, float, int, bool or std::string");
      return addRaw([fn](const Arg& a) mutable { fn(argAsString(a)); });
    }
  }
}

// Scene field: a list of bindings (format at the top of this file).
template <>
struct FieldTraits<SceneEvent> {
  static const char* name() { return "event bindings"; }
  static void read(SceneEvent& v, const nlohmann::json& j, FieldContext& ctx);
  static void copy(SceneEvent& dst, const SceneEvent& src) { dst = src; }
  static void remap(SceneEvent& v, const RemapTable& map);
  static void label(SceneEvent&, const char*) {}
};

}  // namespace fw
