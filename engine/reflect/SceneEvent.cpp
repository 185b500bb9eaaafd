/*
 * Delivers an event to two kinds of receiver: bindings, which name an object and an operation and
 * can come from scene data, and listeners, which are plain callbacks. Firing runs the bindings
 * first and then the listeners, working on copies of both lists so receivers may change them. A
 * binding that cannot be resolved is warned about once and skipped, while an exception from a
 * receiver is reported as a fault and the rest still run. Scene loading resolves targets early
 * where it can and leaves the others to a path lookup at each firing.
 */
#include "engine/reflect/SceneEvent.h"

#include <exception>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace fw {

namespace {

// Whether an operation taking `kind` accepts `arg` (the same conversions
// TypeRegistry::call makes: int to float, int to bool; an operation taking
// nothing ignores the value).
bool argFits(ArgKind kind, const Arg& arg) {
  // Conversions go one way only: an int 1 suits a float or bool operation, but a float 1.0 is
  // refused by both int and bool.
  switch (kind) {
    case ArgKind::None: return true;
    case ArgKind::Bool: return std::holds_alternative<bool>(arg) || std::holds_alternative<int>(arg);
    case ArgKind::Int: return std::holds_alternative<int>(arg);
    case ArgKind::Float: return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
    case ArgKind::String: return std::holds_alternative<std::string>(arg);
  }
  return false;
}

// The cases follow the order of Arg's alternatives, so reordering that variant means changing this
// switch as well.
const char* argName(const Arg& arg) {
  switch (arg.index()) {
    case 0: return "nothing";
    case 1: return "a bool";
    case 2: return "an int";
    case 3: return "a float";
    default: return "a string";
  }
}

// Bindings added from code carry no path text, so the live object's path is used; if that object
// is gone too, the target shows as "".
std::string describeBinding(const SceneEvent::Binding& b) {
  std::string target = b.targetPath;
  if (target.empty()) {
    if (GameObject* go = b.target.get()) target = go->path();
  }
  return str("\"", target, "\" ", b.typeName.empty() ? "" : b.typeName + ".", b.method);
}

// Falls back to the current world when there is no source or the source belongs to none.
World* worldOf(const Component* source) {
  if (source != nullptr && source->world() != nullptr) return source->world();
  return World::current();
}

// Blames the receiving component when there is one, otherwise the event's source. With no world to
// report to, the fault still reaches the log.
void reportFault(const Component* faulty, const Component* source, const std::string& where, const std::string& what) {
  const Component* blamed = faulty != nullptr ? faulty : source;
  if (World* w = worldOf(blamed)) {
    w->reportFault(blamed, where.c_str(), what);
  } else {
    Log::error("GAME", str(blamed ? blamed->describePath() : std::string("(engine)"), " ", where, ": ", what));
  }
}

}  // namespace

// ---- listeners ---------------------------------------------------------------

SceneEvent::ListenerId SceneEvent::addRaw(std::function<void(const Arg&)> call) {
  // Shared ownership lets a running invoke keep the listener, and see its `removed` flag, after it
  // has left the list.
  auto listener = std::make_shared<Listener>();
  listener->id = nextId_++;
  listener->call = std::move(call);
  listeners_.push_back(listener);
  return listener->id;
}

bool SceneEvent::removeListener(ListenerId id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    // Erasing alone would not stop a running invoke, which iterates over its own copy of the list;
    // the flag makes it skip this listener.
    if ((*it)->id == id) {
      (*it)->removed = true;
      listeners_.erase(it);
      return true;
    }
  }
  return false;
}

void SceneEvent::removeAllListeners() {
  // Flags must be set before the clear, so that an invoke in progress skips the listeners it has
  // not reached yet.
  for (auto& l : listeners_) l->removed = true;
  listeners_.clear();
}

// A bool counts as 1 or 0; a string or an empty Arg gives 0.
float SceneEvent::argAsFloat(const Arg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
  return 0.0f;
}

// A float is truncated toward zero, so 2.9 gives 2 and -2.9 gives -2. Strings and an empty Arg
// give 0.
int SceneEvent::argAsInt(const Arg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  return 0;
}

// Any non-zero number is true. A string is false whatever its text, including "true".
bool SceneEvent::argAsBool(const Arg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  if (auto* f = std::get_if<float>(&a)) return *f != 0.0f;
  return false;
}

// Numbers and bools are not formatted; anything but a string gives an empty string.
std::string SceneEvent::argAsString(const Arg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  return {};
}

// ---- bindings ----------------------------------------------------------------

void SceneEvent::splitMethod(const std::string& text, std::string& typeName, std::string& method) {
  // Splits at the last dot: "Door.Open" gives type "Door" and method "Open". Without a dot the
  // type is empty, and callBinding then searches all the target's components.
  std::size_t dot = text.rfind('.');
  if (dot == std::string::npos) {
    typeName.clear();
    method = text;
  } else {
    typeName = text.substr(0, dot);
    method = text.substr(dot + 1);
  }
}

// Stores a handle and no path, so once the target is destroyed the binding is reported as gone and
// no lookup by name is tried.
void SceneEvent::addBinding(GameObject* target, const std::string& method, std::optional<Arg> arg) {
  Binding b;
  b.target = Ref<GameObject>(target);
  splitMethod(method, b.typeName, b.method);
  b.arg = std::move(arg);
  bindings_.push_back(std::move(b));
}

void SceneEvent::reportBindingOnce(const Component* source, std::size_t index, const std::string& problem) {
  // The key joins index and problem text, so an event fired every frame logs a given problem once,
  // while a different problem on the same binding is still logged.
  if (!reported_.insert(str(index, ":", problem)).second) return;
  std::string where = source ? source->describePath() : std::string("event");
  Log::warn("BIND", str(where, ": ", problem, " (binding skipped)"));
}

// Works in stages: find the object, pick the argument, find the operation, check the argument's
// type, then call. A failed stage reports and returns, so nothing is called on a partial match.
void SceneEvent::callBinding(const Component* source, const Binding& b, std::size_t index, const Arg& value) {
  GameObject* go = nullptr;
  // A handle takes priority over the path. If its object has died the binding stops here, and does
  // not go on to find another object that happens to have the same path.
  if (b.target.id()) {
    go = b.target.get();
    if (go == nullptr) {
      reportBindingOnce(source, index, str("the target of ", describeBinding(b), " is gone"));
      return;
    }
  } else if (!b.targetPath.empty()) {
    // The path is looked up again at each firing and the result is not stored, so the binding can
    // find an object created after loading.
    World* w = worldOf(source);
    go = w ? w->findObject(b.targetPath) : nullptr;
    if (go == nullptr) {
      reportBindingOnce(source, index, str("no active object \"", b.targetPath, "\" for ", describeBinding(b)));
      return;
    }
  } else {
    reportBindingOnce(source, index, str("binding ", describeBinding(b), " has no target"));
    return;
  }
  // An argument fixed in the binding replaces the event's value: a slider sending 0.3 to a binding
  // with arg 1 delivers 1.
  const Arg& arg = b.arg ? *b.arg : value;

  // SetActive belongs to the object and not to a component, so it is handled before the component
  // search and needs the explicit "GameObject." prefix.
  if (b.typeName == "GameObject") {
    if (b.method != "SetActive") {
      reportBindingOnce(source, index, str("GameObject has no bindable operation \"", b.method, "\" (SetActive only)"));
      return;
    }
    if (!argFits(ArgKind::Bool, arg)) {
      reportBindingOnce(source, index, str(describeBinding(b), " takes a bool, the binding gives ", argName(arg)));
      return;
    }
    // argFits has let through only a bool or an int, so std::get<int> cannot throw here.
    bool active = std::holds_alternative<bool>(arg) ? std::get<bool>(arg) : std::get<int>(arg) != 0;
    try {
      go->setActive(active);
    } catch (const std::exception& e) {
      reportFault(nullptr, source, str("event binding ", describeBinding(b)), e.what());
    } catch (...) {
      reportFault(nullptr, source, str("event binding ", describeBinding(b)), "unknown exception");
    }
    return;
  }

  Component* target = nullptr;
  const MethodInfo* info = nullptr;
  if (!b.typeName.empty()) {
    target = go->getComponent(b.typeName);
    if (target == nullptr) {
      reportBindingOnce(source, index, str(go->path(), " has no ", b.typeName, " for ", describeBinding(b)));
      return;
    }
    info = target->type() ? target->type()->method(b.method) : nullptr;
  } else {
    // With no type given, the first component in order that offers the operation wins; later ones
    // with the same name are not called.
    for (const auto& c : go->components()) {
      if (const MethodInfo* m = c->type() ? c->type()->method(b.method) : nullptr) {
        target = c.get();
        info = m;
        break;
      }
    }
  }
  if (info == nullptr) {
    reportBindingOnce(source, index, str("no bindable operation for ", describeBinding(b)));
    return;
  }
  // Checked before the call so that a mismatch is a one-time binding warning and not a fault at
  // each firing.
  if (!argFits(info->arg, arg)) {
    reportBindingOnce(source, index,
                      str(describeBinding(b), " takes ", argKindName(info->arg), ", the binding gives ", argName(arg)));
    return;
  }
  try {
    TypeRegistry::call(*target, info->name, arg);
  } catch (const std::exception& e) {
    reportFault(target, source, str("event binding ", describeBinding(b)), e.what());
  } catch (...) {
    reportFault(target, source, str("event binding ", describeBinding(b)), "unknown exception");
  }
}

void SceneEvent::invoke(const Component* source, const Arg& value) {
  // Snapshots: a receiver may add or remove bindings and listeners (or
  // destroy the source) while the event runs.
  const std::vector<Binding> bindings = bindings_;
  const std::vector<std::shared_ptr<Listener>> listeners = listeners_;
  // A receiver may destroy the source, so it is held as a handle and fetched again for each
  // receiver; after its death the remaining ones run with a null source.
  Ref<Component> alive(const_cast<Component*>(source));
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    callBinding(alive.get(), bindings[i], i, value);
  }
  for (const auto& l : listeners) {
    // Catches listeners removed by an earlier receiver during this same firing. Listeners added
    // meanwhile are not in the copy and wait for the next one.
    if (l->removed) continue;
    try {
      l->call(value);
    } catch (const std::exception& e) {
      reportFault(nullptr, alive.get(), "event listener", e.what());
    } catch (...) {
      reportFault(nullptr, alive.get(), "event listener", "unknown exception");
    }
  }
}

// ---- scene field ---------------------------------------------------------------

void FieldTraits<SceneEvent>::read(SceneEvent& v, const nlohmann::json& j, FieldContext& ctx) {
  const char* expected =
      "a list of bindings: {\"target\": \"Path/To/Object\", \"method\": \"Type.Operation\", \"arg\": optional}";
  if (j.is_null()) {
    v.clearBindings();
    return;
  }
  if (!j.is_array()) ctx.fail(expected);
  std::vector<SceneEvent::Binding> out;
  for (const nlohmann::json& entry : j) {
    if (!entry.is_object()) ctx.fail(expected);
    // Unknown keys are errors, so a misspelt "arg" is not silently ignored. "comment" is accepted
    // and its value unused.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (it.key() != "target" && it.key() != "method" && it.key() != "arg" && it.key() != "comment") {
        ctx.fail(str("a binding key (target, method, arg), not \"", it.key(), "\""));
      }
    }
    if (!entry.contains("target") || !entry["target"].is_string() || entry["target"].get<std::string>().empty()) {
      ctx.fail("a binding with a \"target\" object path");
    }
    if (!entry.contains("method") || !entry["method"].is_string() || entry["method"].get<std::string>().empty()) {
      ctx.fail("a binding with a \"method\" (\"Type.Operation\")");
    }
    SceneEvent::Binding b;
    b.targetPath = entry["target"].get<std::string>();
    SceneEvent::splitMethod(entry["method"].get<std::string>(), b.typeName, b.method);
    // A null "arg" counts as absent, which leaves the binding passing on the event's own value.
    if (entry.contains("arg") && !entry["arg"].is_null()) {
      const nlohmann::json& a = entry["arg"];
      // The integer test must precede is_number, which is also true for integers. So 1 is stored
      // as an int and fits int, float and bool operations, while 1.0 is stored as a float and fits
      // only float ones.
      if (a.is_boolean())
        b.arg = Arg(a.get<bool>());
      else if (a.is_number_integer())
        b.arg = Arg(a.get<int>());
      else if (a.is_number())
        b.arg = Arg(a.get<float>());
      else if (a.is_string())
        b.arg = Arg(a.get<std::string>());
      else
        ctx.fail("a binding \"arg\": true/false, a number or a string");
    }
    // A path of this file resolves now (and follows the object through
    // copies); anything else is looked up by path when the event fires.
    try {
      b.target = Ref<GameObject>(ctx.resolveObject(b.targetPath));
    } catch (const std::exception& e) {
      Log::warn("BIND", str(e.what(), "; the binding looks \"", b.targetPath, "\" up when the event fires"));
    }
    // These checks only warn: the binding is kept and resolved again when the event fires. An
    // operation without a type cannot be checked here, as it depends on the target's components.
    if (!b.typeName.empty() && b.typeName != "GameObject") {
      const ComponentType* type = TypeRegistry::instance().find(b.typeName);
      if (type == nullptr) {
        Log::warn("BIND",
                  str("binding ", describeBinding(b), ": \"", b.typeName, "\" is not a registered component type"));
      } else if (type->method(b.method) == nullptr) {
        Log::warn("BIND", str("binding ", describeBinding(b), ": ", b.typeName, " has no bindable operation \"",
                              b.method, "\""));
      }
    } else if (b.typeName == "GameObject" && b.method != "SetActive") {
      Log::warn("BIND", str("binding ", describeBinding(b), ": GameObject offers SetActive only"));
    }
    out.push_back(std::move(b));
  }
  // Replaces the list only after every entry has been read, so an error partway leaves the earlier
  // bindings untouched.
  v.bindings() = std::move(out);
}

// Moves handles onto the copied objects, so a copied button drives its own copied panel. Targets
// outside the copied tree stay as they are, and path text is not rewritten.
void FieldTraits<SceneEvent>::remap(SceneEvent& v, const RemapTable& map) {
  for (SceneEvent::Binding& b : v.bindings()) FieldTraits<Ref<GameObject>>::remap(b.target, map);
}

}  // namespace fw
