/*
 * Reduces a level file to a few ground-plane measurements and weighs two such signatures into one
 * distance. signatureOf recognises what it needs by the names of the level's top-level children
 * and flattens positions to x and z; distinctness then compares routes point by point, bays and
 * movers by nearest neighbour, and mechanics as sets. It does not look at a signature's problem
 * text, so callers have to check that first.
 */
#include "tools/solver/Distinctness.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <limits>

namespace getaway::solver {

namespace {

using nlohmann::json;

engine::Vec2 groundOf(const json& position) {
    // Entries 0 and 2 are kept and the height between them dropped. Malformed input gives a
    // default vector instead of a json exception.
    if (!position.is_array() || position.size() < 3 || !position[0].is_number() || !position[2].is_number()) return {};
    return {position[0].get<float>(), position[2].get<float>()};
}

std::vector<engine::Vec2> resampled(const std::vector<engine::Vec2>& points, int count) {
    std::vector<engine::Vec2> out;
    if (points.empty()) return out;
    float length = 0.0f;
    for (size_t k = 1; k < points.size(); ++k) length += glm::length(points[k] - points[k - 1]);
    size_t leg = 1;
    float before = 0.0f;  // route length up to points[leg - 1]
    // Both ends are included, and leg moves on without restarting because at does not decrease.
    // Legs of 3 and 1 sampled at three points give at = 0, 2, 4: the second lies 2/3 along the
    // first leg, the third at the end of the second.
    for (int i = 0; i < count; ++i) {
        const float at = count > 1 ? length * float(i) / float(count - 1) : 0.0f;
        while (leg < points.size() && before + glm::length(points[leg] - points[leg - 1]) < at) {
            before += glm::length(points[leg] - points[leg - 1]);
            ++leg;
        }
        // Reached with a single point, which is then repeated count times, or when rounding puts
        // at just past the summed length.
        if (leg >= points.size()) {
            out.push_back(points.back());
            continue;
        }
        const float l = glm::length(points[leg] - points[leg - 1]);
        out.push_back(l > 0.0f ? points[leg - 1] + (points[leg] - points[leg - 1]) * ((at - before) / l) : points[leg]);
    }
    return out;
}

double meanNearest(const std::vector<engine::Vec2>& from, const std::vector<engine::Vec2>& to) {
    // Zero for an empty side means that missing bays or movers add nothing here; distinctness
    // charges for a differing mover count itself.
    if (from.empty() || to.empty()) return 0.0;
    double sum = 0.0;
    for (const auto& p : from) {
        float best = std::numeric_limits<float>::max();
        for (const auto& q : to) best = std::min(best, glm::length(p - q));
        sum += best;
    }
    return sum / double(from.size());
}

}  // namespace

LevelSignature signatureOf(const std::string& levelFile) {
    LevelSignature sig;
    sig.level = levelFile;
    std::ifstream in(levelFile);
    if (!in) in.open(std::string(GETAWAY_ASSETS_DIR) + "/" + levelFile);
    // With exceptions turned off, broken text parses to a discarded value, which the is_object
    // test below turns away.
    const json j = in ? json::parse(in, nullptr, false) : json();
    if (!j.is_object() || !j.contains("children") || !j["children"].is_array()) {
        sig.problem = "cannot read " + levelFile;
        return sig;
    }
    if (j.contains("mechanics") && j["mechanics"].is_array())
        for (const json& m : j["mechanics"])
            if (m.is_string()) sig.mechanics.push_back(m.get<std::string>());
    // set_intersection and set_union in distinctness need sorted input.
    std::sort(sig.mechanics.begin(), sig.mechanics.end());
    std::vector<engine::Vec2> route;
    for (const json& c : j["children"]) {
        const std::string name = c.value("name", "");
        if (name == "Start") sig.pad = groundOf(c.value("position", json()));
        if (name.rfind("Bay ", 0) == 0) sig.bays.push_back(groundOf(c.value("position", json())));
        if (name.rfind("Patrol ", 0) == 0 && name.size() > 6 && name.compare(name.size() - 6, 6, " Route") == 0 &&
            c.contains("components"))
            for (const json& comp : c["components"])
                if (comp.value("type", "") == "WaypointPath" && comp.contains("waypoints") && !comp["waypoints"].empty()) {
                    engine::Vec2 sum(0.0f);
                    for (const json& p : comp["waypoints"]) sum += groundOf(p);
                    sig.movers.push_back(sum / float(comp["waypoints"].size()));
                }
        if (name == "Hint Route" && c.contains("components"))
            for (const json& comp : c["components"])
                if (comp.value("type", "") == "HintRoute" && comp.contains("points"))
                    for (const json& p : comp["points"]) route.push_back(groundOf(p));
    }
    if (route.size() < 2) sig.problem = levelFile + " has no hint route";
    sig.route = resampled(route, kSignaturePoints);
    return sig;
}

double distinctness(const LevelSignature& a, const LevelSignature& b) {
    double route = 0.0;
    const size_t n = std::min(a.route.size(), b.route.size());
    for (size_t i = 0; i < n; ++i) route += glm::length(a.route[i] - b.route[i]);
    if (n > 0) route /= double(n);
    // The nearest gap depends on which side it starts from, so it is taken both ways and averaged
    // to keep the distance symmetric.
    const double bays = 0.5 * (meanNearest(a.bays, b.bays) + meanNearest(b.bays, a.bays));
    const double movers = 0.5 * (meanNearest(a.movers, b.movers) + meanNearest(b.movers, a.movers)) +
                          2.0 * double(a.movers.size() > b.movers.size() ? a.movers.size() - b.movers.size()
                                                                   : b.movers.size() - a.movers.size());
    std::vector<std::string> both, either;
    std::set_intersection(a.mechanics.begin(), a.mechanics.end(), b.mechanics.begin(), b.mechanics.end(),
                          std::back_inserter(both));
    std::set_union(a.mechanics.begin(), a.mechanics.end(), b.mechanics.begin(), b.mechanics.end(),
                   std::back_inserter(either));
    // Sets {x, y} and {y, z} share one of three, so unshared is 2/3 and adds about 1.33 to the
    // distance.
    const double unshared = either.empty() ? 0.0 : 1.0 - double(both.size()) / double(either.size());
    return route + 0.5 * glm::length(a.pad - b.pad) + 0.25 * bays + 0.25 * movers + 2.0 * unshared;
}

}  // namespace getaway::solver
