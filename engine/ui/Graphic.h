#pragma once
// Base of everything a canvas draws (Image, RawImage, Text): a colour, the
// rectangle of its object, and pointer input.
//
// Pointer routing. An enabled graphic with raycastTarget is a PointerTarget
// of the EventSystem: it is hit when a pointer goes down inside its rect, the
// front-most hit wins (canvas sortingOrder, then hierarchy order: later
// siblings in front, children in front of parents). The press, the drags and
// the release of that pointer go to the handling object, found once at the
// press: the hit object itself when it has a handling component, else the
// nearest parent that has one (the canvas object included). A handling
// component is any enabled component other than the passive UI parts
// (RectTransform, Canvas and graphics): Button, Slider, or a game component
// such as the on-screen sticks. Every enabled component of the handling object
// then gets onPointerDown / onDrag / onPointerUp. PointerEvent::targetName is
// the name of the object that was hit (a knob image "Stick" below the sticks'
// component, for example). Each finger (and the mouse) is routed on its own.
// A handler that throws is reported once through the World and the other
// components still get the event.
//
// `color` and `raycastTarget` are plain fields, read when drawing and when
// hit-testing. `tint` is set by a Button's colour transition and multiplies
// `color` when drawn (so game code can keep writing `color`).
#include <climits>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/input/PointerTarget.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace fw {

class UiBatch;
class UiSystem;

class Graphic : public Component {
 public:
  static constexpr int kNoSortKey = INT_MIN;

  Color color = Color::white();
  bool raycastTarget = true;
  Color tint = Color::white();  // not scene data

  Graphic() : target_(this) {}
  ~Graphic() override;

  Color drawColor() const;
  // Inside the rect, raycastTarget on, active and enabled, under a canvas.
  bool raycastHit(glm::vec2 screenPx) const;
  // The rect in window pixels (zero outside a canvas).
  Rect screenRect() const;

  // Appends this graphic's geometry to `batch`; `placement` is its rect on screen.
  virtual void populate(UiBatch& batch, const RectTransform::Placement& placement, UiSystem& ui) = 0;

  void onEnable() override;
  void onDisable() override;

  // The object that receives the events of a press on `hit` (see above), or null.
  static GameObject* handlingObject(GameObject* hit);

  template <typename T>
  static void describeGraphic(Reflect<T>& r) {
    r.field("color", &Graphic::color);
    r.field("raycastTarget", &Graphic::raycastTarget);
  }

 private:
  friend class UiSystem;

  class Target : public PointerTarget {
   public:
    explicit Target(Graphic* owner) : owner_(owner) {}
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    bool hitTest(glm::vec2 screenPx) const override;
    int sortOrder() const override;
    std::string targetName() const override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

   private:
    Graphic* owner_;
  };

  enum class Phase { Down, Drag, Up };
  void route(Phase phase, const PointerEvent& event);
  static void deliver(GameObject* object, Phase phase, const PointerEvent& event);

  Target target_;
  UiSystem* ui_ = nullptr;
  std::map<int, Ref<GameObject>> handlers_;  // pointer id → the object receiving its events
};

}  // namespace fw
