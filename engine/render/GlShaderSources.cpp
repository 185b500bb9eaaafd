/*
 * Holds the GLSL text of four programs: lit meshes, shadow depth, sky and particles. The lit and
 * depth sources are templates whose #if tests on FW_ names are settled by the defines that
 * GlProgram::build puts after the #version line, so that line has to stay first in each source.
 * Vertex and fragment stages are joined by the names and types of their in and out variables,
 * which must change together and under the same #if. The depth program fills the shadow map that
 * the FW_SHADOWS variants compare against, so both need the same uLightVP and the same model
 * transform.
 */
#include "engine/render/GlShaderSources.h"

namespace fw::glsl {

// Shared by the lit and particle programs: fog factor (1 = no fog).
#define FW_FOG_FUNCTION                                                                                \
  "uniform int uFogMode;\n"                                                                            \
  "uniform vec3 uFogColor;\n"                                                                          \
  "uniform vec3 uFogParams;\n" /* density, start, end */                                               \
  "float fogFactor(float d) {\n"                                                                       \
  "  if (uFogMode == 1) return clamp((uFogParams.z - d) / (uFogParams.z - uFogParams.y), 0.0, 1.0);\n" \
  "  if (uFogMode == 2) return clamp(exp(-uFogParams.x * d), 0.0, 1.0);\n"                             \
  "  if (uFogMode == 3) { float k = uFogParams.x * d; return clamp(exp(-k * k), 0.0, 1.0); }\n"        \
  "  return 1.0;\n"                                                                                    \
  "}\n"

// The lit program comes in variants, chosen per draw and fixed when it is
// compiled (GlBackend):
//   FW_LIT           ambient, sun and specular light; else the colour as it is
//   FW_SHADOWS       the sun's shadow map, FW_SHADOW_TAPS (4 or 9) filtered lookups
//   FW_REFLECTION    a mirror's reflection texture
//   FW_VERTEX_COLOR  the mesh's vertex colours (else white)
//   FW_FOG_MODE      0 none, 1 linear, 2 exponential, 3 exponential squared
//   FW_INSTANCED     one draw of many copies of a mesh: each copy's model and
//                    normal matrices, colour and gloss come from per-instance
//                    attributes instead of uniforms
// A software rasteriser (llvmpipe) runs both sides of every branch for
// every pixel, and pays for every value passed from the vertex to the
// fragment stage on the one thread that sets up triangles: what a draw does
// not need is left out, and the shadow-map position is worked out per pixel
// (on the rasteriser's many threads) instead of being passed along.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
#if FW_INSTANCED
layout(location = 4) in mat4 aModel;         // locations 4-7
layout(location = 8) in mat3 aNormalMatrix;  // locations 8-10
layout(location = 11) in vec4 aTint;
layout(location = 12) in float aGloss;
flat out vec4 vTint;
#if FW_LIT
flat out float vGloss;
#endif
#define FW_MODEL aModel
#define FW_NORMAL_MATRIX aNormalMatrix
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
#define FW_MODEL uModel
#define FW_NORMAL_MATRIX uNormalMatrix
#endif
uniform mat4 uViewProj;
uniform vec4 uMainTexST;
out vec3 vWorldPos;
out vec2 vUV;
#if FW_LIT
out vec3 vNormal;
#endif
#if FW_VERTEX_COLOR
out vec4 vColor;
#endif
#if FW_REFLECTION
out vec4 vClip;
#endif
void main() {
  vec4 world = FW_MODEL * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vUV = aUV * uMainTexST.xy + uMainTexST.zw;
#if FW_LIT
  vNormal = normalize(FW_NORMAL_MATRIX * aNormal);
#endif
#if FW_INSTANCED
  vTint = aTint;
#if FW_LIT
  vGloss = aGloss;
#endif
#endif
#if FW_VERTEX_COLOR
  vColor = aColor;
#endif
  vec4 clip = uViewProj * world;
#if FW_REFLECTION
  vClip = clip;
#endif
  gl_Position = clip;
}
)";

// The order of the steps matters: light and specular go through shoulder(), then emission is added
// unrolled, then the reflection is mixed in, and fog comes last so that it covers all of them.
// Alpha stays that of the tint, texture and vertex colour. shoulder() maps 1.0 to 0.8 + 0.2 * (1 -
// exp(-1)), about 0.93. The wrap gives ndl = 0 a diffuse of about 0.09 and reaches zero at -0.1. A
// gloss of 0.5 gives a specular power of 84. With uShadowStrength 0.75 a fully shadowed point
// keeps 0.25 of the sun, fading back to 1 over the last fifth of the radius uShadowFade.w.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorldPos;
in vec2 vUV;
#if FW_INSTANCED
flat in vec4 vTint;
#define FW_TINT vTint
#else
uniform vec4 uColor;
#define FW_TINT uColor
#endif
uniform sampler2D uMainTex;
uniform vec3 uCameraPos;
uniform vec3 uEmission;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end
out vec4 fragColor;

#if FW_VERTEX_COLOR
in vec4 vColor;
#endif

#if FW_LIT
in vec3 vNormal;
uniform vec3 uToLight;
uniform vec3 uLightColor;  // black when there is no light
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
#if FW_INSTANCED
flat in float vGloss;
#define FW_GLOSS vGloss
#else
uniform float uGloss;
#define FW_GLOSS uGloss
#endif

// Colours up to 0.8 stay as authored; brighter ones roll off towards 1
// instead of clipping, so sunlit surfaces keep their hue.
vec3 shoulder(vec3 c) {
  const float t = 0.8;
  vec3 over = max(c - t, 0.0);
  return min(c, vec3(t)) + (1.0 - t) * (1.0 - exp(-over / (1.0 - t)));
}
#endif

#if FW_SHADOWS
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightVP;
uniform float uNormalBias;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform float uShadowTexel;
uniform vec4 uShadowFade;

float shadowLight(vec3 n) {
  vec4 s = uLightVP * vec4(vWorldPos + n * uNormalBias, 1.0);
  vec3 p = s.xyz / s.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float z = p.z - uShadowBias;
#if FW_SHADOW_TAPS == 4
  // Four filtered lookups 0.75 texel off the centre: each compares a 2x2
  // block, together a soft 3x3 footprint.
  float d = uShadowTexel * 0.75;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-d, -d), z)) + texture(uShadowMap, vec3(p.xy + vec2(d, -d), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-d, d), z)) + texture(uShadowMap, vec3(p.xy + vec2(d, d), z));
  lit *= 0.25;
#else
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.25, z));
    }
  }
  lit /= 9.0;
#endif
  float fade = smoothstep(uShadowFade.w * 0.8, uShadowFade.w, length(vWorldPos - uShadowFade.xyz));
  return mix(1.0 - uShadowStrength * (1.0 - lit), 1.0, fade);
}
#endif

#if FW_REFLECTION
in vec4 vClip;
uniform sampler2D uReflTex;
uniform float uReflectivity;
#endif

void main() {
  vec4 base = FW_TINT * texture(uMainTex, vUV);
#if FW_VERTEX_COLOR
  base *= vColor;
#endif
  vec3 colour = base.rgb;
  float distance = length(vWorldPos - uCameraPos);
#if FW_LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float up = n.y;
  vec3 ambient = up >= 0.0 ? mix(uAmbientEquator, uAmbientSky, up) : mix(uAmbientEquator, uAmbientGround, -up);
  float ndl = dot(n, uToLight);
#if FW_SHADOWS
  // Offset along the surface's own normal, whichever side is seen.
  float shadow = ndl > 0.0 ? shadowLight(normalize(vNormal)) : 1.0;
#else
  float shadow = 1.0;
#endif
  // A little wrap keeps the terminator soft.
  float diffuse = clamp((ndl + 0.1) / 1.1, 0.0, 1.0);
  vec3 light = ambient + uLightColor * (diffuse * shadow);
  vec3 v = (uCameraPos - vWorldPos) / max(distance, 1e-4);
  vec3 h = normalize(uToLight + v);
  float power = mix(8.0, 160.0, FW_GLOSS);
  float facing = ndl > 0.0 ? FW_GLOSS * 0.6 * shadow : 0.0;
  vec3 specular = uLightColor * (pow(max(dot(n, h), 0.0), power) * facing);
  colour = shoulder(base.rgb * light + specular);
#endif
  colour += uEmission;
#if FW_REFLECTION
  vec2 screen = vClip.xy / vClip.w * 0.5 + 0.5;
  colour = mix(colour, texture(uReflTex, screen).rgb, uReflectivity);
#endif
#if FW_FOG_MODE == 1
  colour = mix(uFogColor, colour, clamp((uFogParams.z - distance) / (uFogParams.z - uFogParams.y), 0.0, 1.0));
#elif FW_FOG_MODE == 2
  colour = mix(uFogColor, colour, clamp(exp(-uFogParams.x * distance), 0.0, 1.0));
#elif FW_FOG_MODE == 3
  float k = uFogParams.x * distance;
  colour = mix(uFogColor, colour, clamp(exp(-k * k), 0.0, 1.0));
#endif
  fragColor = vec4(colour, base.a);
}
)";

// FW_INSTANCED: each copy's model matrix is a per-instance attribute.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
#if FW_INSTANCED
layout(location = 4) in mat4 aModel;  // locations 4-7
#define FW_MODEL aModel
#else
uniform mat4 uModel;
#define FW_MODEL uModel
#endif
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * FW_MODEL * vec4(aPosition, 1.0); }
)";

// Nothing is written here because the fixed-function depth write is the whole result. No texture
// is sampled and nothing is discarded, so a caster's transparent texels throw the same shadow as
// its solid ones.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Needs a draw of three vertices starting at 0, and reads no attributes. IDs 0, 1 and 2 give
// (-1,-1), (3,-1) and (-1,3); the long edge runs through (1,1), so the whole -1..1 square is
// covered without the diagonal seam of two triangles. With w = 1 the interpolation is linear, and
// vNdc is the exact normalised position of each pixel, which the fragment stage needs to rebuild
// its ray.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  // One triangle that covers the screen.
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  // On the far plane: drawn after the opaque meshes, it only shades the
  // pixels they left empty (depth test LEQUAL against the cleared 1.0).
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel's ray runs from its unprojected near-plane point to its far-plane point, so
// uInvViewProj must be the inverse of the matrix the meshes were drawn with. Sky and ground both
// equal uHorizon at y = 0, which hides the switch between them. The sky has no distance to fog by,
// so elevation stands in: 85% fog colour at the horizon, none from |y| = 0.18. The sun is added
// after the fog and shines through it. uSunDir must have unit length, since its dot product is
// compared with the cosine uSunCos. The 1e-4 keeps normalize() from dividing by zero for a black
// sun.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uForward;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExponent;
uniform int uSun;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunCos;
uniform int uFogOn;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  // An oblique near plane (a mirror's reflection) tilts the far plane, which
  // can then cross a pixel's ray behind the eye: every ray seen runs forward.
  if (dot(dir, uForward) < 0.0) dir = -dir;
  float y = dir.y;
  vec3 sky = mix(uHorizon, uZenith, pow(clamp(y, 0.0, 1.0), uExponent));
  vec3 ground = mix(uHorizon, uGround, smoothstep(0.0, 0.08, -y));
  vec3 colour = y >= 0.0 ? sky : ground;
  if (uFogOn == 1) colour = mix(colour, uFogColor, (1.0 - smoothstep(0.0, 0.18, abs(y))) * 0.85);
  if (uSun == 1) {
    float c = dot(dir, uSunDir);
    float disc = smoothstep(uSunCos - 0.00025, uSunCos + 0.00025, c);
    float glow = pow(max(c, 0.0), 48.0) * 0.35 + pow(max(c, 0.0), 6.0) * 0.08;
    vec3 sun = normalize(uSunColor + 1e-4) * 1.2;
    colour = colour + sun * glow;
    colour = mix(colour, vec3(1.0, 0.98, 0.92) * max(length(uSunColor) * 0.7, 1.0), disc);
  }
  fragColor = vec4(colour, 1.0);
}
)";

// Positions arrive in world space, so there is no model matrix and vWorldPos is the attribute
// itself, passed on for the fog distance. The attribute layout is not the lit program's: location
// 1 is the UV and 2 the colour, where meshes have the normal and the UV. A mesh's vertex array
// therefore does not fit this program.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
  vUV = aUV;
  vColor = aColor;
  vWorldPos = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Adjacent literals join into one source, with #version first and the fog function ahead of
// main(), which calls it. Unlike the lit variants, the fog mode is a uniform here, so one program
// serves every mode. Additive particles fade to black, because adding the fog colour would
// brighten the background instead of hiding the particle; others fade to the fog colour. With
// linear fog from 10 to 50, a particle at distance 30 has f = 0.5: an additive one adds half its
// colour, another is half fog colour. Alpha is left alone, so blended coverage does not change
// with distance.
const char* const kParticleFragment = "#version 330 core\n" FW_FOG_FUNCTION R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorldPos;
uniform sampler2D uMainTex;
uniform vec4 uTint;
uniform vec3 uCameraPos;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  vec4 c = uTint * vColor * texture(uMainTex, vUV);
  float f = fogFactor(length(vWorldPos - uCameraPos));
  if (uAdditive == 1) c.rgb *= f; else c.rgb = mix(uFogColor, c.rgb, f);
  fragColor = c;
}
)";

#undef FW_FOG_FUNCTION

}  // namespace fw::glsl
