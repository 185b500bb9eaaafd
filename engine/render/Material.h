#pragma once
// How a surface is drawn: a built-in shader (see Shader.h), a colour, a main
// texture with tiling, blending and face culling, and named properties set
// from code ("_ReflectionTex", "_Glossiness", ...). "_Color" and "_MainTex"
// are the `color` and `mainTexture` fields. Materials are shared through
// std::shared_ptr: a change shows on every renderer that uses it (a
// renderer's material() makes it a copy of its own first).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace fw {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

class Material {
 public:
  // An unknown shader name falls back to Standard (logged).
  explicit Material(std::string_view shader = "Standard");

  std::string name;
  Color color = Color::white();
  std::shared_ptr<Texture> mainTexture;  // null: plain colour
  glm::vec2 mainTextureScale{1.0f};
  glm::vec2 mainTextureOffset{0.0f};
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;

  const Shader& shader() const { return *shader_; }
  // False (and unchanged) for an unknown name.
  bool setShader(std::string_view shaderName);
  // Whether the shader reads this property.
  bool hasProperty(std::string_view property) const;

  // Values are kept even for properties the shader does not read.
  void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> getTexture(std::string_view property) const;
  void setColor(std::string_view property, const Color& c);
  // The set value, else the shader's default, else white.
  Color getColor(std::string_view property) const;
  void setFloat(std::string_view property, float v);
  float getFloat(std::string_view property) const;

  bool transparent() const { return blend != BlendMode::Opaque; }
  // Whether the two draw alike apart from their texture tiling and offset
  // (same shader, colour, textures, blending, culling and properties).
  bool drawsLike(const Material& other) const;
  // Whether one instanced draw can draw both: everything alike, tiling and
  // offset included, apart from the colour and "_Glossiness", which an
  // instanced draw takes per instance.
  bool instancesWith(const Material& other) const;
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

 private:
  const Shader* shader_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace fw
