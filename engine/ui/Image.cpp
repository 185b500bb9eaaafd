#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

// Texture coordinates of a point given as fractions of the rect (y up);
// sprite rows are stored top first, so v runs downwards.
glm::vec2 uvAt(glm::vec2 fraction) { return {fraction.x, 1.0f - fraction.y}; }

void addPart(UiBatch& batch, const Rect& r, glm::vec2 f0, glm::vec2 f1, const Color& c, UiTextureRef tex) {
  Rect part(r.x + r.width * f0.x, r.y + r.height * f0.y, r.width * (f1.x - f0.x), r.height * (f1.y - f0.y));
  batch.addQuad(part, uvAt(f0), uvAt(f1), c, tex, nullptr);
}

// A pie of `amount` turns around the rect's centre, from the direction
// `startAngle` (radians, 0 right, counter-clockwise positive).
void addRadial(UiBatch& batch, const Rect& r, float amount, float startAngle, bool clockwise, const Color& color,
               UiTextureRef tex) {
  const float total = amount * 2.0f * kPi;
  const float dir = clockwise ? -1.0f : 1.0f;
  // Sweep positions: the ends and every corner of the rect in between, so
  // that each fan triangle has its outer edge on one side of the rect.
  std::vector<float> sweep = {0.0f};
  for (int k = 0; k < 4; ++k) {
    float corner = kPi * 0.25f + static_cast<float>(k) * kPi * 0.5f;
    float t = std::fmod(dir * (corner - startAngle), 2.0f * kPi);
    if (t < 0.0f) t += 2.0f * kPi;
    if (t > 0.0f && t < total) sweep.push_back(t);
  }
  sweep.push_back(total);
  std::sort(sweep.begin(), sweep.end());
  auto pointAt = [&](float t) {
    float a = startAngle + dir * t;
    glm::vec2 d(std::cos(a), std::sin(a));
    float m = std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + 0.5f * d / m;  // fractions of the rect
  };
  glm::vec4 c = color.vec4();
  auto vertex = [&](glm::vec2 f) { return UiVertex{{r.x + r.width * f.x, r.y + r.height * f.y}, uvAt(f), c}; };
  std::vector<UiVertex> tris;
  for (std::size_t i = 0; i + 1 < sweep.size(); ++i) {
    if (sweep[i + 1] - sweep[i] <= 0.0f) continue;
    tris.push_back(vertex({0.5f, 0.5f}));
    tris.push_back(vertex(pointAt(sweep[i])));
    tris.push_back(vertex(pointAt(sweep[i + 1])));
  }
  batch.addTriangles(tris.data(), tris.size(), tex, nullptr);
}

}  // namespace

float Image::fillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }

void Image::setFillAmount(float amount) {
  if (std::isnan(amount)) {
    Log::warn("UI", str(describePath(), ": fill amount NaN ignored"));
    return;
  }
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::populate(UiBatch& batch, const RectTransform::Placement& placement, UiSystem& ui) {
  Rect r = placement.screenRect();
  Color c = drawColor();
  UiTextureRef tex{sprite.empty() ? nullptr : ui.sprites().get(sprite.path), 0};
  if (type == Type::Simple) {
    addPart(batch, r, {0, 0}, {1, 1}, c, tex);
    return;
  }
  const float f = fillAmount();
  if (f <= 0.0f) return;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      if (fillOrigin == 1)
        addPart(batch, r, {1.0f - f, 0}, {1, 1}, c, tex);
      else
        addPart(batch, r, {0, 0}, {f, 1}, c, tex);
      break;
    case FillMethod::Vertical:
      if (fillOrigin == 1)
        addPart(batch, r, {0, 1.0f - f}, {1, 1}, c, tex);
      else
        addPart(batch, r, {0, 0}, {1, f}, c, tex);
      break;
    case FillMethod::Radial360: {
      static const float kStart[4] = {-kPi * 0.5f, 0.0f, kPi * 0.5f, kPi};  // bottom, right, top, left
      int origin = ((fillOrigin % 4) + 4) % 4;
      addRadial(batch, r, f, kStart[origin], fillClockwise, c, tex);
      break;
    }
  }
}

void Image::describe(Reflect<Image>& r) {
  describeGraphic(r);
  r.field("sprite", &Image::sprite);
  r.field("imageType", &Image::type);  // "type" names the component in scene files
  r.field("fillMethod", &Image::fillMethod);
  r.field("fillAmount", &Image::fillAmount_);
  r.field("fillOrigin", &Image::fillOrigin);
  r.field("fillClockwise", &Image::fillClockwise);
}

}  // namespace fw
