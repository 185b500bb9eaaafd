#pragma once
// Something on screen that takes pointer presses, drags and releases: the UI
// components implement it and register with the EventSystem.
//
// A target unregisters itself when destroyed, so it can never be called after
// its end; registering with a second event system moves it there.
#include <string>

#include "engine/input/PointerEvent.h"

namespace fw {

class EventSystem;

class PointerTarget {
 public:
  PointerTarget() = default;
  // A copy is a new target: it is not registered anywhere.
  PointerTarget(const PointerTarget&) {}
  PointerTarget& operator=(const PointerTarget&) { return *this; }
  virtual ~PointerTarget();

  // `screenPx` is in pixels, origin bottom-left.
  virtual bool hitTest(glm::vec2 screenPx) const = 0;
  // Higher is in front; equal orders put the later-registered target in front.
  virtual int sortOrder() const { return 0; }
  virtual std::string targetName() const = 0;

  virtual void onPointerDown(const PointerEvent& event) { (void)event; }
  virtual void onPointerUp(const PointerEvent& event) { (void)event; }
  virtual void onDrag(const PointerEvent& event) { (void)event; }

  EventSystem* eventSystem() const { return eventSystem_; }

 private:
  friend class EventSystem;
  EventSystem* eventSystem_ = nullptr;
};

}  // namespace fw
