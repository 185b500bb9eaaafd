#pragma once
// Meshes, materials and textures described in scene files, templates and
// small JSON asset files, with caches so that equal descriptions share one
// object. Used by the scene field readers (RenderFields.h) and by code.
//
// Mesh: a shape name ("box", "sphere", "cylinder", "cone", "capsule",
// "torus", "ramp", "plane", "quad"), a mesh file ("asset:meshes/rock.json"),
// or an object: {"shape": "cylinder", "radius": 0.34, "height": 0.05,
// "segments": 24, "axis": "x"} (parameters as in MeshShapes.h; unknown keys
// are refused), {"shape": "heightfield", "heights": [[0, 0.2], [0.1, 0.4]],
// "size": [20, 20], "heightScale": 1}, or data: {"vertices": [[x, y, z], ...],
// "triangles": [0, 1, 2, ...], "normals": [...], "uv": [...], "colors": [...]}
// (vertex lists nested or flat; normals are computed when left out).
// A mesh file holds one such object.
//
// Material: "#rrggbb" or [r, g, b(, a)] (Standard in that colour), a
// material file ("asset:materials/grass.json"), or an object:
// {"shader": "Standard", "color": "#88c070", "texture": <texture>,
//  "tiling": [20, 20], "offset": [0, 0], "glossiness": 0.2,
//  "emission": "#000000", "blend": "opaque" | "alpha" | "additive",
//  "cull": "back" | "front" | "off", "unlit": true, "reflectivity": 0.6,
//  "properties": {"_Name": number | colour | <texture>}}.
// Material files are shared by everything that names them; inline
// materials are one per declaration.
//
// Texture: an image file ("asset:textures/logo.png"), a procedural name
// ("checker", "grid", "noise", "disc", "white"), or an object:
// {"procedural": "checker", "size": 256, "cells": 8, "colors": [a, b],
//  "lineColor": c, "lineWidth": 0.04, "scale": 8, "seed": 1, "softness": 0.6,
//  "filter": "point" | "bilinear" | "trilinear", "wrap": "repeat" | "clamp"}
// or {"file": "asset:textures/logo.png", "filter": ..., "wrap": ...}.
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace fw {

class Mesh;
class Material;
class Texture;

class RenderAssets {
 public:
  // A description that cannot be used; what() says what was expected.
  class SpecError : public std::runtime_error {
   public:
    explicit SpecError(const std::string& what) : std::runtime_error(what) {}
  };

  // Turns "asset:path" (or a plain path below content/) into a full path.
  using PathResolver = std::function<std::string(const std::string&)>;
  // Resolves below Content::root(), refusing paths outside it or missing files.
  static std::string contentPath(const std::string& reference);

  static std::shared_ptr<Mesh> mesh(const nlohmann::json& spec, const PathResolver& resolve = contentPath);
  static std::shared_ptr<Material> material(const nlohmann::json& spec, const PathResolver& resolve = contentPath);
  static std::shared_ptr<Texture> texture(const nlohmann::json& spec, const PathResolver& resolve = contentPath);

  static std::shared_ptr<Mesh> meshFile(const std::filesystem::path& file);
  static std::shared_ptr<Material> materialFile(const std::filesystem::path& file);
  static std::shared_ptr<Texture> textureFile(const std::filesystem::path& file);

  // Forgets every cached asset (tests that edit files).
  static void clearCache();
};

}  // namespace fw
