#pragma once
// The renderer's GLSL. Written for GLSL 330 core with only constructs GLSL ES 3.0 also has
// (explicit precisions, in/out, texture()), so a phone build needs only a different first line.

namespace engine::shaders {

#define GETAWAY_GLSL_HEADER "#version 330 core\nprecision highp float;\n"

/// Meshes and ribbons: a warm key light with soft shadows, sky and ground ambient, a little
/// specular and rim, emission, distance haze. Unlit surfaces keep their colour.
///
/// The fragment shader comes in variants, each built with its own defines after the first line:
/// TEXTURED samples the material's texture, UNLIT leaves the lighting out, SHADOWED looks the
/// shadow map up (frames without shadows go without). Each draw uses the one that its material
/// and the frame need, so that no fragment pays for what it does not use: software rasterisers
/// run both sides of a branch, even of one on a uniform.
///
/// The material's colour and emission are uniforms of the vertex shader, handed on to the
/// fragment shader: a software rasteriser keeps a copy of the fragment stage's whole state (tens
/// of kilobytes) for every draw that changes it until the frame is rasterised, so with the
/// per-material values there, a frame of a few hundred model parts held megabytes. As it is,
/// draws of one variant share one fragment state.
inline constexpr const char* kLitVertex = GETAWAY_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uUvTransform;   // scale.xy, offset.xy
uniform float uShadowNormalOffset;
uniform vec4 uColor;
uniform float uEmission;
out vec4 vWorld;  // xyz: the world position; w: the material's emission
out vec4 vColor;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = vec4(world.xyz, uEmission);
    vColor = uColor;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    // Pushing the lookup out along the normal keeps lit faces from shadowing themselves.
    vec4 s = uLightViewProjection * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    vShadow = s.xyz / s.w * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = GETAWAY_GLSL_HEADER R"(
precision highp sampler2DShadow;
in vec4 vWorld;
in vec4 vColor;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;        // start, end (world units from the camera)
out vec4 fragColor;

float shadowAt(vec3 p) {
#ifndef SHADOWED
    return 1.0;
#else
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    // One filtered tap, itself a 2 x 2 comparison: with the map's texels a couple of pixels wide
    // the edge is a few pixels soft.
    return texture(uShadowMap, p);
#endif
}

void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;  // an untextured surface is white underneath
#endif
    float shadow = shadowAt(vShadow);
#ifdef UNLIT
    vec3 color = base.rgb * mix(0.72, 1.0, shadow);
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPosition - vWorld.xyz);
    float ndl = max(dot(n, uLightDirection), 0.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(uLightDirection + v);
    float spec = pow(max(dot(n, h), 0.0), 48.0) * 0.22 * shadow;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.18;
    vec3 color = base.rgb * (ambient + uLightColor * ndl * shadow) + uLightColor * spec + uSkyColor * rim * 0.6;
    color += base.rgb * vWorld.w;
#endif
    float fog = smoothstep(uFogRange.x, uFogRange.y, distance(uCameraPosition, vWorld.xyz));
    color = mix(color, uFogColor, fog * 0.85);
    fragColor = vec4(color, base.a);
}
)";

/// Depth only, from the key light.
inline constexpr const char* kShadowVertex = GETAWAY_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModelViewProjection;
void main() { gl_Position = uLightModelViewProjection * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kShadowFragment = GETAWAY_GLSL_HEADER R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

/// The sky behind everything: a soft vertical gradient over one screen-covering triangle.
inline constexpr const char* kSkyVertex = GETAWAY_GLSL_HEADER R"(
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = GETAWAY_GLSL_HEADER R"(
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0); }
)";

/// Particles: camera-facing quads shaded like little balls, soft at the rim.
inline constexpr const char* kParticleVertex = GETAWAY_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kParticleFragment = GETAWAY_GLSL_HEADER R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 > 1.0) discard;
    vec3 n = vec3(vCorner.x, vCorner.y, sqrt(1.0 - r2));
    float light = 0.72 + 0.38 * max(dot(n, normalize(vec3(-0.4, 0.6, 0.7))), 0.0);
    float edge = 1.0 - smoothstep(0.82, 1.0, sqrt(r2));
    fragColor = vec4(vColor.rgb * light, vColor.a * edge);
}
)";

/// The UI: rounded rectangles by signed distance (optionally textured) and glyphs from an atlas,
/// in window pixels. The fragment shader comes in one variant per kind of quad (plain rectangle,
/// TEXTURED rectangle, GLYPH), as the lit one does, each drawing runs of quads of its kind.
inline constexpr const char* kUiVertex = GETAWAY_GLSL_HEADER R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec3 aShape;   // half width, half height, corner radius
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vLocal;
out vec3 vShape;
out vec4 vColor;
out vec2 vUv;
void main() {
    vLocal = aLocal;
    vShape = aShape;
    vColor = aColor;
    vUv = aUv;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = GETAWAY_GLSL_HEADER R"(
in vec2 vLocal;
in vec3 vShape;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
#if defined(GLYPH)
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
#elif defined(COLOUR_GLYPH)
    vec4 t = texture(uAtlas, vUv);
    fragColor = vec4(t.rgb, t.a * vColor.a);
#else
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float cover = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTexture, vUv);
#endif
    fragColor = vec4(c.rgb, c.a * cover);
#endif
}
)";

#undef GETAWAY_GLSL_HEADER

}  // namespace engine::shaders
