/*
 * Turns the spans a frame's playback covered into a queue of event copies, then delivers one event
 * at a time to the components of an object. collect() replaces the queue, take() empties it into a
 * list of the caller's own, and fire() needs no state of this class, so a called operation can
 * lead to another collect() without touching the list being fired. Arguments are fitted to the
 * operation just before the call.
 */
#include "engine/animation/AnimationEventDispatch.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <variant>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace fw {

namespace {

// Converts an event's argument to what an operation taking `kind` needs; a
// missing argument reads as the kind's zero. False when it cannot.
bool fitEventArg(ArgKind kind, const Arg& arg, Arg& out) {
  // Besides exact matches only an int converts: 2 becomes true for a bool operation and 2.0 for a
  // float one. An int operation refuses a float or a bool, and a string operation takes strings
  // only.
  const bool none = std::holds_alternative<std::monostate>(arg);
  switch (kind) {
    case ArgKind::None: out = std::monostate{}; return true;
    case ArgKind::Bool:
      if (none)
        out = false;
      else if (auto* b = std::get_if<bool>(&arg))
        out = *b;
      else if (auto* i = std::get_if<int>(&arg))
        out = *i != 0;
      else
        return false;
      return true;
    case ArgKind::Int:
      if (none)
        out = 0;
      else if (auto* i = std::get_if<int>(&arg))
        out = *i;
      else
        return false;
      return true;
    case ArgKind::Float:
      if (none)
        out = 0.0f;
      else if (auto* f = std::get_if<float>(&arg))
        out = *f;
      else if (auto* i = std::get_if<int>(&arg))
        out = static_cast<float>(*i);
      else
        return false;
      return true;
    case ArgKind::String:
      if (none)
        out = std::string();
      else if (auto* s = std::get_if<std::string>(&arg))
        out = *s;
      else
        return false;
      return true;
  }
  return false;
}

}  // namespace

void AnimationEventDispatch::collect(const AnimatorController& c, const std::vector<LayerPlayback>& layers,
                                     const std::vector<AnimatorParameterValue>& values,
                                     const std::vector<LayerPlayback::Span>& spans, const std::vector<int>& spanLayer) {
  pending_.clear();
  for (std::size_t i = 0; i < spans.size() && i < spanLayer.size(); ++i) {
    const LayerPlayback::Span& span = spans[i];
    const std::size_t l = static_cast<std::size_t>(spanLayer[i]);
    // Written as a negated "greater than" so that a NaN weight is skipped as well.
    if (l >= layers.size() || l >= c.layers.size() || !(layers[l].weight > 0.0f)) continue;
    const AnimatorLayer& layer = c.layers[l];
    if (span.state < 0 || static_cast<std::size_t>(span.state) >= layer.states.size()) continue;
    const AnimatorState& state = layer.states[static_cast<std::size_t>(span.state)];
    clips_.clear();
    // Only the clip index of each entry is used below, so a clip with a small share of the blend
    // fires its events in full.
    StateMotion::clips(c, state, values, clips_);
    for (const StateMotion::WeightedClip& wc : clips_) {
      const AnimationClip* clip = c.clips[static_cast<std::size_t>(wc.clip)].clip.get();
      if (!clip || clip->events.empty()) continue;
      for (const AnimationEvent& e : clip->events) {
        // The event's place as a fraction of the clip: 0.5 s in a 2 s clip gives 0.25. The clamp
        // matters because the loader accepts times slightly past the length, which would otherwise
        // land above 1.
        const double point = clip->length > 0.0f ? std::clamp(e.time / clip->length, 0.0f, 1.0f) : 0.0;
        // Looping follows the state's flag, not the clip's, since a state can override what its
        // clips say.
        long long n = LayerPlayback::crossings(span.from, span.to, point, span.includeFrom, state.loop);
        n = std::min(n, kMaxRepeats);
        for (long long k = 0; k < n; ++k) pending_.push_back(e);
      }
    }
  }
}

std::vector<AnimationEvent> AnimationEventDispatch::take() {
  std::vector<AnimationEvent> out;
  out.swap(pending_);
  return out;
}

void AnimationEventDispatch::fire(GameObject& owner, World* world, const AnimationEvent& event, const Warn& warn) {
  bool received = false;
  // The loop goes by index and reads the size again on each pass, so it holds no iterator across a
  // call that might add a component.
  for (std::size_t i = 0; i < owner.components().size(); ++i) {
    Component* comp = owner.components()[i].get();
    const MethodInfo* m = comp->type() ? comp->type()->method(event.functionName) : nullptr;
    if (!m) continue;
    // Set before the enabled check: a disabled component with the operation still counts as a
    // receiver, so no "no receiver" warning follows.
    received = true;
    if (!comp->isActiveAndEnabled()) continue;
    Arg arg;
    if (!fitEventArg(m->arg, event.arg, arg)) {
      // The key holds the operation and the component type, so each mismatched pair gets its own
      // warning.
      warn(str("eventarg:", event.functionName, ":", comp->typeName()),
           str("animation event \"", event.functionName, "\": ", comp->typeName(), ".", event.functionName, " takes ",
               argKindName(m->arg), ", the event gives another kind; skipped"));
      continue;
    }
    try {
      TypeRegistry::call(*comp, event.functionName, arg);
    } catch (const std::exception& e) {
      // Without a world the exception is dropped silently; the loop goes on either way.
      if (world) world->reportFault(comp, str("animation event \"", event.functionName, "\"").c_str(), e.what());
    } catch (...) {
      if (world) {
        world->reportFault(comp, str("animation event \"", event.functionName, "\"").c_str(), "unknown exception");
      }
    }
  }
  if (!received) {
    warn(str("event:", event.functionName),
         str("animation event \"", event.functionName, "\" has no receiver (no component of ", owner.name(),
             " has that bindable operation)"));
  }
}

}  // namespace fw
