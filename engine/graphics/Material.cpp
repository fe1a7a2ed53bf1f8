/*
 * Parses a material from JSON, either a bare colour string or an object with optional fields. It
 * stops at the first error, describes it in the error string and leaves the caller's material
 * untouched.
 */
#include "engine/graphics/Material.h"

#include "engine/core/FieldReader.h"

namespace engine {

bool materialFromJson(const Json& j, Material& out, std::string& error) {
    // Work is done on a fresh Material and copied out only on success. Fields the data leaves out
    // therefore get the defaults, not the values `out` held before.
    Material m;
    if (j.is_string()) {
        if (!parseHexColor(j.get<std::string>(), m.color)) {
            error = "a material colour must be \"#rrggbb\"";
            return false;
        }
        out = m;
        return true;
    }
    if (!j.is_object()) {
        error = "a material must be an object or a colour";
        return false;
    }
    if (j.contains("color")) {
        const Json& c = j["color"];
        if (!(c.is_string() && parseHexColor(c.get<std::string>(), m.color))) {
            error = "field 'color' of a material must be \"#rrggbb\" or \"#rrggbbaa\"";
            return false;
        }
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) {
            error = "field 'texture' of a material must be a string";
            return false;
        }
        m.texture = j["texture"].get<std::string>();
    }
    // A value that is not a number is passed over and emission stays 0; only a number that
    // jsonFloat refuses is an error.
    if (j.contains("emission") && j["emission"].is_number() && !jsonFloat(j["emission"], m.emission)) {
        error = "field 'emission' of a material is out of range";
        return false;
    }
    if (j.contains("unlit") && j["unlit"].is_boolean()) m.unlit = j["unlit"].get<bool>();
    for (const char* k : {"textureScale", "textureOffset"})
        if (j.contains(k)) {
            const Json& v = j[k];
            Vec2 xy;
            // The size is tested before v[0] and v[1] are read, so a short array is reported and
            // not indexed.
            if (!v.is_array() || v.size() != 2 || !jsonFloat(v[0], xy.x) || !jsonFloat(v[1], xy.y)) {
                error = std::string("field '") + k + "' of a material must be [x, y] with numbers in range";
                return false;
            }
            (std::string(k) == "textureScale" ? m.textureScale : m.textureOffset) = xy;
        }
    out = m;
    return true;
}

}  // namespace engine
