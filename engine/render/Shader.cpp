/*
 * Keeps the fixed table of built-in shaders with each one's properties and default values, and
 * answers lookups by name. Shader lookups walk that one table in order and hand out pointers or
 * references into it, so callers share the same const objects and own none of them. Property
 * lookups search only the shader they are called on.
 */
#include "engine/render/Shader.h"

namespace fw {

namespace {

using P = Shader::Property;
using T = Shader::PropertyType;

// Built on the first call, so the Color defaults aren't needed during static initialisation; the
// vector never changes afterwards, which keeps pointers to its elements valid until static
// destruction.
const std::vector<Shader>& builtIns() {
  static const std::vector<Shader> shaders = {
      Shader("Standard", ShaderKind::Standard,
             {P{"_Color", T::Color, Color::white()}, P{"_MainTex", T::Texture, {}},
              P{"_EmissionColor", T::Color, Color::black()}, P{"_Glossiness", T::Float, {}, 0.1f}}),
      Shader("Unlit", ShaderKind::Unlit, {P{"_Color", T::Color, Color::white()}, P{"_MainTex", T::Texture, {}}}),
      Shader("Mirror", ShaderKind::Mirror,
             {P{"_Color", T::Color, Color::white()}, P{"_MainTex", T::Texture, {}}, P{"_ReflectionTex", T::Texture, {}},
              P{"_Reflectivity", T::Float, {}, 0.6f}, P{"_EmissionColor", T::Color, Color::black()},
              P{"_Glossiness", T::Float, {}, 0.5f}}),
      Shader("Particles", ShaderKind::Particles,
             {P{"_Color", T::Color, Color::white()}, P{"_MainTex", T::Texture, {}}}),
      Shader("Skybox", ShaderKind::Skybox,
             {P{"_ZenithColor", T::Color, Color(0.32f, 0.55f, 0.86f)},
              P{"_HorizonColor", T::Color, Color(0.78f, 0.87f, 0.95f)},
              P{"_GroundColor", T::Color, Color(0.45f, 0.47f, 0.45f)}, P{"_SunSize", T::Float, {}, 2.5f}}),
  };
  return shaders;
}

}  // namespace

// The match is exact, case included: "standard" gives null.
const Shader* Shader::find(std::string_view name) {
  for (const Shader& s : builtIns()) {
    if (s.name() == name) return &s;
  }
  return nullptr;
}

// Relies on Standard staying first in the table.
const Shader& Shader::standard() { return builtIns().front(); }

std::string Shader::knownNames() {
  std::string out;
  // The parentheses matter: + binds tighter than ?:, so without them the first name would be lost.
  for (const Shader& s : builtIns()) out += (out.empty() ? "" : ", ") + s.name();
  return out;
}

// The result points into this shader's own list, so it must not outlive the shader.
const Shader::Property* Shader::findProperty(std::string_view property) const {
  for (const Property& p : properties_) {
    if (p.name == property) return &p;
  }
  return nullptr;
}

}  // namespace fw
