#pragma once
// The settings screen's controls row: one ride action at a time with its
// key and pad button ("Bunny hop: space / pad a"); Next steps to the next
// action, Rebind waits for the next key or pad button pressed (Esc leaves it
// as it was) and binds it, saying which other action gave it up; Reset puts
// every action back to content/input.json (frontend/ControlBindings.h).
#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

namespace fw {

class RebindPanel : public Component {
 public:
  Ref<Text> actionText;
  Ref<Text> statusText;

  void onEnable() override;
  void update() override;

  void NextAction();
  void Rebind();
  void ResetAll();

  bool waiting() const { return waiting_; }
  std::size_t action() const { return action_; }

  static void describe(Reflect<RebindPanel>& r);

 private:
  void show();
  void status(const std::string& line);

  std::size_t action_ = 0;
  bool waiting_ = false;
  std::uint64_t waitFrom_ = 0;  // the frame the wait began (its own press is not a binding)
};

}  // namespace fw
