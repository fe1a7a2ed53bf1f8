// libFuzzer target: any bytes as a level or scene file. The bytes go through the data-file
// parser and, when they read as JSON, are built as a template would be: objects, components with
// every kind of field, local "#name" templates and shipped template files. Nothing may crash,
// leak past the sanitizers or take long; mistakes are reported and the load goes on.
#include <cstddef>
#include <cstdint>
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

}  // namespace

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
