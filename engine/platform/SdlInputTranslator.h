#pragma once
// Turns SDL's input events into the Input's platform events, so nothing
// above the platform layer needs SDL's event types: keys (repeats dropped),
// mouse motion, buttons and wheel, fingers (SDL's mouse-as-touch emulation
// dropped, or every mouse press would count twice), window size and focus,
// controller hot-plug, axes and buttons. Other events are ignored.
#include <SDL_events.h>

namespace fw {

class Input;

class SdlInputTranslator {
 public:
  static void translate(const SDL_Event& event, Input& input);
};

}  // namespace fw
