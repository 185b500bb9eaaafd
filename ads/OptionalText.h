#pragma once
// A text setting that may be absent altogether, as opposed to empty: the
// priority strings and the analytics key names of the ad record. In scene
// files a string sets it and null (or leaving the field out) leaves it absent.
#include <optional>
#include <string>

#include "engine/reflect/FieldTraits.h"

namespace fw {

using OptionalText = std::optional<std::string>;

template <>
struct FieldTraits<OptionalText> : ValueFieldTraits<OptionalText> {
  static const char* name() { return "string or null"; }
  static void read(OptionalText& v, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string()) ctx.fail("a string or null");
    v = j.get<std::string>();
  }
};

}  // namespace fw
