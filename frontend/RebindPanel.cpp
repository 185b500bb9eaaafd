#include "frontend/RebindPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputNames.h"
#include "engine/scene/Content.h"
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
  if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  text->text = str(label, ": ", input != nullptr ? ControlBindings::describe(*input, a.name) : std::string("-"));
}

void RebindPanel::status(const std::string& line) {
  if (Text* text = statusText.get()) text->text = line;
}

void RebindPanel::NextAction() {
  waiting_ = false;
  action_ = (action_ + 1) % ControlBindings::actions().size();
  show();
  status("");
}

void RebindPanel::Rebind() {
  waiting_ = true;
  waitFrom_ = Time::frameCount();
  status("Press a key or a gamepad button (Esc: keep it)");
}

void RebindPanel::ResetAll() {
  Input* input = Input::current();
  if (input == nullptr) return;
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
  if (!waiting_ || Time::frameCount() <= waitFrom_) return;
  Input* input = Input::current();
  if (input == nullptr) return;
  const std::string action = ControlBindings::actions()[action_ % ControlBindings::actions().size()].name;
  std::string taken;
  bool bound = false;
  for (KeyCode key : input->keysWentDown()) {
    if (InputNames::keyName(key) == "escape") {
      waiting_ = false;
      status("Kept as it was");
      return;
    }
    taken = ControlBindings::bindKey(*input, action, key);
    bound = true;
    break;
  }
  if (!bound) {
    for (GamepadButton button : input->padButtonsWentDown()) {
      taken = ControlBindings::bindPad(*input, action, button);
      bound = true;
      break;
    }
  }
  if (!bound) return;
  waiting_ = false;
  show();
  status(taken.empty() ? "Bound" : str("Bound; taken from: ", taken));
}

void RebindPanel::describe(Reflect<RebindPanel>& r) {
  r.field("actionText", &RebindPanel::actionText);
  r.field("statusText", &RebindPanel::statusText);
  r.method("NextAction", &RebindPanel::NextAction);
  r.method("Rebind", &RebindPanel::Rebind);
  r.method("ResetAll", &RebindPanel::ResetAll);
}

}  // namespace fw
