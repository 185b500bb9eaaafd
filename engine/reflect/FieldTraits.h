#pragma once
// How a field type reads from scene JSON, copies, and remaps references when
// an object tree is copied. Later subsystems add specialisations for their own
// asset types next to those types.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Euler.h"
#include "engine/reflect/FieldContext.h"

namespace fw {

class GameObject;
class Transform;
class Component;

// Declared without a body, so a field of an unsupported type fails to compile instead of being
// skipped at load. Enable is the slot where the partial specialisations below put their type
// conditions.
template <typename T, typename Enable = void>
struct FieldTraits;

// Numbers from files are range-checked before they are stored: an integer
// must fit the field's type (2^40 is not taken as a wrapped int, -1 not as a
// huge unsigned count), and a float must be finite in the field's type (1e308
// is not taken as a float's infinity).
namespace detail {
template <typename T>
bool integerFits(const nlohmann::json& j) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= kMax;
  if (!j.is_number_integer()) return false;
  const std::int64_t v = j.get<std::int64_t>();
  if (v < 0) return std::is_signed_v<T> && v >= static_cast<std::int64_t>(std::numeric_limits<T>::min());
  return static_cast<std::uint64_t>(v) <= kMax;
}

template <typename T>
bool floatFits(const nlohmann::json& j) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max());
}

// The integer in `j`, or the context's error when it is not one within lo..hi.
template <typename T>
T integerIn(const nlohmann::json& j, FieldContext& ctx, T lo, T hi, const std::string& what) {
  if (!integerFits<T>(j) || j.get<T>() < lo || j.get<T>() > hi) ctx.fail(what);
  return j.get<T>();
}

// A finite float from `j`, or the context's error naming `what`.
inline float finiteFloat(const nlohmann::json& j, FieldContext& ctx, const std::string& what) {
  if (!floatFits<float>(j)) ctx.fail(what);
  return j.get<float>();
}
}  // namespace detail

// Defaults for value types: copy by assignment, nothing to remap or label.
template <typename T>
struct ValueFieldTraits {
  static void copy(T& dst, const T& src) { dst = src; }
  static void remap(T&, const RemapTable&) {}
  static void label(T&, const char*) {}
};

template <>
struct FieldTraits<bool> : ValueFieldTraits<bool> {
  static const char* name() { return "bool"; }
  static void read(bool& v, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_boolean()) ctx.fail("true or false");
    v = j.get<bool>();
  }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : ValueFieldTraits<T> {
  static const char* name() { return "integer"; }
  static void read(T& v, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("an integer");
    // Unsigned fields are bit masks: -1 is the usual way to write "every bit".
    if (std::is_unsigned_v<T> && j.is_number_integer() && !j.is_number_unsigned() && j.get<std::int64_t>() == -1) {
      v = std::numeric_limits<T>::max();
      return;
    }
    if (!detail::integerFits<T>(j)) {
      ctx.fail(str("an integer from ", +std::numeric_limits<T>::min(), " to ", +std::numeric_limits<T>::max()));
    }
    v = j.get<T>();
  }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> : ValueFieldTraits<T> {
  static const char* name() { return "enum (integer)"; }
  static void read(T& v, const nlohmann::json& j, FieldContext& ctx) {
    if (!detail::integerFits<std::underlying_type_t<T>>(j)) ctx.fail("an integer enum value");
    v = static_cast<T>(j.get<std::underlying_type_t<T>>());
  }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> : ValueFieldTraits<T> {
  static const char* name() { return "number"; }
  static void read(T& v, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_number()) ctx.fail("a number");
    if (!detail::floatFits<T>(j)) ctx.fail(str("a finite number within +-", std::numeric_limits<T>::max()));
    v = j.get<T>();
  }
};

template <>
struct FieldTraits<std::string> : ValueFieldTraits<std::string> {
  static const char* name() { return "string"; }
  static void read(std::string& v, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_string()) ctx.fail("a string");
    v = j.get<std::string>();
  }
};

namespace detail {
inline void readFloats(float* out, int n, const nlohmann::json& j, FieldContext& ctx, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) ctx.fail(what);
  for (int i = 0; i < n; ++i) {
    out[i] = finiteFloat(j[static_cast<size_t>(i)], ctx, str(what, ", each finite"));
  }
}
}  // namespace detail

template <>
struct FieldTraits<glm::vec2> : ValueFieldTraits<glm::vec2> {
  static const char* name() { return "vec2"; }
  static void read(glm::vec2& v, const nlohmann::json& j, FieldContext& ctx) {
    detail::readFloats(&v.x, 2, j, ctx, "an array of 2 numbers");
  }
};
template <>
struct FieldTraits<glm::vec3> : ValueFieldTraits<glm::vec3> {
  static const char* name() { return "vec3"; }
  static void read(glm::vec3& v, const nlohmann::json& j, FieldContext& ctx) {
    detail::readFloats(&v.x, 3, j, ctx, "an array of 3 numbers");
  }
};
template <>
struct FieldTraits<glm::vec4> : ValueFieldTraits<glm::vec4> {
  static const char* name() { return "vec4"; }
  static void read(glm::vec4& v, const nlohmann::json& j, FieldContext& ctx) {
    detail::readFloats(&v.x, 4, j, ctx, "an array of 4 numbers");
  }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<glm::quat> : ValueFieldTraits<glm::quat> {
  static const char* name() { return "rotation (Euler degrees)"; }
  static void read(glm::quat& v, const nlohmann::json& j, FieldContext& ctx) {
    // The angles go to a local first, because a quaternion has four components and cannot receive
    // them directly.
    glm::vec3 e;
    detail::readFloats(&e.x, 3, j, ctx, "an array of 3 Euler angles in degrees");
    v = Euler::toQuat(e);
  }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> : ValueFieldTraits<Color> {
  static const char* name() { return "colour"; }
  static void read(Color& v, const nlohmann::json& j, FieldContext& ctx);
};

// Curves: a list of keys [time, value] or [time, value, inTangent, outTangent].
template <>
struct FieldTraits<AnimationCurve> : ValueFieldTraits<AnimationCurve> {
  static const char* name() { return "curve"; }
  static void read(AnimationCurve& v, const nlohmann::json& j, FieldContext& ctx);
};

// Works for any element type with its own traits, nested lists included. The exception is bool:
// std::vector<bool> hands out proxies that cannot bind to the bool& its reader takes.
template <typename T>
struct FieldTraits<std::vector<T>> {
  static std::string name() { return std::string("list of ") + FieldTraits<T>::name(); }
  static void read(std::vector<T>& v, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_array()) ctx.fail(name());
    // Reads into a fresh list, so a bad element leaves the old contents in place. The new elements
    // do not inherit the labels of the old ones, so labels have to be applied after reading.
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::read(out[i], j[i], ctx);
    v = std::move(out);
  }
  static void copy(std::vector<T>& dst, const std::vector<T>& src) {
    // Sizes the target first so that every source index has an element to copy into; surplus old
    // elements are dropped.
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::copy(dst[i], src[i]);
  }
  static void remap(std::vector<T>& v, const RemapTable& map) {
    for (T& x : v) FieldTraits<T>::remap(x, map);
  }
  static void label(std::vector<T>& v, const char* l) {
    for (T& x : v) FieldTraits<T>::label(x, l);
  }
};

namespace detail {
// Defined in the .cpp file, where GameObject is a complete type; this header only forward-declares
// it.
GameObject* resolveGameObject(FieldContext& ctx, const std::string& ref);
Transform* resolveTransform(FieldContext& ctx, const std::string& ref);
Object* remapTarget(const RemapTable& map, HandleId id);
}  // namespace detail

// References: a path string, "Path#Type", "template:Name", or null for none.
template <typename T>
struct FieldTraits<Ref<T>> {
  static const char* name() { return "reference"; }
  static void read(Ref<T>& v, const nlohmann::json& j, FieldContext& ctx) {
    const char* l = v.label();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
      v = Ref<T>();
    } else if (!j.is_string()) {
      ctx.fail("a reference path string or null");
    } else if constexpr (std::is_same_v<T, GameObject>) {
      v = Ref<T>(detail::resolveGameObject(ctx, j.get<std::string>()));
    } else if constexpr (std::is_same_v<T, Transform>) {
      v = Ref<T>(detail::resolveTransform(ctx, j.get<std::string>()));
    } else {
      static_assert(std::is_base_of_v<Component, T>, "Ref fields point at objects, transforms or components");
      Component* c = ctx.resolveComponent(j.get<std::string>(), typeid(T),
                                          [](Component* x) -> Component* { return dynamic_cast<T*>(x) ? x : nullptr; });
      v = Ref<T>(dynamic_cast<T*>(c));
    }
    v.setLabel(l);
  }
  static void copy(Ref<T>& dst, const Ref<T>& src) { dst = src; }
  static void remap(Ref<T>& v, const RemapTable& map) {
    if (Object* o = detail::remapTarget(map, v.id())) {
      const char* l = v.label();
      v = Ref<T>(static_cast<T*>(o));
      v.setLabel(l);
    }
  }
  static void label(Ref<T>& v, const char* l) { v.setLabel(l); }
};

}  // namespace fw
