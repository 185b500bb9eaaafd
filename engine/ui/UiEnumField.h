/*
 * Matches a JSON string exactly against the name table, or range-checks an integer, and casts the
 * index to the enum. Enumerators must therefore count up from 0 in table order. Any other input
 * leaves v unchanged and reports the accepted values through ctx.fail.
 */
#pragma once
// Reads a UI enum from scene data by name ("Filled") or by its integer value.
#include <array>
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/FieldContext.h"

namespace fw::detail {

template <typename E, std::size_t N>
void readUiEnum(E& v, const nlohmann::json& j, FieldContext& ctx, const std::array<const char*, N>& names) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (std::size_t i = 0; i < N; ++i) {
      if (s == names[i]) {
        v = static_cast<E>(i);
        return;
      }
    }
  } else if (j.is_number_integer()) {
    int i = j.get<int>();
    if (i >= 0 && static_cast<std::size_t>(i) < N) {
      v = static_cast<E>(i);
      return;
    }
  }
  std::string list;
  // Two names A and B give: one of "A", "B" (or 0..1).
  for (std::size_t i = 0; i < N; ++i) list += str(i == 0 ? "" : ", ", "\"", names[i], "\"");
  ctx.fail(str("one of ", list, " (or 0..", N - 1, ")"));
}

}  // namespace fw::detail
