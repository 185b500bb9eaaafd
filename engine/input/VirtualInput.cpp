/*
 * Keeps axis values and button flags by name and merges them with a hardware Input whenever they
 * are read. The static functions look up the current Input's layer on each call and forward to the
 * instance functions, which work on two maps. Direct presses change the flags at once, while
 * queued ones wait for beginFrame, the only place where down and up are cleared. The merge asks
 * the Input given at construction, not the current one.
 */
#include "engine/input/VirtualInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace fw {

namespace {

VirtualInput* currentLayer() {
  // Shared by all callers for the life of the process, so a control polled each frame does not
  // flood the log.
  static bool warned = false;
  Input* input = Input::current();
  if (input == nullptr) {
    if (!warned) {
      warned = true;
      Log::warn("INPUT", "virtual input used before an Input was made current; ignored");
    }
    return nullptr;
  }
  return &input->virtualInput();
}

}  // namespace

// ---------------------------------------------------------------- static face

void VirtualInput::setAxis(std::string_view name, float value) {
  if (VirtualInput* layer = currentLayer()) layer->setAxisValue(name, value);
}

float VirtualInput::getAxis(std::string_view name) {
  VirtualInput* layer = currentLayer();
  return layer != nullptr ? layer->axisValue(name) : 0.0f;
}

void VirtualInput::pressButton(std::string_view name) {
  if (VirtualInput* layer = currentLayer()) layer->press(name);
}

void VirtualInput::releaseButton(std::string_view name) {
  if (VirtualInput* layer = currentLayer()) layer->release(name);
}

void VirtualInput::queuePress(std::string_view name) {
  if (VirtualInput* layer = currentLayer()) layer->queue(name, true);
}

void VirtualInput::queueRelease(std::string_view name) {
  if (VirtualInput* layer = currentLayer()) layer->queue(name, false);
}

void VirtualInput::queue(std::string_view name, bool press) { queued_.emplace_back(std::string(name), press); }

bool VirtualInput::getButton(std::string_view name) {
  VirtualInput* layer = currentLayer();
  return layer != nullptr && layer->held(name);
}

bool VirtualInput::getButtonDown(std::string_view name) {
  VirtualInput* layer = currentLayer();
  return layer != nullptr && layer->wentDown(name);
}

bool VirtualInput::getButtonUp(std::string_view name) {
  VirtualInput* layer = currentLayer();
  return layer != nullptr && layer->wentUp(name);
}

// ---------------------------------------------------------------- instance face

void VirtualInput::setAxisValue(std::string_view name, float value) {
  // This has to come before the clamp, since std::clamp passes NaN through. Infinity also becomes
  // 0 here rather than 1 or -1.
  if (!std::isfinite(value)) {
    Log::warn("INPUT", str("virtual axis \"", name, "\" set to ", value, "; using 0"));
    value = 0.0f;
  }
  value = std::clamp(value, -1.0f, 1.0f);
  auto it = axes_.find(name);
  if (it == axes_.end()) {
    axes_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

float VirtualInput::axisValue(std::string_view name) const {
  float value = 0.0f;
  auto it = axes_.find(name);
  if (it != axes_.end()) value = it->second;
  // hasAxis is asked first so that a name the hardware side does not define never reaches its
  // axisValue.
  if (fallback_ && hardware_ != nullptr && hardware_->hasAxis(name)) {
    float hardware = hardware_->axisValue(name);
    // The sign survives the comparison: 0.3 on screen against -0.8 from hardware gives -0.8. On a
    // tie, such as 0.5 against -0.5, the on-screen value stays.
    if (std::fabs(hardware) > std::fabs(value)) value = hardware;
  }
  return value;
}

void VirtualInput::press(std::string_view name) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
  if (!it->second.held) {
    it->second.held = true;
    it->second.down = true;
  }
}

void VirtualInput::release(std::string_view name) {
  auto it = buttons_.find(name);
  // A name that was never pressed gets no entry. The down flag is left alone below, so a press and
  // release within one frame reads as both down and up.
  if (it == buttons_.end() || !it->second.held) return;
  it->second.held = false;
  it->second.up = true;
}

// Null means the name was never pressed on this layer; callers then go on to the hardware.
const VirtualInput::ButtonState* VirtualInput::findButton(std::string_view name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : &it->second;
}

bool VirtualInput::held(std::string_view name) const {
  const ButtonState* state = findButton(name);
  if (state != nullptr && state->held) return true;
  return fallback_ && hardware_ != nullptr && hardware_->hasButton(name) && hardware_->buttonHeld(name);
}

// Edges of the two sources are joined as they are, not derived from the combined held state: a key
// pressed while the on-screen button is already held still reads as a new down.
bool VirtualInput::wentDown(std::string_view name) const {
  const ButtonState* state = findButton(name);
  if (state != nullptr && state->down) return true;
  return fallback_ && hardware_ != nullptr && hardware_->hasButton(name) && hardware_->buttonWentDown(name);
}

bool VirtualInput::wentUp(std::string_view name) const {
  const ButtonState* state = findButton(name);
  if (state != nullptr && state->up) return true;
  return fallback_ && hardware_ != nullptr && hardware_->hasButton(name) && hardware_->buttonWentUp(name);
}

void VirtualInput::beginFrame() {
  // Clearing must come before the replay, or the queued presses would lose their down flag before
  // anyone read it. The held flag carries over from frame to frame.
  for (auto& [name, state] : buttons_) state.down = state.up = false;
  std::vector<std::pair<std::string, bool>> queued;
  queued.swap(queued_);
  for (const auto& [name, press] : queued) {
    // The loop variable press hides the method of that name, hence the this-> in the call.
    if (press)
      this->press(name);
    else
      release(name);
  }
}

}  // namespace fw
