#pragma once
// Routes pointers (the mouse and each finger) to PointerTargets.
//
// dispatch(input) runs once per frame after Input::endEvents. For each pointer
// that went down this frame the targets are hit-tested front to back (highest
// sortOrder first; equal orders: the later-registered one in front); the first
// hit gets onPointerDown and captures that pointer. While captured, moves send
// onDrag to the capturing target and the release sends it onPointerUp, wherever
// the pointer is by then. Every finger is captured on its own, so two fingers
// can hold two targets. A pointer that went down over nothing is ignored until
// it is released.
//
// Removing a target (or destroying it) drops its captures; it gets no further
// call. A handler that throws is logged once per target, handler and message
// (tag "EVENTS") and dispatch carries on with the next call.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/PointerTarget.h"

namespace fw {

class Input;

class EventSystem {
 public:
  EventSystem() = default;
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  void add(PointerTarget* target);
  void remove(PointerTarget* target);
  bool contains(const PointerTarget* target) const;
  int targetCount() const { return static_cast<int>(targets_.size()); }

  void dispatch(const Input& input);

  // The target holding a pointer, or null.
  PointerTarget* captureOf(int pointerId) const;

 private:
  struct Entry {
    PointerTarget* target = nullptr;
    std::uint64_t order = 0;  // registration order: later is in front among equals
  };
  struct Capture {
    PointerTarget* target = nullptr;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
  };
  enum class Handler { HitTest, SortOrder, Down, Drag, Up };

  PointerTarget* hitTarget(glm::vec2 position);
  // Runs one handler call, catching what it throws; false if it threw.
  template <typename Call>
  bool guarded(PointerTarget* target, Handler handler, Call&& call);
  std::string nameOf(PointerTarget* target);

  std::vector<Entry> targets_;
  std::uint64_t nextOrder_ = 0;
  std::map<int, Capture> captures_;
  std::set<std::string> reported_;
};

}  // namespace fw
