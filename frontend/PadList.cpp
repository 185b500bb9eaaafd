/*
 * Keeps a text line naming the connected gamepads: refresh fills it on enabling, and update calls
 * it again once the deadline it set has passed.
 */
#include "frontend/PadList.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace fw {

void PadList::onEnable() { refresh(); }

void PadList::update() {
  if (Time::unscaledTime() >= nextRefresh_) refresh();
}

void PadList::refresh() {
  // Set before the early return, so a missing caption is also retried only every 0.5 seconds, not
  // each frame.
  nextRefresh_ = Time::unscaledTime() + kRefreshSeconds;
  Text* text = caption.get();
  if (text == nullptr) return;
  const Input* input = Input::current();
  const std::vector<std::string> names = input != nullptr ? input->gamepadNames() : std::vector<std::string>{};
  if (names.empty()) {
    text->text = "No gamepad connected";
    return;
  }
  std::string line = "Gamepads: ";
  for (std::size_t i = 0; i < names.size(); ++i) line += (i > 0 ? ", " : "") + names[i];
  text->text = line;
}

void PadList::describe(Reflect<PadList>& r) { r.field("caption", &PadList::caption); }

}  // namespace fw
