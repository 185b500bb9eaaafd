/*
 * Keeps a surface's shader and properties, and compares materials to tell which can share a draw.
 * "_MainTex" and "_Color" are routed to the public fields, while other names go into sorted maps.
 * Colour and float reads fall back from the set value to the shader's default, then to a fixed
 * value. shader_ is never null once constructed, so the methods use it unchecked.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace fw {

Material::Material(std::string_view shaderName) : shader_(Shader::find(shaderName)) {
  if (shader_ == nullptr) {
    Log::warn("RENDER", str("unknown shader \"", shaderName, "\"; using Standard (known: ", Shader::knownNames(), ")"));
    shader_ = &Shader::standard();
  }
  // Only construction picks this blend; setShader() leaves `blend` as it was.
  if (shader_->kind() == ShaderKind::Particles) blend = BlendMode::Alpha;
}

bool Material::setShader(std::string_view shaderName) {
  const Shader* s = Shader::find(shaderName);
  if (s == nullptr) return false;
  shader_ = s;
  return true;
}

bool Material::drawsLike(const Material& o) const {
  return shader_ == o.shader_ && color == o.color && mainTexture == o.mainTexture && blend == o.blend &&
         cull == o.cull && colors_ == o.colors_ && floats_ == o.floats_ && textures_ == o.textures_;
}

bool Material::instancesWith(const Material& o) const {
  // Textures compare by pointer, so two with equal pixels still count as different.
  if (shader_ != o.shader_ || mainTexture != o.mainTexture || mainTextureScale != o.mainTextureScale ||
      mainTextureOffset != o.mainTextureOffset || blend != o.blend || cull != o.cull || colors_ != o.colors_ ||
      textures_ != o.textures_) {
    return false;
  }
  // The float properties, "_Glossiness" left out on both sides.
  constexpr std::string_view kGloss = "_Glossiness";
  // Both maps are sorted by name, so walking them in step pairs equal names. {"_Glossiness", "_X"}
  // against {"_X"} skips the gloss and compares "_X" with "_X".
  auto a = floats_.begin();
  auto b = o.floats_.begin();
  while (true) {
    while (a != floats_.end() && a->first == kGloss) ++a;
    while (b != o.floats_.end() && b->first == kGloss) ++b;
    // Both must run out together: a property set on one side only is a difference, even when it
    // equals the shader's default.
    if (a == floats_.end() || b == o.floats_.end()) return a == floats_.end() && b == o.floats_.end();
    if (a->first != b->first || a->second != b->second) return false;
    ++a;
    ++b;
  }
}

bool Material::hasProperty(std::string_view property) const { return shader_->hasProperty(property); }

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  if (property == "_MainTex") {
    mainTexture = std::move(texture);
    return;
  }
  // The maps' std::less<> lets find() take the view directly; a std::string is built only for a
  // new name.
  auto it = textures_.find(property);
  if (it != textures_.end()) {
    it->second = std::move(texture);
  } else {
    textures_.emplace(std::string(property), std::move(texture));
  }
}

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
  if (property == "_MainTex") return mainTexture;
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::setColor(std::string_view property, const Color& c) {
  if (property == "_Color") {
    color = c;
    return;
  }
  auto it = colors_.find(property);
  if (it != colors_.end()) {
    it->second = c;
  } else {
    colors_.emplace(std::string(property), c);
  }
}

Color Material::getColor(std::string_view property) const {
  if (property == "_Color") return color;
  auto it = colors_.find(property);
  if (it != colors_.end()) return it->second;
  const Shader::Property* p = shader_->findProperty(property);
  // A property declared with another type also gives white.
  return p && p->type == Shader::PropertyType::Color ? p->defaultColor : Color::white();
}

void Material::setFloat(std::string_view property, float v) {
  auto it = floats_.find(property);
  if (it != floats_.end()) {
    it->second = v;
  } else {
    floats_.emplace(std::string(property), v);
  }
}

float Material::getFloat(std::string_view property) const {
  auto it = floats_.find(property);
  if (it != floats_.end()) return it->second;
  const Shader::Property* p = shader_->findProperty(property);
  return p && p->type == Shader::PropertyType::Float ? p->defaultFloat : 0.0f;
}

}  // namespace fw
