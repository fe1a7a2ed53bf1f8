// libFuzzer target: any bytes as a level or scene file. The bytes go through the data-file
// parser and, when they read as JSON, are built as a template would be: objects, components with
// every kind of field, local "#name" templates and shipped template files. Nothing may crash,
// leak past the sanitizers or take long; mistakes are reported and the load goes on.
//
// Byte flips seldom turn a level into another level, so half the mutations work on the document:
// a value swapped for one of another type or out of range, a field dropped, a part copied.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataFile.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"

namespace {

/// Reads one field of every kind, under the names level data uses most.
struct AnyFields : engine::Component {
    float f = 0;
    double d = 0;
    int32_t i = 0;
    bool b = false;
    std::string s;
    engine::Vec2 v2{0.0f};
    engine::Vec3 v3{0.0f};
    engine::Color c{1.0f};
    std::vector<std::string> strings;
    std::vector<engine::Vec3> points;
    std::vector<engine::Color> colors;
    engine::ObjectHandle target;
    engine::Handle<AnyFields> sibling;
    engine::TemplateRef one;
    std::vector<engine::TemplateRef> many;
    void load(engine::FieldReader& r) override {
        r.read("necessaryTime", f);
        r.read("speed", d);
        r.read("count", i);
        r.read("shadows", b);
        r.read("label", s);
        r.read("size2", v2);
        r.read("size", v3);
        r.readColor("color", c);
        r.read("names", strings);
        r.read("points", points);
        r.read("colors", colors);
        r.readObject("target", target);
        r.readComponent("probe", sibling);
        r.readTemplate("prefab", one);
        r.readTemplates("NormalLevels", many);
    }
};

engine::Runtime& runtime() {
    static engine::Runtime* rt = [] {
        auto* r = new engine::Runtime();
        r->log().setEcho(false);
        r->log().setConsole(false);
        r->setAssetsDir(GETAWAY_ASSETS_DIR);
        // Every type name a shipped level uses reads as the one component that binds anything.
        for (const char* type : {"Probe", "PrisonerControl", "GameManager", "YardScenery", "MeshRenderer",
                                 "LineRenderer", "LineMaker", "GroundCollider", "BoxCollider", "parked",
                                 "ModelRenderer", "HideWhenPathReady", "LookAtOther", "ChangeMaterial"})
            r->registry().add<AnyFields>(type);
        return r;
    }();
    return *rt;
}

/// Every value of `doc`, depth first.
void values(engine::Json& doc, std::vector<engine::Json*>& out) {
    std::vector<engine::Json*> stack{&doc};
    while (!stack.empty()) {
        engine::Json* v = stack.back();
        stack.pop_back();
        out.push_back(v);
        if (v->is_structured())
            for (auto& child : *v) stack.push_back(&child);
    }
}

engine::Json oddValue(std::mt19937& rng) {
    static const char* const odd[] = {
        "null", "true", "0", "-1", "5", "1e29", "-1e30", "1e308", "2147483648", "18446744073709551615",
        "\"\"", "\"#loop\"", "\"templates/runner.json\"", "\"../../../../etc/passwd\"", "\"/dev/zero\"",
        "[]", "[1e308, 0, 0]", "[1, 2]", "{}", "{\"name\": 5}", "{\"template\": 5}", "{\"template\": \"#loop\"}",
        "{\"children\": [{}]}", "{\"components\": [{\"type\": \"Probe\", \"target\": 5}]}"};
    return engine::Json::parse(odd[rng() % (sizeof odd / sizeof *odd)]);
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::mt19937 rng(seed);
    engine::Json doc;
    std::string error;
    if (rng() % 2 == 0 ||
        !engine::parseDataJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
        return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<engine::Json*> all;
    values(doc, all);
    engine::Json* v = all[rng() % all.size()];
    switch (rng() % 4) {
        case 0:
        case 1:
            *v = oddValue(rng);
            break;
        case 2:  // drop a field or an element
            if (v->is_object() && !v->empty()) v->erase(std::next(v->begin(), long(rng() % v->size())));
            else if (v->is_array() && !v->empty()) v->erase(std::next(v->begin(), long(rng() % v->size())));
            break;
        default:  // copy a part next to itself
            if (v->is_array() && !v->empty()) v->push_back(engine::Json((*v)[rng() % v->size()]));
            else if (v->is_object()) (*v)["name"] = oddValue(rng);
            break;
    }
    const std::string text = doc.dump();
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    engine::Runtime& rt = runtime();
    engine::Json doc;
    std::string error;
    if (!engine::parseDataJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, error)) return 0;
    if (!doc.is_object()) return 0;
    auto t = std::make_shared<engine::TemplateData>();
    t->source = "fuzz.json";
    t->name = "fuzz";
    if (auto lt = doc.find("templates"); lt != doc.end() && lt->is_object()) t->localTemplates = *lt;
    if (auto o = doc.find("object"); o != doc.end()) t->object = *o;
    else t->object = doc;
    if (t->object.is_object()) t->object.erase("templates");
    // A scene's object list is built as the children of one root.
    if (auto objs = doc.find("objects"); objs != doc.end()) t->object = engine::Json{{"name", "Scene"}, {"children", *objs}};
    engine::Object* root = rt.instantiate(t);
    rt.runFrames(1);
    if (root) rt.destroy(root);
    rt.runFrames(1);
    return 0;
}
