#pragma once
// The frame's input as a WorldSystem: owns the Input (with its VirtualInput
// layer) and the EventSystem, makes them current, and at frame step 1 runs
// the input frame protocol of Input.h:
//   Input::beginFrame → queued injections → EventSource::pump (platform
//   events, when there is a source) → Input::endEvents(unscaled dt) →
//   EventSystem::dispatch.
//
// Headless runs and tests have no event source. They drive input through the
// queue below: every queued press, release, move or touch is applied in the
// NEXT frame, right after beginFrame, through Input's own injection calls (the
// same paths SDL events take). So a key queued down reads "down" during
// exactly that next frame and "held" until a queued release, whose frame
// reads "up"; a down and an up queued for the same frame make a tap that is
// down and up in that frame. Names are checked when queued: an unknown one is
// logged and refused (false), and nothing is queued.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/WorldSystem.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"

namespace fw {

class EventSource;

class InputSystem : public WorldSystem {
 public:
  // `source` is not owned and may be null (headless); it must outlive this
  // system or be cleared with setEventSource first.
  explicit InputSystem(InputConfig config = {}, EventSource* source = nullptr);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The input system of the frame being run (or the last one created).
  static InputSystem* current();

  const char* systemName() const override { return "Input"; }
  void beginFrame(World& world, float unscaledDeltaTime) override;

  void setEventSource(EventSource* source) { source_ = source; }
  EventSource* eventSource() const { return source_; }

  Input& input() { return input_; }
  VirtualInput& virtualInput() { return input_.virtualInput(); }
  EventSystem& eventSystem() { return events_; }

  // ---- Injection, applied at the start of the next frame ----
  bool queueKeyDown(std::string_view keyName);  // SDL key names, lower-cased: "space", "left"
  bool queueKeyUp(std::string_view keyName);
  bool queueMouseButtonDown(int button);  // 0 left, 1 right, 2 middle, 3 and 4 side buttons
  bool queueMouseButtonUp(int button);
  void queueMouseMove(glm::vec2 positionPx);  // window pixels, origin bottom-left
  void queueTouchBegin(int finger, glm::vec2 positionPx);
  void queueTouchMove(int finger, glm::vec2 positionPx);
  void queueTouchEnd(int finger, glm::vec2 positionPx);
  bool queueGamepadButtonDown(std::string_view buttonName);  // SDL controller names: "a", "dpup"
  bool queueGamepadButtonUp(std::string_view buttonName);
  bool queueGamepadAxis(std::string_view axisName, float value);  // "leftx", -1..1
  // The on-screen controls' layer (what a touch button or stick would set).
  void queueVirtualButtonDown(std::string_view name);
  void queueVirtualButtonUp(std::string_view name);
  void queueVirtualAxis(std::string_view name, float value);

  // The general form all of the above use: `action` runs on the Input at the
  // start of the next frame. An action that throws is logged and skipped.
  void queue(std::function<void(Input&)> action);
  std::size_t queuedCount() const { return queued_.size(); }

 private:
  Input input_;
  EventSystem events_;
  EventSource* source_ = nullptr;
  std::vector<std::function<void(Input&)>> queued_;
};

}  // namespace fw
