#pragma once
// What a surface looks like: a colour and an optional procedural texture, with the texture's
// offset and scale under the property name "_MainTex".
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/Trace.h"

namespace engine {

struct Material {
    Color color{1.0f};
    /// Name of a built-in texture ("stripes", "checker", "arrow", "dots", "hazard") or empty.
    std::string texture;
    Vec2 textureOffset{0.0f};
    Vec2 textureScale{1.0f};
    /// Light it gives off regardless of lighting, 0..1 (zones glow a little).
    float emission = 0.0f;
    /// Unlit surfaces ignore the lights (lines, effects).
    bool unlit = false;

    /// Only "_MainTex" is known; other names are ignored.
    void setTextureOffset(std::string_view property, const Vec2& v) {
        if (property != "_MainTex") return;
        if (v != textureOffset) ScreenChanges::note();
        textureOffset = v;
    }
    void setTextureScale(std::string_view property, const Vec2& v) {
        if (property != "_MainTex") return;
        if (v != textureScale) ScreenChanges::note();
        textureScale = v;
    }
    Vec2 getTextureOffset(std::string_view property) const { return property == "_MainTex" ? textureOffset : Vec2(0); }
    Vec2 getTextureScale(std::string_view property) const { return property == "_MainTex" ? textureScale : Vec2(1); }
};

/// Reads {"color": "#rrggbb", "texture": "stripes", "emission": 0.2, "unlit": false,
/// "textureScale": [x, y]} or a bare colour string; false with `error` set when malformed.
bool materialFromJson(const Json& j, Material& out, std::string& error);

}  // namespace engine
