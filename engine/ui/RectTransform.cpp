/*
 * Works out where UI rectangles lie on screen by walking from an object up to its outermost
 * enabled canvas and then laying out each level back down. placementOf() does this work and keeps
 * no cache, so each query repeats the walk; the rectangle, corner and point conversion functions
 * start from its result. Each step down turns the parent's local rectangle into the child's,
 * together with an origin and scale that map local units to window pixels.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace fw {

namespace {

Canvas* enabledCanvasOn(const GameObject* object) {
  for (Canvas* c : object->getComponents<Canvas>()) {
    if (c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace

Rect RectTransform::Placement::screenRect() const {
  glm::vec2 a = toScreen(local.min());
  glm::vec2 b = toScreen(local.max());
  // A negative local scale swaps the corners, so they are sorted to keep width and height from
  // going negative.
  glm::vec2 lo = glm::min(a, b);
  glm::vec2 hi = glm::max(a, b);
  return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

Canvas* RectTransform::rootCanvasOf(const GameObject* object) {
  Canvas* root = nullptr;
  for (const GameObject* o = object; o != nullptr; o = o->parentObject()) {
    // Overwritten on the way up, so a nested canvas gives way to the outermost enabled one.
    if (Canvas* c = enabledCanvasOn(o)) root = c;
  }
  return root;
}

bool RectTransform::placementOf(const GameObject* object, Placement& out) {
  if (object == nullptr) return false;
  // The chain from the object up to the top-most enabled canvas.
  std::vector<const GameObject*> chain;
  std::size_t rootIndex = 0;
  Canvas* root = nullptr;
  for (const GameObject* o = object; o != nullptr; o = o->parentObject()) {
    chain.push_back(o);
    if (Canvas* c = enabledCanvasOn(o)) {
      root = c;
      rootIndex = chain.size() - 1;
    }
  }
  if (root == nullptr) return false;

  glm::vec2 screen = Canvas::screenSize();
  float s = root->effectiveScale(screen);
  Placement p;
  p.canvas = root;
  p.canvasScale = s;
  // The canvas rectangle is in reference units: 1600 pixels at scale 2 give 800 units.
  p.local = Rect(0.0f, 0.0f, screen.x / s, screen.y / s);
  p.origin = glm::vec2(0.0f);
  p.scale = glm::vec2(s);

  // Runs from the canvas's child down to the object; for the canvas object itself it does not run,
  // leaving the whole canvas.
  for (std::size_t i = rootIndex; i-- > 0;) {
    const GameObject* o = chain[i];
    const RectTransform* rt = o->getComponent<RectTransform>();
    glm::vec2 aMinF = rt ? rt->anchorMin : glm::vec2(0.0f);
    glm::vec2 aMaxF = rt ? rt->anchorMax : glm::vec2(1.0f);
    glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    glm::vec2 pos = rt ? rt->anchoredPosition : glm::vec2(0.0f);
    glm::vec2 delta = rt ? rt->sizeDelta : glm::vec2(0.0f);

    // A reference to p.local, so it must be read before p.local is replaced at the end of the loop
    // body.
    const Rect& parent = p.local;
    // With a parent 200 wide starting at -100, both anchors at 0.5, offset 10 and sizeDelta 40,
    // the anchors meet at 0, the size is 40 and the pivot lands at 10.
    glm::vec2 aMin = parent.min() + aMinF * parent.size();
    glm::vec2 aMax = parent.min() + aMaxF * parent.size();
    glm::vec2 size = (aMax - aMin) + delta;
    glm::vec2 pivotInParent = aMin + (aMax - aMin) * pivot + pos;
    glm::vec3 localScale = o->transform()->localScale();

    // Uses the parent's origin and scale, so it must come before p.scale takes in this object's
    // own scale.
    p.origin = p.toScreen(pivotInParent);
    p.scale = p.scale * glm::vec2(localScale.x, localScale.y);
    p.local = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
  }
  out = p;
  return true;
}

Rect RectTransform::rect() const {
  Placement p;
  if (placementOf(gameObject(), p)) return p.local;
  // Outside a canvas the rect still has its own size about its pivot.
  return Rect(-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y);
}

Rect RectTransform::screenRect() const {
  Placement p;
  return placementOf(gameObject(), p) ? p.screenRect() : Rect();
}

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
  Placement p;
  if (!placementOf(gameObject(), p)) return {};
  const Rect& r = p.local;
  return {p.toScreen({r.xMin(), r.yMin()}), p.toScreen({r.xMin(), r.yMax()}), p.toScreen({r.xMax(), r.yMax()}),
          p.toScreen({r.xMax(), r.yMin()})};
}

bool RectTransform::inCanvas() const { return rootCanvasOf(gameObject()) != nullptr; }

bool RectTransform::screenPointToLocalPointInRectangle(RectTransform* rect, glm::vec2 screenPx, Camera* camera,
                                                       glm::vec2& local) {
  (void)camera;
  if (rect == nullptr) return false;
  Placement p;
  if (!placementOf(rect->gameObject(), p)) return false;
  if (p.scale.x == 0.0f || p.scale.y == 0.0f) return false;
  local = (screenPx - p.origin) / p.scale;
  return true;
}

bool RectTransform::rectangleContainsScreenPoint(RectTransform* rect, glm::vec2 screenPx) {
  if (rect == nullptr) return false;
  Placement p;
  return placementOf(rect->gameObject(), p) && p.screenRect().contains(screenPx);
}

void RectTransform::describe(Reflect<RectTransform>& r) {
  r.field("anchorMin", &RectTransform::anchorMin);
  r.field("anchorMax", &RectTransform::anchorMax);
  r.field("pivot", &RectTransform::pivot);
  r.field("anchoredPosition", &RectTransform::anchoredPosition);
  r.field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace fw
