#include "engine/core/FieldReader.h"

#include "engine/core/HierarchyBuilder.h"

namespace engine {

namespace {
const Json kNull = nullptr;
}

FieldReader::FieldReader(LoadContext& ctx, const Json& fields, std::string objectName, std::string componentType)
    : ctx_(ctx), fields_(fields), objectName_(std::move(objectName)), componentType_(std::move(componentType)) {}

const Json* FieldReader::find(std::string_view key) const {
    auto it = fields_.find(std::string(key));
    return it == fields_.end() ? nullptr : &*it;
}

bool FieldReader::has(std::string_view key) const { return find(key) != nullptr; }

const Json& FieldReader::raw(std::string_view key) const {
    const Json* v = find(key);
    return v ? *v : kNull;
}

void FieldReader::report(std::string_view key, const std::string& message) {
    ok_ = false;
    ctx_.error("object '" + objectName_ + "', component '" + componentType_ + "', field '" + std::string(key) + "'",
               message);
}

bool FieldReader::require(std::string_view key) {
    if (has(key)) return true;
    report(key, "required field is missing");
    return false;
}

bool FieldReader::read(std::string_view key, float& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_number()) return report(key, "must be a number"), false;
    out = v->get<float>();
    return true;
}

bool FieldReader::read(std::string_view key, double& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_number()) return report(key, "must be a number"), false;
    out = v->get<double>();
    return true;
}

bool FieldReader::read(std::string_view key, int32_t& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_number_integer()) return report(key, "must be an integer"), false;
    out = v->get<int32_t>();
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
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
        return report(key, "must be [x, y]"), false;
    out = Vec2((*v)[0].get<float>(), (*v)[1].get<float>());
    return true;
}

bool FieldReader::read(std::string_view key, Vec3& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number())
        return report(key, "must be [x, y, z]"), false;
    out = Vec3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
    return true;
}

namespace {
bool colorFrom(const Json& v, Color& out) {
    if (v.is_string()) return parseHexColor(v.get<std::string>(), out);
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    Color c(1.0f);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        c[int(i)] = v[i].get<float>();
    }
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
    std::vector<std::string> r;
    for (const Json& e : *v) {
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
    std::vector<Vec3> r;
    for (const Json& e : *v) {
        if (!e.is_array() || e.size() != 3 || !e[0].is_number() || !e[1].is_number() || !e[2].is_number())
            return report(key, "must be a list of [x, y, z]"), false;
        r.emplace_back(e[0].get<float>(), e[1].get<float>(), e[2].get<float>());
    }
    out = std::move(r);
    return true;
}

bool FieldReader::read(std::string_view key, std::vector<Color>& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_array()) return report(key, "must be a list of colours"), false;
    std::vector<Color> r;
    for (const Json& e : *v) {
        Color c;
        if (!colorFrom(e, c)) return report(key, "must be a list of colours"), false;
        r.push_back(c);
    }
    out = std::move(r);
    return true;
}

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
    ObjectHandle* slot = &out;
    return deferObject(key, [slot](Object* o) { *slot = o; });
}

bool FieldReader::readTemplate(std::string_view key, TemplateRef& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_string()) return report(key, "must name a template"), false;
    out = ctx_.resolveTemplate(v->get<std::string>(),
                               "object '" + objectName_ + "', component '" + componentType_ + "', field '" +
                                   std::string(key) + "'");
    if (!out) ok_ = false;
    return bool(out);
}

bool FieldReader::readTemplates(std::string_view key, std::vector<TemplateRef>& out) {
    const Json* v = find(key);
    if (!v) return false;
    if (!v->is_array()) return report(key, "must be a list of templates"), false;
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
    out = std::move(r);
    return true;
}

}  // namespace engine
