/*
 * Turns a JSON object description into unawoken objects, recursing through children and placed
 * templates. Each placed template gets a LoadContext of its own, chained through outer_: messages
 * and "#name" lookups use the inner file, while the object budget is kept on the outermost
 * context. References between objects are queued as fixups while components load, so resolveFixups
 * must follow buildObject; for a placed template buildObject calls it itself. A mistake in one
 * field is reported and the build goes on without it.
 */
#include "engine/core/HierarchyBuilder.h"

#include <cmath>
#include <filesystem>

#include "engine/core/DataFile.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

// The depth carries over from the outer context, so nesting is counted through placed templates
// and does not start again at zero inside each one. localTemplates and outer are kept as pointers
// and must outlive this context.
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
        // Meeting the same identity on the way outwards means a cycle, which would recurse without
        // end. Two copies side by side are fine, because neither is in the other's chain.
        if (!c->identity_.empty() && c->identity_ == identity) {
            error(where, "template '" + identity + "' includes itself; it is not placed again");
            return false;
        }
    }
    // depth counts the contexts from here to the outermost, this one included. With a limit of 16,
    // a file placing its first template has depth 1, and the seventeenth template inside another
    // is refused at depth 17.
    if (depth > kMaxTemplateDepth) {
        error(where, "templates are placed inside each other more than " + std::to_string(kMaxTemplateDepth) +
                         " deep; '" + identity + "' is not placed");
        return false;
    }
    return true;
}

bool LoadContext::takeObject(const std::string& where) {
    LoadContext& top = outermost();
    // With a limit of 2000, the 2000th object is made and the 2001st refused; the flag below keeps
    // later refusals quiet.
    if (top.objectsMade_ < kMaxObjects) {
        ++top.objectsMade_;
        return true;
    }
    if (!top.budgetReported_) {
        top.budgetReported_ = true;
        // The whole load is over budget, so the file that started it is named.
        top.error(where, "the load makes more than " + std::to_string(kMaxObjects) +
                         " objects; none of it is built");
    }
    return false;
}

void LoadContext::error(const std::string& where, const std::string& message) {
    // Counted even when the message is dropped below. The text searched for there has to stay part
    // of the message in takeObject, or the budget report would silence itself, since the flag is
    // already set by then.
    ++errors_;
    // Past the budget the load is abandoned: what else its data gets wrong is not news.
    if (outermost().budgetReported_ && message.find("objects; none of it is built") == std::string::npos) return;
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
            // The copy takes the file's whole template set along, so a template can itself refer
            // to a sibling by "#name".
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
    std::filesystem::path resolved;
    std::string why;
    // Only the verdict is used: loadTemplate gets ref as written, and a path leaving the assets
    // folder is refused before that call.
    if (!confinedPath(rt_.assetsDir(), ref, resolved, why)) {
        error(where, why);
        return nullptr;
    }
    std::string unreadable;
    TemplateRef t = rt_.loadTemplate(ref, &unreadable);
    // A file that is there but broken has had its own line; one that cannot be opened is this
    // reference's mistake.
    if (!t && !unreadable.empty()) error(where, "template file '" + ref + "' " + unreadable);
    return t;
}

Object* LoadContext::lookup(const std::string& nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    if (slash == std::string::npos) {
        // With duplicate names the one created first wins, a parent before its children.
        for (Object* o : created)
            if (o->name() == nameOrPath) return o;
        return nullptr;
    }
    const std::string head = nameOrPath.substr(0, slash);
    // A parent of the right name without the child does not end the search. For "Door/Handle" with
    // two objects named Door, the second is tried when the first has no Handle.
    for (Object* o : created)
        if (o->name() == head)
            if (Object* found = o->findChild(nameOrPath.substr(slash + 1))) return found;
    return nullptr;
}

void LoadContext::resolveFixups() {
    for (auto& f : fixups_) {
        Object* o = lookup(f.name);
        if (!o) error(f.where, "no object named '" + f.name + "'");
        // Runs with null too, so a handle whose name was not found ends up empty instead of
        // keeping an old target.
        f.apply(o);
    }
    fixups_.clear();
}

namespace {

enum class VecRead { Ok, Shape, Range };

// A number or [x, y, z]; every component finite and within `bound`.
VecRead readVec3(const Json& v, float bound, Vec3& out) {
    if (v.is_number()) {
        float one = 0.0f;
        if (!jsonFloat(v, one) || std::fabs(one) > bound) return VecRead::Range;
        out = Vec3(one);
        return VecRead::Ok;
    }
    if (!v.is_array() || v.size() != 3) return VecRead::Shape;
    Vec3 r;
    for (int i = 0; i < 3; ++i) {
        if (!v[size_t(i)].is_number()) return VecRead::Shape;
        if (!jsonFloat(v[size_t(i)], r[i]) || std::fabs(r[i]) > bound) return VecRead::Range;
    }
    out = r;
    return VecRead::Ok;
}

std::string boundText(float bound) { return std::to_string(long(bound)); }

/// The name an object description gives itself, for diagnostics: its "name" when that is a
/// string, else `fallback`.
std::string nameIn(const Json& desc, const char* fallback) {
    const auto n = desc.find("name");
    return n != desc.end() && n->is_string() ? n->get<std::string>() : std::string(fallback);
}

/// The fields that set up the object itself (not its parts): name, tag, layer, transform and
/// whether it starts active. Reported against `ctx`, the file that holds `desc`.
void readOwnFields(LoadContext& ctx, const Json& desc, Object* obj, const std::string& where, bool& active) {
    if (const auto n = desc.find("name"); n != desc.end()) {
        if (n->is_string()) obj->setName(n->get<std::string>());
        else ctx.error(where, "field 'name' must be a string");
    }
    if (desc.contains("tag")) {
        if (desc["tag"].is_string()) obj->setTag(desc["tag"].get<std::string>());
        else ctx.error(where, "field 'tag' must be a string");
    }
    if (desc.contains("layer")) {
        int32_t layer = 0;
        if (jsonInt32(desc["layer"], layer) && layer >= 0 && layer < 32) obj->setLayer(layer);
        else ctx.error(where, "field 'layer' must be an integer from 0 to 31");
    }
    struct Vector {
        const char* field;
        float bound;
        const char* shape;
        const char* range;
    };
    static const Vector vectors[] = {
        {"position", limits::kMaxWorldCoordinate, "must be [x, y, z]", "m of the origin"},
        {"rotation", limits::kMaxFieldMagnitude, "must be [x, y, z] in degrees", "degrees"},
        {"scale", limits::kMaxFieldMagnitude, "must be a number or [x, y, z]", "times"},
    };
    for (const Vector& f : vectors) {
        const auto it = desc.find(f.field);
        if (it == desc.end()) continue;
        Vec3 v;
        switch (readVec3(*it, f.bound, v)) {
            case VecRead::Ok:
                // Chosen by the first letter of the field: a new row in the table starting with
                // anything but p or r would be applied as a scale.
                if (f.field[0] == 'p') obj->setLocalPosition(v);
                else if (f.field[0] == 'r') obj->setLocalRotation(quatFromEulerDegrees(v));
                else obj->setLocalScale(v);
                break;
            case VecRead::Shape:
                ctx.error(where, std::string("field '") + f.field + "' " + f.shape);
                break;
            case VecRead::Range:
                ctx.error(where, std::string("field '") + f.field + "' is out of range (" + toJsonText(*it) +
                                     "; each part within " + boundText(f.bound) + " " + f.range + ")");
                break;
        }
    }
    if (desc.contains("active")) {
        // Only noted here: the caller applies it once the whole subtree is built.
        if (desc["active"].is_boolean()) active = desc["active"].get<bool>();
        else ctx.error(where, "field 'active' must be true or false");
    }
}

// Has to match the fields readOwnFields reads. A key missing here would be merged into the
// template and read a second time, with mistakes in it blamed on the template's file.
bool isOwnField(const std::string& key) {
    return key == "name" || key == "tag" || key == "layer" || key == "position" || key == "rotation" ||
           key == "scale" || key == "active";
}

}  // namespace

// A null return means that this object was refused; the children loop ignores it and goes on with
// the siblings.
Object* buildObject(LoadContext& ctx, const Json& desc, Object* parent) {
    Runtime& rt = ctx.runtime();
    if (!desc.is_object()) {
        ctx.error("object", "an object description must be a JSON object");
        return nullptr;
    }
    if (ctx.overBudget()) return nullptr;
    // An object that is a whole template placed here, with its own name and transform on top.
    if (const auto tf = desc.find("template"); tf != desc.end()) {
        // An object placed from a template without a name of its own is named by its template.
        const std::string where =
            "object '" + nameIn(desc, tf->is_string() ? tf->get_ref<const std::string&>().c_str() : "(unnamed)") +
            "', field 'template'";
        if (!tf->is_string()) {
            ctx.error(where, "must name a template: a file inside the assets folder or \"#name\" of this file");
            return nullptr;
        }
        TemplateRef t = ctx.resolveTemplate(tf->get<std::string>(), where);
        if (!t) return nullptr;
        const std::string identity = t->source + "#" + t->name;
        if (!ctx.mayPlaceTemplate(identity, where)) return nullptr;
        // Parts given here replace the template's; the object's own fields are read below, in
        // this file's name, so a mistake in them is blamed on the file that holds it.
        Json merged = t->object;
        // A body that is not an object counts as an empty one, because keys are assigned into it
        // below.
        if (!merged.is_object()) merged = Json::object();
        // Whole keys are replaced, not combined: "components" given here drops the template's
        // entire list. "template" is left out, or the inner call would place the same template
        // again.
        for (auto it = desc.begin(); it != desc.end(); ++it)
            if (it.key() != "template" && !isOwnField(it.key())) merged[it.key()] = it.value();
        // inner points into t and ctx, which both outlive it in this call. Its messages name the
        // template's file.
        LoadContext inner(rt, t->source, &t->localTemplates, &ctx, identity);
        Object* o = buildObject(inner, merged, parent);
        // Must come before inner goes out of scope, since the fixups live in it. Names are looked
        // up among the objects of this placed copy only, so a namesake in the outer file is not
        // picked.
        inner.resolveFixups();
        // The placed copy's objects are visible to the outer unit by name too.
        for (Object* c : inner.created) ctx.created.push_back(c);
        if (!o) return nullptr;
        // Starting from the template's state means that an absent "active" keeps what the template
        // chose.
        bool active = o->activeSelf();
        readOwnFields(ctx, desc, o, "object '" + nameIn(desc, tf->get_ref<const std::string&>().c_str()) + "'", active);
        if (active != o->activeSelf()) o->setActiveBeforeAwake(active);
        // A placed copy at the top of the unit is one of its roots, so it is awoken with them.
        if (!parent) ctx.roots.push_back(o);
        return o;
    }

    const std::string name = nameIn(desc, "Object");
    const std::string where = "object '" + nameIn(desc, "(unnamed)") + "'";
    // Tested before takeObject, so an object refused for its depth does not use up the budget. It
    // also bounds this function's recursion through children.
    if (ctx.hierarchyDepth() >= LoadContext::kMaxHierarchyDepth) {
        ctx.error(where, "children are nested more than " + std::to_string(LoadContext::kMaxHierarchyDepth) +
                             " deep; this object is not built");
        return nullptr;
    }
    if (!ctx.takeObject(where)) return nullptr;
    Object* obj = rt.createObject(name, parent, /*awake=*/false);
    ctx.created.push_back(obj);
    if (!parent) ctx.roots.push_back(obj);

    bool active = true;
    readOwnFields(ctx, desc, obj, where, active);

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
                // Attached before load, so that the component already belongs to its object while
                // it reads its fields.
                Component* c = obj->attachUnawoken(std::move(comp));
                FieldReader reader(ctx, cd, name, type);
                if (cd.contains("enabled")) {
                    if (cd["enabled"].is_boolean()) c->setEnabled(cd["enabled"].get<bool>());
                    else reader.report("enabled", "must be true or false");
                }
                c->load(reader);
            }
        }
    }
    if (desc.contains("children")) {
        const Json& kids = desc["children"];
        if (!kids.is_array()) ctx.error(where, "field 'children' must be a list");
        else {
            ctx.enterChildren();
            for (const Json& k : kids) {
                // Past the budget the remaining siblings are skipped; the part already built is
                // still returned, and it is not destroyed here.
                if (ctx.overBudget()) break;
                buildObject(ctx, k, obj);
            }
            ctx.leaveChildren();
        }
    }
    // Deactivate last, so the whole subtree is inactive before anything wakes.
    if (!active) obj->setActiveBeforeAwake(false);
    return obj;
}

}  // namespace engine
