#pragma once
// Where a frame's platform events come from. The InputSystem calls pump once
// per frame, between Input::beginFrame and Input::endEvents; the source
// turns every event it polled into the Input's platform events and may act
// on the world (a window close requests quit). Headless runs and tests have no source.
namespace fw {

class Input;
class World;

class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual void pump(Input& input, World& world) = 0;
};

}  // namespace fw
