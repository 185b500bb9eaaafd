#pragma once
// Drives an Input by name, for tests and tools: keys by SDL key name, pad
// axes and buttons by SDL's game-controller names, the mouse and fingers by
// position. Each call goes down the same path a platform event takes, so an
// injected press reads exactly like a real one. An unknown name logs one
// warning (tag INPUT) and returns false.
//
// Injected pads and fingers belong to devices of their own, apart from any
// real one.
#include <string_view>

#include <glm/vec2.hpp>

namespace fw {

class Input;

class InputInjector {
 public:
  explicit InputInjector(Input& input) : input_(input) {}

  bool pressKey(std::string_view keyName);
  bool releaseKey(std::string_view keyName);
  bool setGamepadAxis(std::string_view axisName, float value);  // -1..1 (triggers 0..1)
  bool pressGamepadButton(std::string_view buttonName);
  bool releaseGamepadButton(std::string_view buttonName);
  void moveMouse(glm::vec2 positionPx);  // bottom-left origin
  bool pressMouseButton(int button);     // 0 left, 1 right, 2 middle, 3 and 4 side buttons
  bool releaseMouseButton(int button);
  void scrollMouse(glm::vec2 notches);
  void touchBegin(int finger, glm::vec2 positionPx);
  void touchMove(int finger, glm::vec2 positionPx);
  void touchEnd(int finger, glm::vec2 positionPx);

 private:
  bool setKey(std::string_view keyName, bool down);
  bool setPadButton(std::string_view buttonName, bool down);

  Input& input_;
};

}  // namespace fw
