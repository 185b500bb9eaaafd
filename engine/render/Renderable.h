#pragma once
// Base of the components the renderer draws (MeshRenderer, ParticleSystem).
// Each one registers with its World's Renderer while it is enabled in an
// active object; every camera that sees it (its object's layer in the
// camera's culling mask, its bounds inside the view) first calls
// onWillRenderObject on every enabled component of its object, then draws it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/BoundsMath.h"

namespace fw {

class Renderer;

class Renderable : public Component {
 public:
  bool castShadows = true;
  bool receiveShadows = true;

  // World-space box around what is drawn; empty when there is nothing to draw.
  virtual Bounds bounds() const = 0;
  // Whether a camera drew it in the renderer's latest frame.
  bool isVisible() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  Renderer* renderer() const { return registered_; }

 private:
  friend class Renderer;
  Renderer* registered_ = nullptr;
  std::uint64_t drawnInFrame_ = 0;  // the renderer's draw stamp when last drawn, 0: never
  bool batched_ = false;            // drawn as part of one of the renderer's static batches
};

}  // namespace fw
