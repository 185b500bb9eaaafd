#pragma once
// A string drawn in its rect with DejaVu Sans (regular or bold).
//
// fontSize is in reference units like every other length on the canvas (a
// 40-unit text on a 1280×720 window is rasterised at 27 px). horizontalOverflow
// Wrap breaks lines to the rect's width (words wider than the rect break
// between characters); Overflow keeps each line whole. verticalOverflow
// Truncate shows only the lines that fit entirely in the rect's height;
// Overflow shows every line. Fields are plain; the layout is redone when the
// text, the size or the rect changes.
//
// A Text does not take pointers by default (raycastTarget false), so a label
// on a button never hides the button from a press.
#include <array>
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiEnumField.h"

namespace fw {

class Text : public Graphic {
 public:
  enum class HorizontalOverflow { Wrap = 0, Overflow = 1 };
  enum class VerticalOverflow { Truncate = 0, Overflow = 1 };

  static constexpr Color kDefaultColor{0.196f, 0.196f, 0.196f, 1.0f};

  std::string text;
  int fontSize = 14;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  float lineSpacing = 1.0f;

  Text();

  // The layout for the current fields and rect (pixels at the canvas's
  // scale); empty outside a canvas.
  const TextLayout& layout();

  void populate(UiBatch& batch, const RectTransform::Placement& placement, UiSystem& ui) override;

  static void describe(Reflect<Text>& r);

 private:
  const TextLayout& layoutFor(const RectTransform::Placement& placement, float& pixelSize);

  struct Key {
    std::string text;
    float pixelSize = 0, width = 0, height = 0, lineSpacing = 0;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow h = HorizontalOverflow::Wrap;
    VerticalOverflow v = VerticalOverflow::Truncate;
    bool operator==(const Key&) const = default;
  };
  Key cachedKey_;
  bool cached_ = false;
  TextLayout cachedLayout_;
};

template <>
struct FieldTraits<Text::HorizontalOverflow> : ValueFieldTraits<Text::HorizontalOverflow> {
  static const char* name() { return "horizontal overflow"; }
  static void read(Text::HorizontalOverflow& v, const nlohmann::json& j, FieldContext& ctx) {
    static constexpr std::array<const char*, 2> kNames = {"Wrap", "Overflow"};
    detail::readUiEnum(v, j, ctx, kNames);
  }
};

template <>
struct FieldTraits<Text::VerticalOverflow> : ValueFieldTraits<Text::VerticalOverflow> {
  static const char* name() { return "vertical overflow"; }
  static void read(Text::VerticalOverflow& v, const nlohmann::json& j, FieldContext& ctx) {
    static constexpr std::array<const char*, 2> kNames = {"Truncate", "Overflow"};
    detail::readUiEnum(v, j, ctx, kNames);
  }
};

}  // namespace fw
