#pragma once
// Builds live objects from data descriptions: scenes and templates share this one path.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/DataLimits.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"

namespace engine {

class Object;
class Runtime;

/// One unit being built (a scene file or a template instance): its source for diagnostics, the
/// objects made so far for name lookups, and the references still to resolve. A template placed
/// inside a unit is built in a unit of its own whose `outer` is the placing one; the chain of
/// outer units is how a template that includes itself is caught, and the outermost unit keeps
/// the object budget of the whole load.
class LoadContext {
public:
    /// `identity` names the template this unit builds ("" for a scene).
    LoadContext(Runtime& rt, std::string source, const Json* localTemplates, LoadContext* outer = nullptr,
                std::string identity = "");

    /// Limits that keep a broken or hostile data file from crashing or stalling a load.
    static constexpr int kMaxTemplateDepth = limits::kMaxTemplateDepth;
    static constexpr int kMaxHierarchyDepth = limits::kMaxHierarchyDepth;
    static constexpr int kMaxObjects = limits::kMaxObjects;

    /// Whether the template `identity` may be placed here: false (reported once) when it is
    /// already being built by an outer unit, or templates nest past `kMaxTemplateDepth`.
    bool mayPlaceTemplate(const std::string& identity, const std::string& where);
    /// Takes one object from the load's budget; false (reported once for the load) when spent.
    bool takeObject(const std::string& where);
    /// Whether the load went past its object budget: then none of it is kept, so that nothing
    /// of a runaway file is simulated.
    bool overBudget() { return outermost().budgetReported_; }
    /// Depth of children at which the next object is made, counted across template units.
    int hierarchyDepth() const { return hierarchyDepth_; }
    void enterChildren() { ++hierarchyDepth_; }
    void leaveChildren() { --hierarchyDepth_; }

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

    LoadContext& outermost();

    Runtime& rt_;
    std::string source_;
    const Json* localTemplates_;
    LoadContext* outer_;
    std::string identity_;
    int hierarchyDepth_ = 0;
    int objectsMade_ = 0;       ///< kept by the outermost unit
    bool budgetReported_ = false;
    std::vector<Fixup> fixups_;
    int errors_ = 0;
};

/// Creates the object described by `desc` (with its children and components) under `parent`.
/// Components are attached without their creation step; the caller awakes the tree once every
/// reference is resolved.
Object* buildObject(LoadContext& ctx, const Json& desc, Object* parent);

}  // namespace engine
