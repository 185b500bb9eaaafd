/*
 * Forwards a component's calls to its owner object and, through it, to the World, which holds the
 * routines and scheduled calls. A component with no owner or no World gets null, empty or false
 * answers, and its requests do nothing. Starting work also needs an object active in its
 * hierarchy, whereas stopping and cancelling need only a World, so cleanup still works on an
 * inactive object.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace fw {

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::name() const {
  // Static because the function returns a reference, which must stay valid for a detached
  // component.
  static const std::string kNone;
  return owner_ ? owner_->name() : kNone;
}

World* Component::world() const { return owner_ ? owner_->world() : nullptr; }

std::string Component::typeName() const {
  if (type_) return type_->name;
  int status = 0;
  const Component& self = *this;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If demangling
  // fails, the raw typeid name is returned.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(typeid(self).name(), nullptr, nullptr, &status),
                                             std::free);
  return status == 0 && out ? out.get() : typeid(self).name();
}

std::string Component::describePath() const {
  return str(owner_ ? owner_->path() : std::string("(detached)"), " (", typeName(), ")");
}

bool Component::compareTag(std::string_view tag) const { return owner_ && owner_->compareTag(tag); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World* w = world();
  // The flag is already stored, so a component not yet awake or in an inactive tree only remembers
  // it. A non-null World implies a non-null owner_, which makes the dereference here valid.
  if (!w || destroyed_ || !owner_->activeInHierarchy() || !awoken_) return;
  if (enabled) {
    w->enableComponent(this);
  } else {
    w->disableComponent(this);
  }
}

RoutineId Component::startRoutine(Routine routine) {
  World* w = world();
  if (!w || destroyed_ || !owner_->activeInHierarchy()) {
    Log::warn("CORE", str(describePath(), ": routine not started, the component is not active"));
    // 0 is the answer for every routine that did not start.
    return 0;
  }
  return w->routines().start(*this, std::move(routine));
}

RoutineId Component::startRoutine(const std::string& name) {
  const MethodInfo* m = type_ ? type_->method(name) : nullptr;
  // Only an operation that returns a Routine has its `routine` function set, and it must take no
  // argument because an empty Arg is passed below.
  if (!m || !m->returnsRoutine || m->arg != ArgKind::None) {
    Log::error("BIND", str(describePath(), ": no routine operation \"", name, "\""));
    return 0;
  }
  return startRoutine(m->routine(*this, Arg{}));
}

void Component::stopRoutine(RoutineId id) {
  if (World* w = world()) w->routines().stop(id);
}

void Component::stopAllRoutines() {
  if (World* w = world()) w->routines().stopOwner(*this);
}

void Component::invoke(const std::string& name, float delaySeconds) {
  World* w = world();
  if (!w || destroyed_ || !owner_->activeInHierarchy()) return;
  w->invokes().invoke(*this, name, delaySeconds);
}

void Component::invokeRepeating(const std::string& name, float firstSeconds, float periodSeconds) {
  World* w = world();
  if (!w || destroyed_ || !owner_->activeInHierarchy()) return;
  w->invokes().invokeRepeating(*this, name, firstSeconds, periodSeconds);
}

void Component::cancelInvoke(const std::string& name) {
  if (World* w = world()) w->invokes().cancel(*this, name);
}

void Component::cancelInvoke() {
  if (World* w = world()) w->invokes().cancelOwner(*this);
}

bool Component::isInvoking(const std::string& name) const {
  World* w = world();
  return w && w->invokes().isInvoking(*this, name);
}

}  // namespace fw
