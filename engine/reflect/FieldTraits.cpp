/*
 * Reads colours and animation curves from scene JSON, and supplies the object lookups that the
 * reference traits in the header call. Both readers build their result aside and assign it last;
 * since ctx.fail throws, rejected input leaves the field as it was. The lookup helpers live here
 * because reaching a transform needs the full GameObject definition.
 */
#include "engine/reflect/FieldTraits.h"

#include <cstdlib>

#include "engine/core/GameObject.h"

namespace fw {

void FieldTraits<Color>::read(Color& v, const nlohmann::json& j, FieldContext& ctx) {
  const char* expected = "a colour: [r, g, b], [r, g, b, a] (0..1) or \"#rrggbb\" / \"#rrggbbaa\"";
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The length check comes first, so s[0] and every two-digit slice below are in range.
    if (s.size() != 7 && s.size() != 9) ctx.fail(expected);
    if (s[0] != '#') ctx.fail(expected);
    for (size_t i = 1; i < s.size(); ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) ctx.fail(expected);
    }
    // Two hex digits become 0..1: "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with
    // alpha 1 because the text has only 7 characters.
    auto hex = [&](size_t at) {
      return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    v = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.fail(expected);
  // Alpha starts at 1, so a three-number array gives an opaque colour.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    c[i] = detail::finiteFloat(j[i], ctx, expected);
  }
  v = Color(c[0], c[1], c[2], c[3]);
}

void FieldTraits<AnimationCurve>::read(AnimationCurve& v, const nlohmann::json& j, FieldContext& ctx) {
  const char* expected = "a list of curve keys [time, value] or [time, value, inTangent, outTangent]";
  if (!j.is_array()) ctx.fail(expected);
  std::vector<CurveKey> keys;
  for (const auto& k : j) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) ctx.fail(expected);
    for (const auto& x : k) {
      if (!detail::floatFits<float>(x)) ctx.fail(str(expected, ", finite numbers"));
    }
    // A two-number key gets flat tangents: [0.5, 2] becomes time 0.5, value 2, both tangents 0.
    CurveKey key{k[0].get<float>(), k[1].get<float>(), 0.0f, 0.0f};
    if (k.size() == 4) {
      key.inTangent = k[2].get<float>();
      key.outTangent = k[3].get<float>();
    }
    keys.push_back(key);
  }
  v.setKeys(std::move(keys));
}

namespace detail {

GameObject* resolveGameObject(FieldContext& ctx, const std::string& ref) { return ctx.resolveObject(ref); }

Transform* resolveTransform(FieldContext& ctx, const std::string& ref) {
  GameObject* go = ctx.resolveObject(ref);
  return go ? go->transform() : nullptr;
}

// Null means "leave the reference alone": Ref's remap only reassigns on a non-null result, so a
// reference to an object outside the copied tree keeps its target.
Object* remapTarget(const RemapTable& map, HandleId id) {
  if (!id) return nullptr;
  auto it = map.find(remapKey(id));
  return it == map.end() ? nullptr : it->second;
}

}  // namespace detail
}  // namespace fw
