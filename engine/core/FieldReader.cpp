/*
 * Turns JSON fields into typed C++ values and reports each mistake with the object, component and
 * field it sits in. The readers share one path: find looks the key up, an absent key returns false
 * quietly, and a wrong shape or range goes through report. report also clears ok_, which nothing
 * here sets again, so one mistake marks the whole reader. References to other objects are not
 * resolved here but queued on the LoadContext, to be filled in once the objects exist.
 */
#include "engine/core/FieldReader.h"

#include <algorithm>

#include "engine/core/DataLimits.h"
#include "engine/core/HierarchyBuilder.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace engine {

bool jsonFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // A double beyond FLT_MAX must be refused before the cast, whose result would be undefined:
    // 1e300 is finite as a double, yet no float can hold it.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = float(d);
    return true;
}

bool jsonInt32(const Json& v, int32_t& out) {
    // Decided by how the number is written, not by its value: 3 passes, while 3.0 is stored as a
    // floating-point number and fails.
    if (!v.is_number_integer()) return false;
    // Large unsigned values need their own test. Read as int64_t, 18446744073709551615 would wrap
    // to -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int32_t>::max())) return false;
        out = int32_t(u);
        return true;
    }
    const int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    out = int32_t(i);
    return true;
}

namespace {
// raw returns a reference, so the null it gives for an absent key has to outlive the call.
const Json kNull = nullptr;
}

// The context and the JSON fields are kept by reference and must outlive the reader; the two names
// are its own.
FieldReader::FieldReader(LoadContext& ctx, const Json& fields, std::string objectName, std::string componentType)
    : ctx_(ctx), fields_(fields), objectName_(std::move(objectName)), componentType_(std::move(componentType)) {}

// A field present with the value null is found, so has and require accept it and the typed readers
// report it as a wrong type; only deferObject takes null as absent.
const Json* FieldReader::find(std::string_view key) const {
    auto it = fields_.find(std::string(key));
    return it == fields_.end() ? nullptr : &*it;
}

bool FieldReader::has(std::string_view key) const { return find(key) != nullptr; }

const Json& FieldReader::raw(std::string_view key) const {
    const Json* v = find(key);
    return v ? *v : kNull;
}

// Does not stop the load: the reader stays usable, and later fields are still read and reported.
void FieldReader::report(std::string_view key, const std::string& message) {
    ok_ = false;
    ctx_.error("object '" + objectName_ + "', component '" + componentType_ + "', field '" + std::string(key) + "'",
               message);
}

bool FieldReader::reportUnknown(std::initializer_list<std::string_view> known) {
    if (!fields_.is_object()) return true;
    bool all = true;
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it.key() == "type" || std::find(known.begin(), known.end(), std::string_view(it.key())) != known.end()) continue;
        report(it.key(), "is not a field of this component");
        all = false;
    }
    return all;
}

bool FieldReader::require(std::string_view key) {
    if (has(key)) return true;
    report(key, "required field is missing");
    return false;
}

namespace {
std::string magnitudeText() {
    const std::string m = std::to_string(long(limits::kMaxFieldMagnitude));
    return "a number from -" + m + " to " + m;
}
bool withinMagnitude(float f) { return std::fabs(f) <= limits::kMaxFieldMagnitude; }
}  // namespace

bool FieldReader::read(std::string_view key, float& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_number()) return report(key, "must be a number"), false;
    float f = 0.0f;
    // The limit is tested after rounding to float: 100000.001 becomes 100000 and passes here,
    // while the double overload refuses it.
    if (!jsonFloat(*v, f) || !withinMagnitude(f))
        return report(key, "is out of range (" + toJsonText(*v) + "; " + magnitudeText() + ")"), false;
    out = f;
    return true;
}

bool FieldReader::readIn(std::string_view key, float& out, float lo, float hi, const std::string& expected) {
    float f = out;
    // read has already reported a wrong type or a value beyond kMaxFieldMagnitude, so each mistake
    // gives one message. With lo 1 and hi 179, 200 passes read and is refused below, and out keeps
    // its value.
    if (!read(key, f)) return false;
    if (!(f >= lo && f <= hi)) return report(key, "is out of range (" + toJsonText(raw(key)) + "; " + expected + ")"), false;
    out = f;
    return true;
}

bool FieldReader::read(std::string_view key, double& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_number()) return report(key, "must be a number"), false;
    const double d = v->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(limits::kMaxFieldMagnitude))
        return report(key, "is out of range (" + toJsonText(*v) + "; " + magnitudeText() + ")"), false;
    out = d;
    return true;
}

bool FieldReader::read(std::string_view key, int32_t& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_number_integer()) return report(key, "must be an integer"), false;
    if (!jsonInt32(*v, out))
        return report(key, "is out of range (" + toJsonText(*v) + "; an integer from -2147483648 to 2147483647)"), false;
    return true;
}

bool FieldReader::read(std::string_view key, bool& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_boolean()) return report(key, "must be true or false"), false;
    out = v->get<bool>();
    return true;
}

bool FieldReader::read(std::string_view key, std::string& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_string()) return report(key, "must be a string"), false;
    out = v->get<std::string>();
    return true;
}

bool FieldReader::read(std::string_view key, Vec2& out) {
    const Json* v = find(key);
    if (!v) return false;
    Vec2 r;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
        return report(key, "must be [x, y]"), false;
    // Parts are gathered in r, so a good x beside a bad y cannot leave out half changed.
    if (!jsonFloat((*v)[0], r.x) || !jsonFloat((*v)[1], r.y) || !withinMagnitude(r.x) || !withinMagnitude(r.y))
        return report(key, "is out of range (" + toJsonText(*v) + "; each part " + magnitudeText() + ")"), false;
    out = r;
    return true;
}

bool FieldReader::read(std::string_view key, Vec3& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number())
        return report(key, "must be [x, y, z]"), false;
    Vec3 r;
    for (int i = 0; i < 3; ++i)
        if (!jsonFloat((*v)[size_t(i)], r[i]) || !withinMagnitude(r[i]))
            return report(key, "is out of range (" + toJsonText(*v) + "; each part " + magnitudeText() + ")"), false;
    out = r;
    return true;
}

namespace {
bool colorFrom(const Json& v, Color& out) {
    if (v.is_string()) return parseHexColor(v.get<std::string>(), out);
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    // Starting from ones makes alpha 1 when three channels are given: [0.2, 0.4, 0.6] becomes
    // (0.2, 0.4, 0.6, 1).
    Color c(1.0f);
    for (size_t i = 0; i < v.size(); ++i)
        if (!jsonFloat(v[i], c[int(i)])) return false;
    out = c;
    return true;
}
}  // namespace

bool FieldReader::readColor(std::string_view key, Color& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!colorFrom(*v, out)) return report(key, "must be a colour: \"#rrggbb\" or [r, g, b, a]"), false;
    return true;
}

bool FieldReader::read(std::string_view key, std::vector<std::string>& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_array()) return report(key, "must be a list of strings"), false;
    // Checked before any entry is copied; 4096 entries pass and 4097 are refused. An empty list is
    // valid and empties out.
    if (v->size() > kMaxFieldListLength) return report(key, "holds " + std::to_string(v->size()) + " entries, more than " + std::to_string(kMaxFieldListLength)), false;
    std::vector<std::string> r;
    for (const Json& e : *v) {
        // One bad entry refuses the whole list, unlike readTemplates, which keeps the good ones.
        if (!e.is_string()) return report(key, "must be a list of strings"), false;
        r.push_back(e.get<std::string>());
    }
    out = std::move(r);
    return true;
}

bool FieldReader::read(std::string_view key, std::vector<Vec3>& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_array()) return report(key, "must be a list of [x, y, z]"), false;
    if (v->size() > kMaxFieldListLength) return report(key, "holds " + std::to_string(v->size()) + " points, more than " + std::to_string(kMaxFieldListLength)), false;
    std::vector<Vec3> r;
    for (const Json& e : *v) {
        if (!e.is_array() || e.size() != 3 || !e[0].is_number() || !e[1].is_number() || !e[2].is_number())
            return report(key, "must be a list of [x, y, z]"), false;
        Vec3 p;
        // Points are held to kMaxWorldCoordinate, tighter than the limit on a single Vec3 field: a
        // part of 20000 is accepted there and refused in a list.
        for (int i = 0; i < 3; ++i)
            if (!jsonFloat(e[size_t(i)], p[i]) || std::fabs(p[i]) > limits::kMaxWorldCoordinate)
                return report(key, "is out of range (" + toJsonText(e) + "; each point within " +
                                       std::to_string(long(limits::kMaxWorldCoordinate)) + " m of the origin)"),
                       false;
        r.push_back(p);
    }
    out = std::move(r);
    return true;
}

bool FieldReader::read(std::string_view key, std::vector<Color>& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_array()) return report(key, "must be a list of colours"), false;
    if (v->size() > kMaxFieldListLength) return report(key, "holds " + std::to_string(v->size()) + " colours, more than " + std::to_string(kMaxFieldListLength)), false;
    std::vector<Color> r;
    for (const Json& e : *v) {
        Color c;
        if (!colorFrom(e, c)) return report(key, "must be a list of colours"), false;
        r.push_back(c);
    }
    out = std::move(r);
    return true;
}

// True means only that a name was queued. The target may be described later in the file, so a name
// that matches nothing is reported by resolveFixups, which then calls apply with null.
bool FieldReader::deferObject(std::string_view key, std::function<void(Object*)> apply) {
    const Json* v = find(key);
    if (!v) return false;
    if (v->is_null()) return false;
    if (!v->is_string()) return report(key, "must name an object"), false;
    ctx_.addFixup(v->get<std::string>(),
                  "object '" + objectName_ + "', component '" + componentType_ + "', field '" + std::string(key) + "'",
                  std::move(apply));
    return true;
}

bool FieldReader::readObject(std::string_view key, ObjectHandle& out) {
    // The address of out is kept until the fixups run, so the handle must not move or be destroyed
    // before then.
    ObjectHandle* slot = &out;
    return deferObject(key, [slot](Object* o) { *slot = o; });
}

bool FieldReader::readTemplate(std::string_view key, TemplateRef& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_string()) return report(key, "must name a template"), false;
    // out is assigned even on failure, so a reference that cannot be resolved empties it.
    out = ctx_.resolveTemplate(v->get<std::string>(),
                               "object '" + objectName_ + "', component '" + componentType_ + "', field '" +
                                   std::string(key) + "'");
    // resolveTemplate reports through the context and not through report, so ok_ has to be cleared
    // here.
    if (!out) ok_ = false;
    return bool(out);
}

bool FieldReader::readTemplates(std::string_view key, std::vector<TemplateRef>& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_array()) return report(key, "must be a list of templates"), false;
    if (v->size() > kMaxFieldListLength) return report(key, "holds " + std::to_string(v->size()) + " templates, more than " + std::to_string(kMaxFieldListLength)), false;
    std::vector<TemplateRef> r;
    for (const Json& e : *v) {
        if (!e.is_string()) {
            report(key, "must be a list of templates");
            continue;
        }
        // A template that fails to load is left out, so the rest of the set still plays.
        if (TemplateRef t = ctx_.resolveTemplate(e.get<std::string>(), "object '" + objectName_ + "', component '" +
                                                                           componentType_ + "', field '" +
                                                                           std::string(key) + "'"))
            r.push_back(std::move(t));
        else
            ok_ = false;
    }
    // The result replaces out and counts as read even if entries were dropped; ok() tells whether
    // any was.
    out = std::move(r);
    return true;
}

}  // namespace engine
