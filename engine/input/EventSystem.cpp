/*
 * Delivers pointer presses, drags and releases to registered targets. Each target keeps a back
 * pointer to its system, and add, remove and both destructors keep that pointer in step with the
 * target list. dispatch picks a target through hitTarget on a press, then follows the capture
 * stored under the pointer id until the release. Handlers may add or remove targets while they
 * run, so captures are looked up again after a call instead of being held across it.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace fw {

namespace {

// The names must stay in the order of the Handler enum, whose value is the index.
const char* handlerName(int handler) {
  static const char* const kNames[] = {"hitTest", "sortOrder", "onPointerDown", "onDrag", "onPointerUp"};
  return kNames[handler];
}

}  // namespace

PointerTarget::~PointerTarget() {
  if (eventSystem_ != nullptr) eventSystem_->remove(this);
}

// Clears the back pointers so that targets outliving the system do not call remove on it when they
// are destroyed.
EventSystem::~EventSystem() {
  for (const Entry& entry : targets_) entry.target->eventSystem_ = nullptr;
}

void EventSystem::add(PointerTarget* target) {
  if (target == nullptr) {
    Log::warn("EVENTS", "ignoring a null pointer target");
    return;
  }
  // Adding a target again keeps its registration order; to bring it in front of its equals, remove
  // it first.
  if (target->eventSystem_ == this) return;
  if (target->eventSystem_ != nullptr) target->eventSystem_->remove(target);
  targets_.push_back(Entry{target, nextOrder_++});
  target->eventSystem_ = this;
}

void EventSystem::remove(PointerTarget* target) {
  // Dropping a capture here sends no onPointerUp, so a target that removes itself while pressed
  // has to reset its own state.
  if (target == nullptr || target->eventSystem_ != this) return;
  std::erase_if(targets_, [target](const Entry& e) { return e.target == target; });
  std::erase_if(captures_, [target](const auto& item) { return item.second.target == target; });
  target->eventSystem_ = nullptr;
}

bool EventSystem::contains(const PointerTarget* target) const {
  return target != nullptr && target->eventSystem_ == this;
}

PointerTarget* EventSystem::captureOf(int pointerId) const {
  auto it = captures_.find(pointerId);
  return it == captures_.end() ? nullptr : it->second.target;
}

std::string EventSystem::nameOf(PointerTarget* target) {
  try {
    return target->targetName();
  } catch (...) {
    return "<unnamed target>";
  }
}

template <typename Call>
bool EventSystem::guarded(PointerTarget* target, Handler handler, Call&& call) {
  std::string what;
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  // The target may have removed itself before throwing; its name is still
  // safe to ask only while it is registered.
  std::string name = contains(target) ? nameOf(target) : "<removed target>";
  const char* handlerText = handlerName(static_cast<int>(handler));
  // The set remembers each name, handler and message, so a handler that fails the same way every
  // frame logs once. Targets with the same name share that entry.
  if (reported_.insert(str(name, '\n', handlerText, '\n', what)).second) {
    Log::error("EVENTS", str(name, ": ", handlerText, " failed: ", what));
  }
  return false;
}

PointerTarget* EventSystem::hitTarget(glm::vec2 position) {
  struct Candidate {
    PointerTarget* target;
    int sortOrder;
    std::uint64_t order;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(targets_.size());
  for (const Entry& entry : targets_) {
    int sortOrder = 0;
    // A target whose sortOrder throws stays a candidate with order 0.
    guarded(entry.target, Handler::SortOrder, [&] { sortOrder = entry.target->sortOrder(); });
    candidates.push_back(Candidate{entry.target, sortOrder, entry.order});
  }
  // Registration orders are unique, so the result is fully determined: sort orders 5, 0, 5
  // registered in that sequence are tested third, first, second.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
    return a.order > b.order;
  });
  for (const Candidate& candidate : candidates) {
    if (!contains(candidate.target)) continue;
    // Stays false when hitTest throws, so the search goes on to the target behind.
    bool hit = false;
    guarded(candidate.target, Handler::HitTest, [&] { hit = candidate.target->hitTest(position); });
    if (hit) return candidate.target;
  }
  return nullptr;
}

// Handles each pointer as press, drag, release, so a tap within one frame still sends both down
// and up. A press at (10, 10) already moved to (14, 10) gives a down with delta 0, then a drag
// with delta (4, 0).
void EventSystem::dispatch(const Input& input) {
  // Copy: a handler may change the input (e.g. press a virtual button) but
  // the pointer list of this frame stays as it was.
  const std::vector<Input::Pointer> pointers = input.pointers();
  std::set<int> present;

  auto sendUp = [this](int pointerId, glm::vec2 position) {
    auto it = captures_.find(pointerId);
    if (it == captures_.end()) return;
    Capture capture = it->second;
    // Erased before the call, so inside onPointerUp captureOf already returns null for this
    // pointer, and the local copy still supplies the positions.
    captures_.erase(it);
    PointerEvent event{pointerId, position, position - capture.lastPosition, capture.pressPosition,
                       nameOf(capture.target)};
    guarded(capture.target, Handler::Up, [&] { capture.target->onPointerUp(event); });
  };

  for (const Input::Pointer& pointer : pointers) {
    present.insert(pointer.id);
    if (pointer.pressed) {
      // A capture left over for this id (its release never reached us) ends first.
      if (captures_.count(pointer.id) != 0) sendUp(pointer.id, captures_[pointer.id].lastPosition);
      if (PointerTarget* target = hitTarget(pointer.pressPosition)) {
        // Capture before the call: a handler that removes its target drops it.
        captures_[pointer.id] = Capture{target, pointer.pressPosition, pointer.pressPosition};
        PointerEvent event{pointer.id, pointer.pressPosition, glm::vec2(0.0f), pointer.pressPosition, nameOf(target)};
        guarded(target, Handler::Down, [&] { target->onPointerDown(event); });
      }
    }
    // Looked up afresh because onPointerDown may have removed the target and its capture with it.
    auto it = captures_.find(pointer.id);
    if (it != captures_.end() && pointer.moved && pointer.position != it->second.lastPosition) {
      Capture& capture = it->second;
      PointerTarget* target = capture.target;
      PointerEvent event{pointer.id, pointer.position, pointer.position - capture.lastPosition, capture.pressPosition,
                         nameOf(target)};
      // Must come before the call: onDrag may remove the target, which erases the capture this
      // reference points to.
      capture.lastPosition = pointer.position;
      guarded(target, Handler::Drag, [&] { target->onDrag(event); });
    }
    if (pointer.released) sendUp(pointer.id, pointer.position);
  }

  // A captured pointer that is gone without a release (the input was reset,
  // or the mouse became touch emulation) still lets go of its target, so no
  // control stays held.
  std::vector<int> orphaned;
  // Ids are gathered first because sendUp erases from captures_, which must not happen while
  // iterating over it.
  for (const auto& [id, capture] : captures_) {
    if (present.count(id) == 0) orphaned.push_back(id);
  }
  for (int id : orphaned) {
    // An earlier onPointerUp in this loop may have removed this target too, so the capture can be
    // gone by now. Otherwise the release is sent at the last known position, with delta 0.
    auto it = captures_.find(id);
    if (it != captures_.end()) sendUp(id, it->second.lastPosition);
  }
}

}  // namespace fw
