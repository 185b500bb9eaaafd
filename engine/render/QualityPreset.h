#pragma once
// The player's picture quality choice (the settings screen's Quality):
// the shadow map's size, the screen's multisampling and the size of a
// mirror's reflection texture, in one record a mirror can read.
//
//   Auto    the renderer's own defaults for the machine (QualitySettings::reset)
//   Low     1024-texel shadows, no multisampling, 256-texel reflections
//   Medium  2048-texel shadows, 2 samples, 512-texel reflections
//   High    4096-texel shadows, 4 samples, 1024-texel reflections
// apply() makes a preset current and writes its shadow size, samples and
// reflection size into QualitySettings: the shadow map takes its size when
// it is made (the next ride or menu scene), the samples when the screen's
// buffers are, a mirror its reflection size at its next render.
#include "engine/render/QualitySettings.h"

namespace fw {

struct QualityPreset {
  enum class Level { Auto = 0, Low = 1, Medium = 2, High = 3 };

  Level level = Level::Auto;
  int shadowResolution = 2048;  // texels
  int antiAliasing = 4;         // samples per pixel (0: none)
  int reflectionSize = 512;     // texels, width and height of a mirror's reflection

  // A stored choice outside 0..3 counts as Auto.
  static QualityPreset forLevel(int level, bool softwareRasterizer) {
    QualityPreset p;
    switch (level) {
      case 1: p = {Level::Low, 1024, 0, 256}; break;
      case 2: p = {Level::Medium, 2048, 2, 512}; break;
      case 3: p = {Level::High, 4096, 4, 1024}; break;
      default:
        p = {Level::Auto, softwareRasterizer ? 1024 : 2048, softwareRasterizer ? 0 : 4, softwareRasterizer ? 256 : 512};
        break;
    }
    return p;
  }

  // The preset in force (Auto until one is applied).
  static const QualityPreset& current() { return storage(); }

  static void apply(const QualityPreset& preset) {
    storage() = preset;
    if (preset.level == Level::Auto) {
      QualitySettings::reset();
      return;
    }
    QualitySettings::shadowResolution = preset.shadowResolution;
    QualitySettings::antiAliasing = preset.antiAliasing;
    QualitySettings::reflectionTextureSize = preset.reflectionSize;
  }

 private:
  static QualityPreset& storage() {
    static QualityPreset inForce;
    return inForce;
  }
};

}  // namespace fw
