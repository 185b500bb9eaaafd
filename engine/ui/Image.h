#pragma once
// A coloured rectangle, optionally showing a sprite, optionally filled only
// partly (a damage meter, a radial cool-down).
//
// Fill (type Filled): fillAmount 0..1 of the rect is drawn —
//   Horizontal  fillOrigin 0 from the left, 1 from the right;
//   Vertical    fillOrigin 0 from the bottom, 1 from the top;
//   Radial360   a pie around the centre starting at fillOrigin 0 bottom,
//               1 right, 2 top, 3 left, turning clockwise unless
//               fillClockwise is false.
// fillAmount is kept in 0..1: setFillAmount clamps (so repeated damage past a
// full meter changes nothing), a NaN is refused with a warning, and a scene
// value outside the range reads clamped. Other fields are plain. In scene
// files the type is "imageType" ("type" names the component):
//   { "type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.2 }
#include <array>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiEnumField.h"

namespace fw {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Filled = 1 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

  Sprite sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;

  float fillAmount() const;
  void setFillAmount(float amount);

  void populate(UiBatch& batch, const RectTransform::Placement& placement, UiSystem& ui) override;

  static void describe(Reflect<Image>& r);

 private:
  float fillAmount_ = 1.0f;
};

template <>
struct FieldTraits<Image::Type> : ValueFieldTraits<Image::Type> {
  static const char* name() { return "image type"; }
  static void read(Image::Type& v, const nlohmann::json& j, FieldContext& ctx) {
    static constexpr std::array<const char*, 2> kNames = {"Simple", "Filled"};
    detail::readUiEnum(v, j, ctx, kNames);
  }
};

template <>
struct FieldTraits<Image::FillMethod> : ValueFieldTraits<Image::FillMethod> {
  static const char* name() { return "fill method"; }
  static void read(Image::FillMethod& v, const nlohmann::json& j, FieldContext& ctx) {
    static constexpr std::array<const char*, 3> kNames = {"Horizontal", "Vertical", "Radial360"};
    detail::readUiEnum(v, j, ctx, kNames);
  }
};

}  // namespace fw
