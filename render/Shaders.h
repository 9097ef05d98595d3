#pragma once
// GLSL ES 3.00 sources of the renderer's two programs.

namespace Vintrel::Render::Shaders {

// Meshes: Lambert diffuse from one directional light, an ambient that is a little brighter on
// upward faces, a faint rim that keeps silhouettes readable against a light background, and a
// haze towards the clear colour (uFog.rgb) over the far half of the view (uFog.w is the far
// plane).
inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec2 aUvOffset;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv + aUvOffset;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec4 uFog;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = vColor;
    if (uHasTexture) base *= texture(uTexture, vUv);
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edge * edge * edge * 0.2;
    vec3 color = min(base.rgb * (ambient + uLightColor * diffuse) + vec3(rim), vec3(1.0));
    float haze = smoothstep(0.45 * uFog.w, uFog.w, length(uCameraPosition - vWorld));
    fragColor = vec4(mix(color, uFog.rgb, haze), base.a);
}
)";

// Everything unlit: line ribbons, particles, text and the interface. uMode: 0 vertex colour,
// 1 colour times an RGBA texture, 2 colour with a glyph atlas as coverage, 3 a round dot.
inline constexpr const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kFlatFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uMode == 1) {
        c *= texture(uTexture, vUv);
    } else if (uMode == 2) {
        c.a *= texture(uTexture, vUv).r;
    } else if (uMode == 3) {
        float d = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.75, 1.0, d);
    }
    if (c.a <= 0.004) discard;
    fragColor = c;
}
)";

// Outlined glyphs, with the flat vertex shader: a rim of uOutlineColor where the glyph's
// coverage, grown by uOutlineStep (atlas coordinates) in eight directions at two radii, reaches,
// and the fill laid over it in the same layer. A program of its own, since a software driver
// pays for the sixteen look-ups on every fragment of a shader that has them in any branch.
inline constexpr const char* kOutlinedGlyphFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uOutlineColor;
uniform vec2 uOutlineStep;
out vec4 fragColor;
void main() {
    float fill = texture(uTexture, vUv).r;
    float rim = fill;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.785398;
        vec2 d = vec2(cos(a), sin(a)) * uOutlineStep;
        rim = max(rim, texture(uTexture, vUv + d).r);
        rim = max(rim, texture(uTexture, vUv + 0.5 * d).r);
    }
    float rimAlpha = rim * uOutlineColor.a;
    float alpha = fill + (1.0 - fill) * rimAlpha;
    vec3 rgb = (fill * vColor.rgb + (1.0 - fill) * rimAlpha * uOutlineColor.rgb) / max(alpha, 0.001);
    if (vColor.a * alpha <= 0.004) discard;
    fragColor = vec4(rgb, vColor.a * alpha);
}
)";

}  // namespace Vintrel::Render::Shaders
