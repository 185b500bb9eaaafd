/*
 * Sorts each SDL event by type into the matching call on Input and converts its values on the way:
 * button numbers become our indices, controller axes become -1..1, and flipped wheel notches are
 * turned back. No state is kept between events, so each one is handled on its own.
 * SdlPlatform::pump passes on what it has not consumed itself, such as quit requests and the
 * fullscreen keys.
 */
#include "engine/platform/SdlInputTranslator.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/Input.h"

namespace fw {

namespace {

// SDL button numbers (1 left, 2 middle, 3 right, 4, 5) to ours (0 left, 1 right, 2 middle, 3, 4).
int mouseIndexFromSdl(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

}  // namespace

void SdlInputTranslator::translate(const SDL_Event& event, Input& input) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.repeat == 0) input.keyEvent(event.key.keysym.sym, event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      input.mouseMotionEvent(glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                             glm::vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int index = mouseIndexFromSdl(event.button.button);
      if (index < 0) break;
      // Presses that SDL makes up from a touch are passed on too, with the last argument true, so
      // Input can tell them from a real mouse.
      input.mouseButtonEvent(index, event.type == SDL_MOUSEBUTTONDOWN,
                             glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                             event.button.which == SDL_TOUCH_MOUSEID);
      break;
    }
    case SDL_MOUSEWHEEL: {
      glm::vec2 notches(event.wheel.preciseX, event.wheel.preciseY);
      // With flipped scrolling SDL reports the opposite sign, so (0, -1) becomes (0, 1) here.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      input.mouseWheelEvent(notches);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // Finger positions are fractions of the window, 0..1, while the mouse positions above are in
      // window units.
      glm::vec2 at(event.tfinger.x, event.tfinger.y);
      if (event.type == SDL_FINGERDOWN) {
        input.fingerDownEvent(event.tfinger.touchId, event.tfinger.fingerId, at);
      } else if (event.type == SDL_FINGERMOTION) {
        input.fingerMoveEvent(event.tfinger.touchId, event.tfinger.fingerId, at);
      } else {
        input.fingerUpEvent(event.tfinger.touchId, event.tfinger.fingerId, at);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        input.setScreenSize(event.window.data1, event.window.data2);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.focusLostEvent();
      }
      break;
    // For an added controller `which` is a device index; for removal, axes and buttons it is the
    // instance id. The two numbers are not interchangeable.
    case SDL_CONTROLLERDEVICEADDED: input.gamepadAddedEvent(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: input.gamepadRemovedEvent(event.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        // The raw axis runs from -32768 to 32767, so the lowest value divides to slightly below
        // -1; the clamp brings it back.
        input.gamepadAxisEvent(event.caxis.which, static_cast<GamepadAxis>(event.caxis.axis),
                               std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f));
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        input.gamepadButtonEvent(event.cbutton.which, static_cast<GamepadButton>(event.cbutton.button),
                                 event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    default: break;
  }
}

}  // namespace fw
