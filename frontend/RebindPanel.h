#pragma once
// The settings screen's controls row: one ride control at a time with its
// bindings ("Bunny hop: space / pad a", "Steer left: left, a / pad left
// stick left"); Previous / Next step through the controls (the two sides of
// steering and of pedal/brake first, then the buttons), Rebind waits for the
// next key, pad button, stick or trigger push or mouse button (not the left
// one, which works the screen; Esc leaves it as it was) and binds it, saying
// which other control gave it up; Reset puts every control back to
// content/input.json (frontend/ControlBindings.h). While it waits, the
// screen's focus navigator leaves the keys and the pad alone.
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
  Ref<GameObject> statusBack;  // shown behind the status line while it has text

  void onEnable() override;
  void update() override;

  void NextAction();
  void PreviousAction();
  void Rebind();
  void ResetAll();

  bool waiting() const { return waiting_; }
  std::size_t action() const { return action_; }

  static void describe(Reflect<RebindPanel>& r);

 private:
  void show();
  void status(const std::string& line);
  void step(int by);
  void holdNavigator();

  std::size_t action_ = 0;
  bool waiting_ = false;
  std::uint64_t waitFrom_ = 0;  // the frame the wait began (its own press is not a binding)
};

}  // namespace fw
