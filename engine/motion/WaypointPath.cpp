/*
 * Keeps waypoint objects through handles and lets other code look a path up by name. Paths enter
 * one shared map from awake or create and leave it on destruction, with registeredName_ recording
 * the key in use. Waypoints come from loaded data or from create, and their positions are read
 * from the live objects on each call.
 */
#include "engine/motion/WaypointPath.h"

#include <map>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
std::map<std::string, Handle<WaypointPath>>& registry() {
    static std::map<std::string, Handle<WaypointPath>> paths;
    return paths;
}
}  // namespace

WaypointPath::~WaypointPath() { leave(); }

WaypointPath* WaypointPath::find(const std::string& name) {
    auto& paths = registry();
    auto it = paths.find(name);
    if (it == paths.end()) return nullptr;
    WaypointPath* p = it->second.get();
    // The handle no longer resolves, so the stale entry is dropped during the lookup.
    if (!p) paths.erase(it);
    return p;
}

void WaypointPath::enter() {
    leave();
    registeredName_ = object().name();
    registry()[registeredName_] = this;
}

void WaypointPath::leave() {
    if (registeredName_.empty()) return;
    auto& paths = registry();
    auto it = paths.find(registeredName_);
    // Uses the name stored by enter, so renaming the object does not strand its entry. If path B
    // has since taken A's name, A leaving keeps B's entry.
    if (it != paths.end() && (it->second.get() == this || !it->second.get())) paths.erase(it);
    registeredName_.clear();
}

void WaypointPath::load(FieldReader& f) { f.read("waypoints", dataPoints_); }

void WaypointPath::awake() {
    // Waypoints already given through create take precedence over the loaded points.
    if (!dataPoints_.empty() && waypoints_.empty()) {
        Runtime& rt = runtime();
        for (size_t i = 0; i < dataPoints_.size(); ++i) {
            Object* w = rt.createObject("Waypoint " + std::to_string(i), &object());
            w->setLocalPosition(dataPoints_[i]);
            waypoints_.emplace_back(w);
        }
    }
    enter();
}

void WaypointPath::onDestroy() { leave(); }

void WaypointPath::create(const std::vector<Object*>& waypoints, bool makeChildren) {
    waypoints_.clear();
    for (Object* w : waypoints) {
        if (!w) continue;
        // The path's own object may be a waypoint, but it is never parented to itself.
        if (makeChildren && w != &object()) w->setParent(&object(), true);
        waypoints_.emplace_back(w);
    }
    enter();
}

void WaypointPath::points(std::vector<Vec3>& out) const {
    out.clear();
    for (const auto& h : waypoints_)
        if (Object* w = h.get()) out.push_back(w->position());
}

std::vector<Vec3> WaypointPath::points() const {
    std::vector<Vec3> out;
    points(out);
    return out;
}

size_t WaypointPath::waypointCount() const {
    size_t n = 0;
    for (const auto& h : waypoints_)
        if (h.get()) ++n;
    return n;
}

}  // namespace engine
