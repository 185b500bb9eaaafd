#pragma once
// The renderer's built-in shaders and the named properties each one reads.
// A material's hasProperty answers from this list.
//
//   Standard   lit: _Color, _MainTex, _EmissionColor, _Glossiness (0..1)
//   Unlit      _Color, _MainTex (no light, no shadows; fog still applies)
//   Mirror     lit base plus _ReflectionTex sampled at the fragment's screen
//              position, mixed in by _Reflectivity (0..1)
//   Particles  _Color (tint), _MainTex; used by particle systems
//   Skybox     _ZenithColor, _HorizonColor, _GroundColor, _SunSize (degrees);
//              a Skybox component's material overrides the scene's sky
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace fw {

enum class ShaderKind { Standard, Unlit, Mirror, Particles, Skybox };

class Shader {
 public:
  enum class PropertyType { Color, Float, Texture };
  struct Property {
    std::string name;
    PropertyType type;
    Color defaultColor;
    float defaultFloat = 0.0f;
  };

  // Null for an unknown name.
  static const Shader* find(std::string_view name);
  static const Shader& standard();
  // "Standard, Unlit, ..." for messages.
  static std::string knownNames();

  const std::string& name() const { return name_; }
  ShaderKind kind() const { return kind_; }
  bool lit() const { return kind_ == ShaderKind::Standard || kind_ == ShaderKind::Mirror; }
  bool hasProperty(std::string_view property) const { return findProperty(property) != nullptr; }
  const Property* findProperty(std::string_view property) const;
  const std::vector<Property>& properties() const { return properties_; }

  Shader(std::string name, ShaderKind kind, std::vector<Property> properties)
      : name_(std::move(name)), kind_(kind), properties_(std::move(properties)) {}

 private:
  std::string name_;
  ShaderKind kind_;
  std::vector<Property> properties_;
};

}  // namespace fw
