#pragma once
// The rectangle of a UI object, placed relative to its parent's rectangle.
//
// Layout (all lengths in the canvas's reference units, y up):
//   the anchors mark two points inside the parent rect as fractions of it:
//   anchorMin (0,0) is its lower-left corner, anchorMax (1,1) its upper right.
//   size        = (anchorMax − anchorMin) · parentSize + sizeDelta
//   pivot point = lerp(anchor corners, pivot) + anchoredPosition
//   pivot       = the point of this rect, as a fraction of its size, that sits
//                 on the pivot point (0,0 lower-left, 1,1 upper-right).
// So with both anchors at one point, sizeDelta is the size and
// anchoredPosition the offset of the pivot from that anchor point; with
// anchors (0,0)-(1,1) the rect stretches with the parent and sizeDelta is how
// much larger than the parent it is (negative: inset; [-40,-40] leaves a
// 20-unit margin on every side).
//
// The parent rect is the nearest parent object with a RectTransform; an
// object without one (a plain grouping object) takes its parent's rect
// unchanged; the canvas object's rect is the whole canvas. The Transform's
// local scale (x, y) scales a rect and its children about the pivot; its
// position and rotation are not used by UI layout.
//
// The rect is computed from the fields whenever it is asked for, so a change
// to a field shows at once (the on-screen sticks move their knobs by setting
// anchoredPosition). Fields are plain.
#include <array>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Rect.h"

namespace fw {

class Camera;
class Canvas;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // Where a rect sits on screen: a point p in the rect's local coordinates
  // (reference units, relative to its pivot) is at window pixel
  // origin + scale · p.
  struct Placement {
    Rect local;                // pivot-relative, reference units
    glm::vec2 origin{0.0f};    // window pixels (bottom-left origin) of the pivot
    glm::vec2 scale{1.0f};     // window pixels per reference unit
    float canvasScale = 1.0f;  // the canvas's own scale, without local scales
    Canvas* canvas = nullptr;  // the root canvas

    glm::vec2 toScreen(glm::vec2 localPoint) const { return origin + scale * localPoint; }
    Rect screenRect() const;
  };

  // The rect in local coordinates: (−pivot · size, size).
  Rect rect() const;
  // The rect in window pixels, origin bottom-left; a zero rect outside a canvas.
  Rect screenRect() const;
  // Corners in window pixels: lower-left, upper-left, upper-right, lower-right.
  std::array<glm::vec2, 4> screenCorners() const;
  bool inCanvas() const;

  // Converts a window-pixel point to `rect`'s local coordinates (relative to
  // its pivot, reference units). Like the overlay canvases of common engines
  // it succeeds for any point, inside the rect or not (test containment with
  // rect().contains(local)); false only when `rect` is null, under no
  // enabled canvas, or scaled to zero. `camera` is unused by overlay canvases.
  static bool screenPointToLocalPointInRectangle(RectTransform* rect, glm::vec2 screenPx, Camera* camera,
                                                 glm::vec2& local);
  static bool rectangleContainsScreenPoint(RectTransform* rect, glm::vec2 screenPx);

  // Placement of any object below a canvas (with or without a RectTransform);
  // false when it is under no enabled root canvas.
  static bool placementOf(const GameObject* object, Placement& out);
  // The enabled root canvas above (or on) `object`, or null.
  static Canvas* rootCanvasOf(const GameObject* object);

  static void describe(Reflect<RectTransform>& r);
};

}  // namespace fw
