/*
 * Steps through the controls and catches a new binding for the one shown. Rebind sets waiting_,
 * and update then polls the input until something binds or Escape is pressed; stepping, a
 * successful reset or enabling the panel again also ends the wait. action_ selects the control for
 * show, Rebind and update alike, and it is kept when the panel is hidden and shown again.
 */
#include "frontend/RebindPanel.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputNames.h"
#include "engine/scene/Content.h"
#include "engine/ui/FocusNavigator.h"
#include "frontend/ControlBindings.h"

namespace fw {

void RebindPanel::onEnable() {
  waiting_ = false;
  show();
  status("");
}

void RebindPanel::show() {
  Text* text = actionText.get();
  const Input* input = Input::current();
  const auto& actions = ControlBindings::actions();
  if (text == nullptr || actions.empty()) return;
  const ControlBindings::Action& a = actions[action_ % actions.size()];
  std::string label = a.label;
  // std::toupper is undefined for negative values other than EOF, which a plain char can hold,
  // hence the cast to unsigned char.
  if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  text->text =
      str(label, ": ", input != nullptr ? ControlBindings::describe(*input, a.name, a.side) : std::string("-"));
}

void RebindPanel::status(const std::string& line) {
  if (Text* text = statusText.get()) text->text = line;
  if (GameObject* back = statusBack.get()) back->setActive(!line.empty());
}

void RebindPanel::holdNavigator() {
  // The screen's focus navigator leaves the keys and the pad alone while a
  // binding is awaited and in the frame after, so the press being bound
  // neither moves the focus, presses a button nor leaves the screen.
  if (FocusNavigator* nav = gameObject()->getComponentInParent<FocusNavigator>())
    nav->holdInputUntil(Time::frameCount() + 1);
}

void RebindPanel::step(int by) {
  const std::size_t count = ControlBindings::actions().size();
  waiting_ = false;
  // Going back adds count - 1, because the index is unsigned and cannot pass below 0. With 10
  // controls, a step back from 0 gives 9 and a step on from 9 gives 0.
  action_ = (action_ + (by > 0 ? 1 : count - 1)) % count;
  show();
  status("");
}

void RebindPanel::NextAction() { step(1); }
void RebindPanel::PreviousAction() { step(-1); }

void RebindPanel::Rebind() {
  waiting_ = true;
  waitFrom_ = Time::frameCount();
  // Called here as well as in update, so the hold begins in the very frame of the press.
  holdNavigator();
  const ControlBindings::Action& a = ControlBindings::actions()[action_ % ControlBindings::actions().size()];
  status(a.side != 0 ? "Press a key, or move a stick or trigger (Esc: keep it)"
                     : "Press a key, a gamepad or mouse button, or move a stick (Esc: keep it)");
}

void RebindPanel::ResetAll() {
  Input* input = Input::current();
  if (input == nullptr) return;
  // The defaults are read and checked before anything changes, so a file that fails to load leaves
  // the bindings, and a wait in progress, as they were.
  InputConfig::LoadResult defaults = InputConfig::load(Content::path("input.json").string());
  if (!defaults.ok()) {
    Log::error("INPUT", str("cannot read the default bindings: ", defaults.error));
    status("The default bindings could not be read");
    return;
  }
  ControlBindings::reset(*input, *defaults.config);
  waiting_ = false;
  show();
  status("Every control is back to its default");
}

void RebindPanel::update() {
  if (!waiting_) return;
  holdNavigator();
  // A wait begun in frame 100 first reads input in frame 101. The hold above is renewed before
  // this exit, so it has no gap.
  if (Time::frameCount() <= waitFrom_) return;
  Input* input = Input::current();
  if (input == nullptr) return;
  const ControlBindings::Action& action = ControlBindings::actions()[action_ % ControlBindings::actions().size()];
  std::optional<ControlBindings::Outcome> outcome;
  const std::vector<KeyCode> keys = input->keysWentDown();
  const std::vector<GamepadButton> pads = input->padButtonsWentDown();
  const std::vector<Gamepads::AxisPush> pushes = input->padAxesPushed();
  std::vector<int> mice = input->mouseButtonsWentDown();
  mice.erase(std::remove(mice.begin(), mice.end(), 0), mice.end());  // the left button works the screen
  // One input is taken per frame, in the order key, pad button, axis push, mouse button; within a
  // kind the first one counts and the rest are ignored. Escape is caught before bind, so it cannot
  // be bound from here.
  if (!keys.empty()) {
    if (InputNames::keyName(keys.front()) == "escape") {
      waiting_ = false;
      status("Kept as it was");
      return;
    }
    outcome = ControlBindings::bind(*input, action, keys.front());
  } else if (!pads.empty()) {
    outcome = ControlBindings::bind(*input, action, pads.front());
  } else if (!pushes.empty()) {
    outcome = ControlBindings::bind(*input, action, ControlBindings::PadPush{pushes.front().axis, pushes.front().side});
  } else if (!mice.empty()) {
    outcome = ControlBindings::bindMouse(*input, action, mice.front());
  }
  // Nothing was pressed this frame, so the wait goes on.
  if (!outcome) return;
  if (!outcome->bound()) {
    status(str("Not bound: ", outcome->refused));  // still waiting for something that fits
    return;
  }
  waiting_ = false;
  show();
  status(outcome->taken.empty() ? "Bound" : str("Bound; taken from: ", outcome->taken));
}

void RebindPanel::describe(Reflect<RebindPanel>& r) {
  r.field("actionText", &RebindPanel::actionText);
  r.field("statusText", &RebindPanel::statusText);
  r.field("statusBack", &RebindPanel::statusBack);
  r.method("NextAction", &RebindPanel::NextAction);
  r.method("PreviousAction", &RebindPanel::PreviousAction);
  r.method("Rebind", &RebindPanel::Rebind);
  r.method("ResetAll", &RebindPanel::ResetAll);
}

}  // namespace fw
