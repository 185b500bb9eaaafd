#pragma once
// How a layer combines with the layers below it:
//   Override  replaces the pose of the bones it animates, by its weight
//   Additive  adds its difference from the skeleton's rest pose, by its weight
namespace fw {

enum class LayerBlending { Override, Additive };

}  // namespace fw
