/*
 * Turns JSON from scene files into renderer field values through one FieldTraits specialisation
 * per field type. A read either assigns its field or passes a text saying what was expected to
 * ctx.fail. Mesh, material and texture specs go on to RenderAssets with a resolver built from the
 * FieldContext, while render textures, ranges and bursts are parsed and bounded here. The enums
 * share one table lookup that accepts names and numbers. The pointer types also share their copy,
 * remap and label steps, of which only copy does anything.
 */
#pragma once
// Scene-file readers for the renderer's field types: meshes, materials,
// textures and render textures (formats in RenderAssets.h), the
// renderer's enums by name, number ranges and particle bursts. Copies
// (Instantiate) share meshes, materials and textures, like any asset.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/FieldTraits.h"
#include "engine/render/Camera.h"
#include "engine/render/FloatRange.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace fw {

namespace detail {

// Lets RenderAssets turn a reference inside a spec into a path through the context. The lambda
// holds ctx by reference, so it must not be kept beyond the read call that made it.
inline RenderAssets::PathResolver resolverFor(FieldContext& ctx) {
  return [&ctx](const std::string& ref) { return ctx.assetPath(ref); };
}

// Base for fields that hold a shared asset. Copying assigns the pointer, so both fields then refer
// to one object and a change to it shows through both. The pointer leads to no scene object, which
// leaves remap nothing to do.
template <typename T>
struct SharedAssetTraits {
  static void copy(std::shared_ptr<T>& dst, const std::shared_ptr<T>& src) { dst = src; }
  static void remap(std::shared_ptr<T>&, const RemapTable&) {}
  static void label(std::shared_ptr<T>&, const char*) {}
};

// Enums written by name ("skybox") or by their number.
template <typename E>
struct NamedEnumTraits : ValueFieldTraits<E> {
  using Names = std::vector<std::pair<const char*, E>>;
  // Looks j up in names and writes v only on a match, so a failed read doesn't touch the field.
  // Numbers are compared with the enum's own values, not with positions in the table: for FogMode,
  // 1 and "exponential" give the same result. The quoted list is built first because each path
  // without a match ends in the same message.
  static void readNamed(E& v, const nlohmann::json& j, FieldContext& ctx, const Names& names) {
    std::string list;
    for (const auto& [n, e] : names) list += (list.empty() ? "" : ", ") + std::string("\"") + n + "\"";
    if (j.is_string()) {
      for (const auto& [n, e] : names) {
        if (j.get<std::string>() == n) {
          v = e;
          return;
        }
      }
    } else if (j.is_number_integer()) {
      for (const auto& [n, e] : names) {
        if (j.get<int>() == static_cast<int>(e)) {
          v = e;
          return;
        }
      }
    }
    ctx.fail("one of " + list);
  }
};

}  // namespace detail

template <>
struct FieldTraits<std::shared_ptr<Mesh>> : detail::SharedAssetTraits<Mesh> {
  static const char* name() { return "mesh"; }
  static void read(std::shared_ptr<Mesh>& v, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    // A SpecError is turned into a field failure here, so the message from RenderAssets is
    // reported through the same context as other bad fields.
    try {
      v = RenderAssets::mesh(j, detail::resolverFor(ctx));
    } catch (const RenderAssets::SpecError& e) {
      ctx.fail(e.what());
    }
  }
};

template <>
struct FieldTraits<std::shared_ptr<Material>> : detail::SharedAssetTraits<Material> {
  static const char* name() { return "material"; }
  static void read(std::shared_ptr<Material>& v, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    try {
      v = RenderAssets::material(j, detail::resolverFor(ctx));
    } catch (const RenderAssets::SpecError& e) {
      ctx.fail(e.what());
    }
  }
};

// One material or a list of them.
template <>
struct FieldTraits<std::vector<std::shared_ptr<Material>>> {
  static const char* name() { return "material or list of materials"; }
  // Decides between a list and one material spec. [0.8, 0.2, 0.2] is a single colour, [0.8, 0.2]
  // and [] are lists, and so is an array of three with one string in it.
  static bool isList(const nlohmann::json& j) {
    // [r, g, b] is one colour, not a list of three materials.
    if (!j.is_array()) return false;
    if ((j.size() == 3 || j.size() == 4) &&
        std::all_of(j.begin(), j.end(), [](const nlohmann::json& x) { return x.is_number(); })) {
      return false;
    }
    return true;
  }
  // Null and [] both give an empty vector, while a null inside a list becomes an empty slot, which
  // keeps the later materials at their sub-mesh positions. Entries are gathered in out, and v is
  // replaced only once the whole value has been read.
  static void read(std::vector<std::shared_ptr<Material>>& v, const nlohmann::json& j, FieldContext& ctx) {
    std::vector<std::shared_ptr<Material>> out;
    if (j.is_null()) {
      v.clear();
      return;
    }
    if (isList(j)) {
      for (const nlohmann::json& e : j) {
        std::shared_ptr<Material> m;
        FieldTraits<std::shared_ptr<Material>>::read(m, e, ctx);
        out.push_back(std::move(m));
      }
    } else {
      std::shared_ptr<Material> m;
      FieldTraits<std::shared_ptr<Material>>::read(m, j, ctx);
      out.push_back(std::move(m));
    }
    v = std::move(out);
  }
  static void copy(std::vector<std::shared_ptr<Material>>& dst, const std::vector<std::shared_ptr<Material>>& src) {
    dst = src;
  }
  static void remap(std::vector<std::shared_ptr<Material>>&, const RemapTable&) {}
  static void label(std::vector<std::shared_ptr<Material>>&, const char*) {}
};

template <>
struct FieldTraits<std::shared_ptr<Texture>> : detail::SharedAssetTraits<Texture> {
  static const char* name() { return "texture"; }
  static void read(std::shared_ptr<Texture>& v, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    try {
      v = RenderAssets::texture(j, detail::resolverFor(ctx));
    } catch (const RenderAssets::SpecError& e) {
      ctx.fail(e.what());
    }
  }
};

// {"width": 256, "height": 256, "depth": 16}; a new texture per declaration.
template <>
struct FieldTraits<std::shared_ptr<RenderTexture>> : detail::SharedAssetTraits<RenderTexture> {
  static const char* name() { return "render texture"; }
  static void read(std::shared_ptr<RenderTexture>& v, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    const char* expected = "a render texture: {\"width\": 256, \"height\": 256, \"depth\": 16} (sizes 1..8192)";
    // The lambda below indexes both keys on a const object, which is undefined for a missing key,
    // so this check has to come first and relies on fail not returning.
    if (!j.is_object() || !j.contains("width") || !j.contains("height")) ctx.fail(expected);
    auto size = [&](const char* k) {
      const nlohmann::json& s = j[k];
      return detail::integerIn<int>(s, ctx, 1, RenderTexture::kMaxSize, expected);
    };
    // Used when the file gives no depth. Numbers from 0 to 32 are accepted, and the RenderTexture
    // constructor then rounds them: 8 becomes 16 and 32 becomes 24. Sizes out of range are refused
    // here instead of being clamped there.
    int depth = 24;
    if (j.contains("depth")) {
      depth = detail::integerIn<int>(j["depth"], ctx, 0, 32, expected);
    }
    v = std::make_shared<RenderTexture>(size("width"), size("height"), depth);
  }
};

template <>
struct FieldTraits<FloatRange> : ValueFieldTraits<FloatRange> {
  static const char* name() { return "number or [min, max]"; }
  static void read(FloatRange& v, const nlohmann::json& j, FieldContext& ctx) {
    const char* expected = "a finite number or [min, max]";
    if (j.is_number()) {
      v = FloatRange(detail::finiteFloat(j, ctx, expected));
      return;
    }
    if (!j.is_array() || j.size() != 2) ctx.fail(expected);
    float lo = detail::finiteFloat(j[0], ctx, expected), hi = detail::finiteFloat(j[1], ctx, expected);
    // The two ends may come in either order: [5, 2] is read as 2 to 5.
    if (hi < lo) std::swap(lo, hi);
    v = FloatRange(lo, hi);
  }
};

template <>
struct FieldTraits<ParticleBurst> : ValueFieldTraits<ParticleBurst> {
  static constexpr int kMaxBurstCount = 100000;
  static constexpr int kMaxBurstCycles = 100000;
  static const char* name() { return "burst"; }
  static void read(ParticleBurst& v, const nlohmann::json& j, FieldContext& ctx) {
    // Counts are bounded like the particle pool (at most kMaxBurstCount per
    // burst and kMaxBurstCycles cycles); times are finite seconds >= 0.
    const std::string expected =
        str("a burst: {\"time\": 0, \"count\": 30, \"cycles\": 1, \"interval\": 0.1} (count 0..", kMaxBurstCount,
            ", cycles 1..", kMaxBurstCycles, ", times finite and >= 0)");
    if (!j.is_object() || !j.contains("count")) ctx.fail(expected);
    ParticleBurst b;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const nlohmann::json& x = it.value();
      // Worked out for every key but used only by "time" and "interval". When it is false, those
      // two keys fall through to the final else, so "time": -1 is refused just like an unknown
      // key. floatFits is tested first, so get<float> runs only on a value that passed it.
      const bool time = detail::floatFits<float>(x) && x.get<float>() >= 0.0f;
      if (k == "time" && time)
        b.time = x.get<float>();
      else if (k == "count")
        b.count = detail::integerIn<int>(x, ctx, 0, kMaxBurstCount, expected);
      else if (k == "cycles")
        b.cycles = detail::integerIn<int>(x, ctx, 1, kMaxBurstCycles, expected);
      else if (k == "interval" && time)
        b.interval = x.get<float>();
      else
        ctx.fail(expected);
    }
    // Keys left out keep the defaults of a fresh ParticleBurst, not the values v had before.
    v = b;
  }
};

template <>
struct FieldTraits<CameraClearFlags> : detail::NamedEnumTraits<CameraClearFlags> {
  static const char* name() { return "clear flags"; }
  static void read(CameraClearFlags& v, const nlohmann::json& j, FieldContext& ctx) {
    readNamed(v, j, ctx,
              {{"skybox", CameraClearFlags::Skybox},
               {"solidColor", CameraClearFlags::SolidColor},
               {"depth", CameraClearFlags::Depth},
               {"nothing", CameraClearFlags::Nothing}});
  }
};

template <>
struct FieldTraits<FogMode> : detail::NamedEnumTraits<FogMode> {
  static const char* name() { return "fog mode"; }
  static void read(FogMode& v, const nlohmann::json& j, FieldContext& ctx) {
    readNamed(v, j, ctx,
              {{"linear", FogMode::Linear},
               {"exponential", FogMode::Exponential},
               {"exponentialSquared", FogMode::ExponentialSquared}});
  }
};

template <>
struct FieldTraits<LightType> : detail::NamedEnumTraits<LightType> {
  static const char* name() { return "light type"; }
  static void read(LightType& v, const nlohmann::json& j, FieldContext& ctx) {
    // The table has one entry, so a light type other than directional is refused when the file is
    // read.
    readNamed(v, j, ctx, {{"directional", LightType::Directional}});
  }
};

template <>
struct FieldTraits<ParticleShape> : detail::NamedEnumTraits<ParticleShape> {
  static const char* name() { return "particle shape"; }
  static void read(ParticleShape& v, const nlohmann::json& j, FieldContext& ctx) {
    readNamed(
        v, j, ctx,
        {{"cone", ParticleShape::Cone}, {"sphere", ParticleShape::Sphere}, {"hemisphere", ParticleShape::Hemisphere}});
  }
};

template <>
struct FieldTraits<ParticleSpace> : detail::NamedEnumTraits<ParticleSpace> {
  static const char* name() { return "simulation space"; }
  static void read(ParticleSpace& v, const nlohmann::json& j, FieldContext& ctx) {
    readNamed(v, j, ctx, {{"world", ParticleSpace::World}, {"local", ParticleSpace::Local}});
  }
};

}  // namespace fw
