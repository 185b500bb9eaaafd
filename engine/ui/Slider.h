#pragma once
// A value between minValue and maxValue picked by dragging a handle.
//
// Parts, by explicit reference or by the usual child names:
//   fillRect    "Fill Area/Fill"              stretched from the start to the value
//   handleRect  "Handle Slide Area/Handle"    placed at the value
// The value follows the pointer along the handle's parent rect (the slide
// area; without a handle, the fill's parent; without either, the slider's own
// rect): a press on the track jumps there, a press on the handle keeps the
// grab offset, and drags move it. Any pointer routed to the slider's object
// drives it (presses on its child images bubble up to it).
//
// value() is always within the range (wholeNumbers rounds it); setValue
// clamps and raises onValueChanged with the new value as a float when the
// value changed; a NaN is refused with a warning. Scene bindings without an
// "arg" receive that float ("dynamic"). The range and direction are plain
// fields; the parts are updated every frame.
#include <array>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnumField.h"

namespace fw {

class Slider : public Component {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SceneEvent onValueChanged;

  float value() const;
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // 0..1 along the slider.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void awake() override;
  void onEnable() override;
  void lateUpdate() override;
  void onPointerDown(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;

  static void describe(Reflect<Slider>& r);

 private:
  float clampValue(float v) const;
  bool set(float v, bool notify);
  void updateVisuals();
  RectTransform* slideArea() const;
  int axis() const;
  bool reversed() const;
  // The pointer's position along the slide area, 0..1; false outside a canvas.
  bool positionToNormalized(glm::vec2 screenPx, float& t) const;

  float value_ = 0.0f;
  std::optional<int> dragPointer_;
  float grabOffset_ = 0.0f;  // slide-area units between the pointer and the handle's centre
};

template <>
struct FieldTraits<Slider::Direction> : ValueFieldTraits<Slider::Direction> {
  static const char* name() { return "slider direction"; }
  static void read(Slider::Direction& v, const nlohmann::json& j, FieldContext& ctx) {
    static constexpr std::array<const char*, 4> kNames = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    detail::readUiEnum(v, j, ctx, kNames);
  }
};

}  // namespace fw
