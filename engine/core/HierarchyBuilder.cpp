#include "engine/core/HierarchyBuilder.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

LoadContext::LoadContext(Runtime& rt, std::string source, const Json* localTemplates, LoadContext* outer,
                         std::string identity)
    : rt_(rt),
      source_(std::move(source)),
      localTemplates_(localTemplates),
      outer_(outer),
      identity_(std::move(identity)),
      hierarchyDepth_(outer ? outer->hierarchyDepth_ : 0) {}

LoadContext& LoadContext::outermost() {
    LoadContext* c = this;
    while (c->outer_) c = c->outer_;
    return *c;
}

bool LoadContext::mayPlaceTemplate(const std::string& identity, const std::string& where) {
    int depth = 0;
    for (LoadContext* c = this; c; c = c->outer_, ++depth) {
        if (!c->identity_.empty() && c->identity_ == identity) {
            error(where, "template '" + identity + "' includes itself; it is not placed again");
            return false;
        }
    }
    if (depth > kMaxTemplateDepth) {
        error(where, "templates are placed inside each other more than " + std::to_string(kMaxTemplateDepth) +
                         " deep; '" + identity + "' is not placed");
        return false;
    }
    return true;
}

bool LoadContext::takeObject(const std::string& where) {
    LoadContext& top = outermost();
    if (top.objectsMade_ < kMaxObjects) {
        ++top.objectsMade_;
        return true;
    }
    if (!top.budgetReported_) {
        top.budgetReported_ = true;
        error(where, "the load makes more than " + std::to_string(kMaxObjects) +
                         " objects; the rest of the file is not built");
    }
    return false;
}

void LoadContext::error(const std::string& where, const std::string& message) {
    ++errors_;
    rt_.log().error(source_ + ": " + where + ": " + message);
}

void LoadContext::addFixup(std::string name, std::string where, std::function<void(Object*)> apply) {
    fixups_.push_back({std::move(name), std::move(where), std::move(apply)});
}

TemplateRef LoadContext::resolveTemplate(const std::string& ref, const std::string& where) {
    if (ref.empty()) return nullptr;
    if (ref[0] == '#') {
        const std::string name = ref.substr(1);
        if (localTemplates_ && localTemplates_->is_object() && localTemplates_->contains(name)) {
            auto t = std::make_shared<TemplateData>();
            t->object = (*localTemplates_)[name];
            t->localTemplates = *localTemplates_;
            t->source = source_;
            t->name = name;
            return t;
        }
        error(where, "no template named '" + name + "' in this file");
        return nullptr;
    }
    TemplateRef t = rt_.loadTemplate(ref);
    if (!t) error(where, "template file '" + ref + "' could not be loaded");
    return t;
}

Object* LoadContext::lookup(const std::string& nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    if (slash == std::string::npos) {
        for (Object* o : created)
            if (o->name() == nameOrPath) return o;
        return nullptr;
    }
    const std::string head = nameOrPath.substr(0, slash);
    for (Object* o : created)
        if (o->name() == head)
            if (Object* found = o->findChild(nameOrPath.substr(slash + 1))) return found;
    return nullptr;
}

void LoadContext::resolveFixups() {
    for (auto& f : fixups_) {
        Object* o = lookup(f.name);
        if (!o) error(f.where, "no object named '" + f.name + "'");
        f.apply(o);
    }
    fixups_.clear();
}

namespace {

// A number or [x, y, z]; every component must fit a float.
bool readVec3(const Json& v, Vec3& out) {
    float one = 0.0f;
    if (jsonFloat(v, one)) {
        out = Vec3(one);
        return true;
    }
    if (!v.is_array() || v.size() != 3) return false;
    Vec3 r;
    for (int i = 0; i < 3; ++i)
        if (!jsonFloat(v[size_t(i)], r[i])) return false;
    out = r;
    return true;
}

}  // namespace

Object* buildObject(LoadContext& ctx, const Json& desc, Object* parent) {
    Runtime& rt = ctx.runtime();
    if (!desc.is_object()) {
        ctx.error("object", "an object description must be a JSON object");
        return nullptr;
    }
    // An object that is a whole template placed here, with its own name and transform on top.
    if (desc.contains("template") && desc["template"].is_string()) {
        const std::string where = "object '" + desc.value("name", std::string("?")) + "', field 'template'";
        TemplateRef t = ctx.resolveTemplate(desc["template"].get<std::string>(), where);
        if (!t) return nullptr;
        const std::string identity = t->source + "#" + t->name;
        if (!ctx.mayPlaceTemplate(identity, where)) return nullptr;
        Json merged = t->object;
        for (auto it = desc.begin(); it != desc.end(); ++it)
            if (it.key() != "template") merged[it.key()] = it.value();
        LoadContext inner(rt, t->source, &t->localTemplates, &ctx, identity);
        Object* o = buildObject(inner, merged, parent);
        inner.resolveFixups();
        // The placed copy's objects are visible to the outer unit by name too.
        for (Object* c : inner.created) ctx.created.push_back(c);
        // A placed copy at the top of the unit is one of its roots, so it is awoken with them.
        if (o && !parent) ctx.roots.push_back(o);
        return o;
    }

    const Json* nameField = desc.contains("name") ? &desc["name"] : nullptr;
    const std::string name = nameField && nameField->is_string() ? nameField->get<std::string>() : "Object";
    const std::string where = "object '" + name + "'";
    if (nameField && !nameField->is_string()) ctx.error(where, "field 'name' must be a string");
    if (ctx.hierarchyDepth() >= LoadContext::kMaxHierarchyDepth) {
        ctx.error(where, "children are nested more than " + std::to_string(LoadContext::kMaxHierarchyDepth) +
                             " deep; this object is not built");
        return nullptr;
    }
    if (!ctx.takeObject(where)) return nullptr;
    Object* obj = rt.createObject(name, parent, /*awake=*/false);
    ctx.created.push_back(obj);
    if (!parent) ctx.roots.push_back(obj);

    if (desc.contains("tag")) {
        if (desc["tag"].is_string()) obj->setTag(desc["tag"].get<std::string>());
        else ctx.error(where, "field 'tag' must be a string");
    }
    if (desc.contains("layer")) {
        int32_t layer = 0;
        if (jsonInt32(desc["layer"], layer) && layer >= 0 && layer < 32) obj->setLayer(layer);
        else ctx.error(where, "field 'layer' must be an integer from 0 to 31");
    }
    Vec3 v;
    if (desc.contains("position")) {
        if (readVec3(desc["position"], v)) obj->setLocalPosition(v);
        else ctx.error(where, "field 'position' must be [x, y, z]");
    }
    if (desc.contains("rotation")) {
        if (readVec3(desc["rotation"], v)) obj->setLocalRotation(quatFromEulerDegrees(v));
        else ctx.error(where, "field 'rotation' must be [x, y, z] in degrees");
    }
    if (desc.contains("scale")) {
        if (readVec3(desc["scale"], v)) obj->setLocalScale(v);
        else ctx.error(where, "field 'scale' must be a number or [x, y, z]");
    }
    bool active = true;
    if (desc.contains("active")) {
        if (desc["active"].is_boolean()) active = desc["active"].get<bool>();
        else ctx.error(where, "field 'active' must be true or false");
    }

    if (desc.contains("components")) {
        const Json& comps = desc["components"];
        if (!comps.is_array()) {
            ctx.error(where, "field 'components' must be a list");
        } else {
            for (const Json& cd : comps) {
                if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string()) {
                    ctx.error(where, "a component needs a field 'type'");
                    continue;
                }
                const std::string type = cd["type"].get<std::string>();
                auto comp = rt.registry().create(type);
                if (!comp) {
                    ctx.error(where, "unknown component type '" + type + "'");
                    continue;
                }
                Component* c = obj->attachUnawoken(std::move(comp));
                FieldReader reader(ctx, cd, name, type);
                if (cd.contains("enabled") && cd["enabled"].is_boolean()) c->setEnabled(cd["enabled"].get<bool>());
                c->load(reader);
            }
        }
    }
    if (desc.contains("children")) {
        const Json& kids = desc["children"];
        if (!kids.is_array()) ctx.error(where, "field 'children' must be a list");
        else {
            ctx.enterChildren();
            for (const Json& k : kids) buildObject(ctx, k, obj);
            ctx.leaveChildren();
        }
    }
    // Deactivate last, so the whole subtree is inactive before anything wakes.
    if (!active) obj->setActiveBeforeAwake(false);
    return obj;
}

}  // namespace engine
