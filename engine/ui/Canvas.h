#pragma once
// A screen-space overlay: the root of a tree of UI objects, drawn over the 3D
// scene and hit-tested by pointers.
//
// Units. Everything below a canvas is laid out in reference units: a canvas
// authored for the 1920×1080 reference resolution is scaled to the window by
//   scale = 2^lerp(log2(W / refW), log2(H / refH), matchWidthOrHeight)
// (window W×H in pixels). matchWidthOrHeight 0 keeps the reference width
// across the window, 1 the reference height; the default 0.5 is the geometric
// mean of the two, which splits the error evenly when the window's aspect
// differs from 16:9 (a 1280×720 window gets 2/3 either way). The canvas rect
// then spans (W / scale) × (H / scale) reference units, origin bottom-left.
// ConstantPixelSize ignores the reference and uses `scaleFactor`.
//
// Draw and hit order: canvases by sortingOrder (higher in front; equal orders
// in the order they were enabled), then the hierarchy depth first, later
// siblings in front of earlier ones and children in front of their parent.
// A Canvas below another Canvas is a plain container of its parent's tree.
//
// All fields are plain: the layout reads them every time it is asked.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiEnumField.h"

namespace fw {

class UiSystem;

class Canvas : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  static constexpr glm::vec2 kReferenceResolution{1920.0f, 1080.0f};
  static constexpr int kMinSortingOrder = -32768;
  static constexpr int kMaxSortingOrder = 32767;

  int sortingOrder = 0;  // clamped to kMinSortingOrder..kMaxSortingOrder
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution = kReferenceResolution;
  float matchWidthOrHeight = 0.5f;  // 0 width .. 1 height
  float scaleFactor = 1.0f;         // ConstantPixelSize only

  ~Canvas() override;

  // Window pixels per reference unit at the current window size.
  float effectiveScale() const;
  float effectiveScale(glm::vec2 screenPx) const;
  // The canvas in reference units: (0, 0, W / scale, H / scale).
  Rect canvasRect() const;
  // True when no parent object carries a Canvas.
  bool isRootCanvas() const;
  int clampedSortingOrder() const;

  // The window size in pixels that UI layout uses: the current Input's
  // screen size (what the platform reports; 1920×1080 without a window).
  static glm::vec2 screenSize();

  void onEnable() override;
  void onDisable() override;

  static void describe(Reflect<Canvas>& r);

 private:
  friend class UiSystem;
  UiSystem* ui_ = nullptr;
};

template <>
struct FieldTraits<Canvas::ScaleMode> : ValueFieldTraits<Canvas::ScaleMode> {
  static const char* name() { return "canvas scale mode"; }
  static void read(Canvas::ScaleMode& v, const nlohmann::json& j, FieldContext& ctx) {
    static constexpr std::array<const char*, 2> kNames = {"ConstantPixelSize", "ScaleWithScreenSize"};
    detail::readUiEnum(v, j, ctx, kNames);
  }
};

}  // namespace fw
