#pragma once
// Components for the renderer tests: a probe that records every render hook
// (with the camera about to draw), and a mirror-like component that renders
// a second camera from inside its hook.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace fw::test {

class RenderProbe : public Component {
 public:
  std::vector<std::string> seenBy;  // names of Camera::current() at each hook
  bool throwInHook = false;
  std::function<void()> onHook;

  void onWillRenderObject() override {
    Camera* c = Camera::current();
    seenBy.push_back(c ? c->gameObject()->name() : "(none)");
    if (onHook) onHook();
    if (throwInHook) throw std::runtime_error("probe broke");
  }

  static void describe(Reflect<RenderProbe>&) {}
};

inline void registerRenderTestComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<RenderProbe>("RenderProbe");
}

}  // namespace fw::test
