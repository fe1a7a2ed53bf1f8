#pragma once
// Builds live objects from data descriptions: scenes and templates share this one path.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/core/Trace.h"

namespace engine {

class Object;
class Runtime;

/// One unit being built (a scene file or a template instance): its source for diagnostics, the
/// objects made so far for name lookups, and the references still to resolve.
class LoadContext {
public:
    LoadContext(Runtime& rt, std::string source, const Json* localTemplates);

    Runtime& runtime() { return rt_; }
    const std::string& source() const { return source_; }
    void error(const std::string& where, const std::string& message);
    int errors() const { return errors_; }

    void addFixup(std::string name, std::string where, std::function<void(Object*)> apply);
    TemplateRef resolveTemplate(const std::string& ref, const std::string& where);

    std::vector<Object*> roots;    ///< top-level objects of the unit, in data order
    std::vector<Object*> created;  ///< every object of the unit, depth first

    void resolveFixups();

private:
    struct Fixup {
        std::string name, where;
        std::function<void(Object*)> apply;
    };
    Object* lookup(const std::string& nameOrPath) const;

    Runtime& rt_;
    std::string source_;
    const Json* localTemplates_;
    std::vector<Fixup> fixups_;
    int errors_ = 0;
};

/// Creates the object described by `desc` (with its children and components) under `parent`.
/// Components are attached without their creation step; the caller awakes the tree once every
/// reference is resolved.
Object* buildObject(LoadContext& ctx, const Json& desc, Object* parent);

}  // namespace engine
