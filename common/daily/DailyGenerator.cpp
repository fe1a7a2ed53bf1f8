/*
 * Makes a level file from a day, a layout index and a pace. The day fixes the archetype and theme;
 * day and index together seed one random sequence, from which layOut and addBand draw the
 * geometry, and levelText writes the result as JSON. The draws share that sequence, so adding,
 * removing or reordering one changes the levels that stored layout numbers stand for. Lengths stay
 * whole millimetres until m() turns them into metres for the file.
 */
#include "common/daily/DailyGenerator.h"

// [SECTION] index
//   rotation     the day's archetype
//   layout       pad, bay and the two bands, in millimetres
//   writing      the level file, as tools/make_levels.py lays a level out

#include <algorithm>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/daily/DailyDate.h"
#include "common/daily/DailyRandom.h"
#include "common/daily/DailyThemes.h"

namespace getaway::daily {

namespace {

using Json = nlohmann::ordered_json;

// [SECTION] rotation -------------------------------------------------------------------------------

constexpr Band kBands[] = {Band::WallGap, Band::Guard, Band::Trap, Band::Gate, Band::Doors, Band::Convoy, Band::Boom};
constexpr int kBandCount = 7;
constexpr int kPairs = kBandCount * (kBandCount - 1) / 2;  // 21
// Four pads times 21 pairs make 84 archetypes. archetypeOf splits an index by this product, so a
// new band or pad must change kArchetypes as well.
static_assert(4 * kPairs == kArchetypes);
/// Consecutive days step this far through the archetypes; coprime with kArchetypes, so the walk
/// visits every one before it repeats, and moves the pad every day (it is 1 modulo 4).
constexpr int64_t kStride = 25;
constexpr uint64_t kDaySalt = 0x6461696c79u;  // "daily"

// Counts k down through the pairs with a < b, so no band meets itself: 0 is WallGap with Guard, 6
// is Guard with Trap and 20 is Convoy with Boom. The last return is reached only for k outside
// 0..20.
std::pair<Band, Band> pairOf(int k) {
    for (int a = 0; a < kBandCount; ++a)
        for (int b = a + 1; b < kBandCount; ++b)
            if (k-- == 0) return {kBands[a], kBands[b]};
    return {Band::WallGap, Band::Guard};
}

// [SECTION] layout ---------------------------------------------------------------------------------

/// A point on the ground in millimetres.
struct P {
    int64_t x = 0, z = 0;
};

// A rectangle on the ground with x0 < x1 and z0 < z1. levelText writes the differences as a scale,
// so edges in the wrong order would make it negative.
struct Block {
    const char* kind;  // "wall" or "barrier"
    int64_t x0, z0, x1, z1;
};

// One moving obstacle of any kind. `look` decides how levelText draws it and which fields count:
// trapDepth only for a trap, pivot and length only for a boom. `w` and `d` size both the collider
// and the visible box.
struct Mover {
    std::vector<P> route;
    int64_t trapDepth = 0;  ///< a trap: the route is vertical, from this far under the ground up to it
    int64_t speed = 0;      ///< mm/s before the pace
    bool loop = false;
    int64_t w = 900, d = 900;
    const char* look = "guard";
    bool painted = true;
    P pivot;             ///< a boom's post
    int64_t length = 0;  ///< a boom's bar
};

struct Layout {
    P pad;
    const char* queue = "down";
    P bay;
    int64_t bayW = 2000, bayD = 1600;
    std::vector<Block> blocks;
    std::vector<Mover> movers;
    int runners = 3;
    int paceMilli = 1000;
    std::vector<std::string> phrases;
};

constexpr int64_t kYardX = 5150;  // the fences' inner edges
constexpr int64_t kYardZ = 8150;
constexpr int64_t kWallThickness = 500;

// cos and sin of k * 22.5 degrees, and of k * 15 degrees, times 1000 (rounded): integer circles.
int64_t cos16(int k) {
    static const int64_t t[] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};
    // The double remainder brings a negative k into 0..15. sin16(0) asks for k = -4, which becomes
    // 12, where the table holds 0; a boom turning the other way passes negative k too.
    return t[((k % 16) + 16) % 16];
}
int64_t sin16(int k) { return cos16(k - 4); }
int64_t cos24(int k) {
    static const int64_t t[] = {1000, 966, 866, 707, 500, 259, 0, -259, -500, -707, -866, -966,
                                -1000, -966, -866, -707, -500, -259, 0, 259, 500, 707, 866, 966};
    return t[((k % 24) + 24) % 24];
}
int64_t sin24(int k) { return cos24(k - 6); }

/// Waypoints about a metre apart along straight legs, so the mover's curve keeps to its beat.
std::vector<P> beatPoints(const std::vector<P>& corners, bool closed) {
    // The routes of guards and gates are two open points and pass through unchanged, so in
    // practice only the convoy's closed round is split.
    if (corners.size() <= 2 && !closed) return corners;
    std::vector<P> out;
    const size_t legs = closed ? corners.size() : corners.size() - 1;
    for (size_t i = 0; i < legs; ++i) {
        const P a = corners[i], b = corners[(i + 1) % corners.size()];
        // Taking the larger difference as the length holds only while the other one is zero.
        const int64_t length = std::max(std::abs(b.x - a.x), std::abs(b.z - a.z));  // legs are axis-aligned
        // Each leg adds its start but not its end, which the next leg supplies. A convoy's 8600 mm
        // leg becomes 8 steps of 1075 mm and its 1200 mm leg a single step, 18 points in all.
        const int64_t n = std::max<int64_t>(1, length / 1000);
        for (int64_t k = 0; k < n; ++k) out.push_back({a.x + (b.x - a.x) * k / n, a.z + (b.z - a.z) * k / n});
    }
    if (!closed) out.push_back(corners.back());
    return out;
}

// Two blocks reach from the fences to the edges of the gap, centred on z. A gap of 2000 at x = 400
// leaves -5150..-600 and 1400..5150.
void wallWithGap(Layout& L, int64_t z, int64_t gapX, int64_t gap, const char* kind) {
    const int64_t t = kWallThickness / 2;
    L.blocks.push_back({kind, -kYardX, z - t, gapX - gap / 2, z + t});
    L.blocks.push_back({kind, gapX + gap / 2, z - t, kYardX, z + t});
}

void addBand(Layout& L, Band band, int64_t z, DailyRandom& r) {
    // These three are drawn for every band, though a guard, a convoy and a boom use none of them.
    // Moving them into the cases that need them would shift all later draws.
    const int64_t gapX = r.stepped(-2400, 2400, 200);
    const int64_t gap = r.stepped(1800, 2600, 200);
    const char* kind = r.chance(50) ? "wall" : "barrier";
    switch (band) {
        case Band::WallGap:
            wallWithGap(L, z, gapX, gap, kind);
            L.phrases.push_back("through the gap in the wall");
            break;
        case Band::Guard: {
            Mover m;
            const int64_t from = r.chance(50) ? -4200 : 4200;
            m.route = {{from, z}, {-from, z}};
            m.speed = r.stepped(1000, 2400, 50);
            L.movers.push_back(m);
            L.phrases.push_back("past the guard");
            break;
        }
        case Band::Trap: {
            wallWithGap(L, z, gapX, gap, kind);
            Mover m;
            m.look = "trap";
            // Up within a runner's reach for half of each round: sunk twice as deep as it shows.
            m.trapDepth = 3700;
            // Both points are the same place on the ground; levelText gives them their heights
            // from trapDepth.
            m.route = {{gapX, z}, {gapX, z}};
            const int64_t period = r.stepped(2200, 3400, 100);
            // One round covers the depth twice, down and up. A period of 2200 ms gives 7400 * 1000
            // / 2200 = 3363 mm/s, which the pace scales later.
            m.speed = 2 * m.trapDepth * 1000 / period;
            // Leaves 50 mm on each side between the block and the walls.
            m.w = gap - 100;
            m.d = 900;
            L.movers.push_back(m);
            L.phrases.push_back("through the trap in the gap");
            break;
        }
        case Band::Gate: {
            wallWithGap(L, z, gapX, gap, kind);
            Mover m;
            m.look = "gate";
            // The gate slides out of the longer wall, across the gap and back.
            const int64_t side = gapX <= 0 ? 1 : -1;
            // With the gap at or left of the middle the longer wall is on the right, so the gate
            // opens to that side. Fully open, its edge still stands 100 mm inside the gap.
            m.route = {{gapX + side * (gap - 100), z}, {gapX, z}};
            m.speed = r.stepped(800, 1600, 50);
            m.w = gap;
            m.d = 400;
            L.movers.push_back(m);
            L.phrases.push_back("under the sliding gate");
            break;
        }
        case Band::Doors: {
            wallWithGap(L, z, gapX, gap, kind);
            // Each door covers half the gap, so the two meet in the middle. For a gap of 2000 at x
            // = 0 the left one moves from -1400 to -500 and the right one mirrors it; the shared
            // speed keeps them together.
            const int64_t w = gap / 2;
            const int64_t speed = r.stepped(500, 1000, 50);
            Mover left, right;
            left.look = right.look = "gate";
            left.route = {{gapX - gap / 2 - w / 2 + 100, z}, {gapX - w / 2, z}};
            right.route = {{gapX + gap / 2 + w / 2 - 100, z}, {gapX + w / 2, z}};
            left.speed = right.speed = speed;
            left.w = right.w = w;
            left.d = right.d = 400;
            L.movers.push_back(left);
            L.movers.push_back(right);
            L.phrases.push_back("through the double doors");
            break;
        }
        case Band::Convoy: {
            const std::vector<P> round =
                beatPoints({{-4300, z - 600}, {4300, z - 600}, {4300, z + 600}, {-4300, z + 600}}, true);
            const int64_t speed = r.stepped(900, 1500, 50);
            for (int k = 0; k < 2; ++k) {
                Mover m;
                m.look = "cart";
                m.loop = true;
                m.painted = k == 0;
                // Both carts run the same round, the second with its points rotated by half. With
                // 18 points the shift is 9, the corner diagonally opposite the first cart's start.
                const size_t shift = size_t(k) * round.size() / 2;
                m.route.assign(round.begin() + long(shift), round.end());
                m.route.insert(m.route.end(), round.begin(), round.begin() + long(shift));
                m.speed = speed;
                L.movers.push_back(m);
            }
            L.phrases.push_back("across the convoy");
            break;
        }
        case Band::Boom: {
            Mover m;
            m.look = "boom";
            m.loop = true;
            m.pivot = {r.stepped(-1500, 1500, 100), z};
            m.length = r.stepped(1500, 2100, 100);
            const int64_t turn = r.stepped(3000, 4800, 100);
            const int sign = r.chance(50) ? -1 : 1;
            // The mover itself runs on a small circle, 200 mm from the post, and a negative sign
            // walks its points the other way round.
            for (int k = 0; k < 16; ++k) m.route.push_back({m.pivot.x + 200 * cos16(sign * k) / 1000, z + 200 * sin16(sign * k) / 1000});
            // 1257 mm is the circumference of that circle, so a turn of 3000 ms gives 419 mm/s
            // before the pace.
            m.speed = 1257 * 1000 / turn;  // once round a 0.2 m circle every `turn` ms
            m.w = 300;
            m.d = m.length;
            L.movers.push_back(m);
            L.phrases.push_back("past the turning boom");
            break;
        }
    }
}

Layout layOut(const Archetype& a, DailyRandom& r) {
    Layout L;
    // Drawn in the frame of a pad at the bottom; a pad at the top mirrors it down the screen.
    switch (a.pad) {
        // Values in braces are evaluated left to right, so x is drawn before z with every
        // compiler; the arguments of a function call carry no such promise. A pad at one side gets
        // its bay at the middle or on the other side.
        case Pad::Bottom: L.pad = {0, -6000}; L.bay = {r.stepped(-3000, 3000, 500), r.stepped(6000, 6500, 100)}; break;
        case Pad::Left: L.pad = {-2500, -6000}; L.bay = {r.stepped(0, 3000, 500), r.stepped(6000, 6500, 100)}; break;
        case Pad::Right: L.pad = {2500, -6000}; L.bay = {r.stepped(-3000, 0, 500), r.stepped(6000, 6500, 100)}; break;
        case Pad::Top: L.pad = {0, -6000}; L.bay = {r.stepped(-3000, 3000, 500), r.stepped(6000, 6500, 100)}; break;
    }
    L.bayW = r.stepped(1800, 2400, 200);
    L.bayD = r.stepped(1400, 1800, 200);
    L.runners = int(r.range(3, 5));
    // Drawn even when makeCandidate is going to replace it, so the bands after it get the same
    // draws with or without a given pace.
    L.paceMilli = int(r.stepped(350, 750, 25));
    // The bands lie at fixed depths between the pad at -6000 and a bay at 6000 or beyond, with the
    // archetype's first band nearer the pad.
    addBand(L, a.first, -2500, r);
    addBand(L, a.second, 2000, r);
    if (a.pad == Pad::Top) {
        L.queue = "up";
        auto flip = [](P& p) { p.z = -p.z; };
        flip(L.pad);
        flip(L.bay);
        // Negating z turns a block's edges round, so they are swapped to keep z0 below z1:
        // -2750..-2250 becomes 2250..2750.
        for (Block& b : L.blocks) std::swap(b.z0, b.z1), b.z0 = -b.z0, b.z1 = -b.z1;
        for (Mover& m : L.movers) {
            for (P& p : m.route) flip(p);
            // Flipped for every mover; those that are not booms have a zero pivot, which stays
            // zero.
            flip(m.pivot);
        }
    }
    return L;
}

// The set drops repeats, such as a convoy's second cart, and returns the names in alphabetical
// order. Double doors are two movers with the look of a gate, so gates are counted first and named
// after the loop.
std::vector<std::string> mechanicsOf(const Layout& L) {
    std::set<std::string> out;
    if (!L.blocks.empty()) out.insert("walls");
    int gates = 0;
    for (const Mover& m : L.movers) {
        const std::string look = m.look;
        if (look == "guard") out.insert("guards");
        else if (look == "boom") out.insert("booms");
        else if (look == "trap") out.insert("traps");
        else if (look == "cart") out.insert("convoys");
        else ++gates;
    }
    if (gates >= 2) out.insert("double doors");
    else if (gates == 1) out.insert("gates");
    // Side pads at x = -2500 or 2500 pass the first test and a top pad at z = 6000 the second; the
    // bottom pad at (0, -6000) passes neither.
    if (std::abs(L.pad.x) > 1000 || L.pad.z > -5000) out.insert("side starts");
    if (L.bay.z < L.pad.z - 1000) out.insert("bays below");
    return {out.begin(), out.end()};
}

// [SECTION] writing --------------------------------------------------------------------------------

double m(int64_t mm) { return double(mm) / 1000.0; }
Json at(int64_t x, int64_t z) { return Json::array({m(x), 0, m(z)}); }

Json mesh(const char* shape, const char* color, Json extra = Json::object()) {
    Json mat = {{"color", color}};
    for (auto& [k, v] : extra.items()) mat[k] = v;
    return {{"type", "MeshRenderer"}, {"mesh", shape}, {"material", mat}};
}

// Json keeps keys in the order they are added, so `extra` lands between name and position in the
// file. Null or empty components and children are left out altogether.
Json obj(const std::string& name, Json position, Json components = Json(), Json children = Json(), Json extra = Json()) {
    Json o = {{"name", name}};
    if (extra.is_object())
        for (auto& [k, v] : extra.items()) o[k] = v;
    o["position"] = std::move(position);
    if (components.is_array() && !components.empty()) o["components"] = std::move(components);
    if (children.is_array() && !children.empty()) o["children"] = std::move(children);
    return o;
}

Json placed(const std::string& tmpl, const std::string& name, Json position, Json extra = Json()) {
    Json o = {{"template", tmpl}, {"name", name}, {"position", std::move(position)}};
    if (extra.is_object())
        for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}

Json origin() { return Json::array({0, 0, 0}); }

// Appends the level's objects in the order they appear in the file. Blocks and movers keep the
// order in which addBand pushed them, and their numbered names follow from it.
std::string levelText(const Candidate& c, const Layout& L, const DailyTheme& theme) {
    Json children = Json::array();
    children.push_back(obj("Yard", origin(), Json::array({{{"type", "GroundCollider"}}}),
                           Json::array({obj("Ground", Json::array({0, 0, 0.5}),
                                            Json::array({mesh("plane", theme.ground,
                                                              {{"texture", theme.groundTexture}, {"textureScale", {6, 10}}})}),
                                            Json(), {{"scale", {1.2, 1, 1.8}}}),
                                        obj("Road", Json::array({0, 0.005, 8.7}),
                                            Json::array({mesh("box", theme.road, {{"texture", "stripes"}, {"textureScale", {8, 1}}})}),
                                            Json(), {{"scale", {12, 0.01, 1.4}}})})));
    // The yard is closed: a fence along every edge.
    children.push_back(placed(theme.fence, "Fence Left", at(-kYardX - 150, 0), {{"scale", {0.3, 1, m(2 * kYardZ + 600)}}}));
    // The centre stands 150 mm outside the yard, half of the 0.3 m thickness, which puts the inner
    // face on kYardX. The 600 mm of extra length carries each fence across the corners.
    children.push_back(placed(theme.fence, "Fence Right", at(kYardX + 150, 0), {{"scale", {0.3, 1, m(2 * kYardZ + 600)}}}));
    children.push_back(placed(theme.fence, "Fence Top", at(0, kYardZ + 150),
                              {{"rotation", {0, 90, 0}}, {"scale", {0.3, 1, m(2 * kYardX + 600)}}}));
    children.push_back(placed(theme.fence, "Fence Bottom", at(0, -kYardZ - 150),
                              {{"rotation", {0, 90, 0}}, {"scale", {0.3, 1, m(2 * kYardX + 600)}}}));
    children.push_back(placed("templates/start.json", "Start", at(L.pad.x, L.pad.z)));

    // The runners wait in a row behind the pad, on the side away from the way out.
    const int64_t back = std::string(L.queue) == "up" ? 1250 : -1250;
    Json runners = Json::array();
    for (int i = 0; i < L.runners; ++i) {
        // The lead stands level with the pad's centre and the others alternate outwards: i = 1 to
        // 4 gives offsets of -800, 800, -1600 and 1600 mm.
        const int64_t k = (i + 1) / 2, side = i % 2 == 1 ? -1 : 1;
        runners.push_back(placed(i == 0 ? "templates/runner_lead.json" : "templates/runner.json",
                                 "Prisoner " + std::to_string(i + 1), at(L.pad.x + side * k * 800, L.pad.z + back)));
    }
    children.push_back(obj("Prisoners", origin(), Json::array({{{"type", "PrisonerControl"}}}), runners));
    children.push_back(placed("templates/zone.json", "Bay 1", at(L.bay.x, L.bay.z), {{"scale", {m(L.bayW), 1, m(L.bayD)}}}));

    int walls = 0, barriers = 0;
    for (const Block& b : L.blocks) {
        const bool wall = std::string(b.kind) == "wall";
        const std::string name = wall ? "Wall " + std::to_string(++walls) : "Barrier " + std::to_string(++barriers);
        children.push_back(placed(wall ? "templates/wall.json" : "templates/barrier.json", name,
                                  at((b.x0 + b.x1) / 2, (b.z0 + b.z1) / 2),
                                  {{"scale", {m(b.x1 - b.x0), wall ? 0.9 : 0.6, m(b.z1 - b.z0)}}}));
    }

    for (size_t i = 0; i < L.movers.size(); ++i) {
        const Mover& mv = L.movers[i];
        // The route object and the mover's "path" value are both built from this name, and that is
        // what ties them together, so change them as a pair.
        const std::string n = "Patrol " + std::to_string(i + 1);
        const std::string look = mv.look;
        // A convoy's route was already split in addBand, a boom's has its 16 points and a trap's
        // two points coincide, so these three are taken as they are.
        const std::vector<P> pts = look == "cart" || look == "boom" || look == "trap" ? mv.route : beatPoints(mv.route, mv.loop);
        Json waypoints = Json::array();
        if (look == "trap") {
            // The only route that leaves the ground plane: from -3.7 m up to 0 at one spot.
            waypoints.push_back({m(pts[0].x), m(-mv.trapDepth), m(pts[0].z)});
            waypoints.push_back({m(pts[0].x), 0.0, m(pts[0].z)});
        } else {
            for (const P& p : pts) waypoints.push_back(at(p.x, p.z));
        }
        children.push_back(obj(n + " Route", origin(), Json::array({{{"type", "WaypointPath"}, {"waypoints", waypoints}}})));
        Json centre = {0, 0.7, 0};
        Json lookChildren = Json::array();
        if (look == "guard") {
            lookChildren.push_back({{"template", "templates/guard.json"}});
        } else if (look == "boom") {
            // The bar reaches out from the mover instead of lying centred on it, so the collider
            // moves half a length along z, in step with the box drawn below.
            centre = {0, 0.7, m(mv.d / 2)};
            lookChildren.push_back(obj("Boom", {0, 1.1, m(mv.d / 2)},
                                       Json::array({mesh("box", "#e63b2e", {{"texture", "hazard"}, {"textureScale", {std::max<int64_t>(1, (mv.d + 500) / 1000), 1}}})}),
                                       Json(), {{"scale", {m(mv.w), 0.3, m(mv.d)}}}));
        } else if (look == "trap") {
            lookChildren.push_back(obj("Block", {0, 0.6, 0},
                                       Json::array({mesh("box", "#d83a2a", {{"texture", "hazard"}, {"textureScale", {2, 1}}})}),
                                       Json(), {{"scale", {m(mv.w), 1.2, m(mv.d)}}}));
        } else if (look == "cart") {
            lookChildren.push_back(obj("Cart", {0, 0.45, 0},
                                       Json::array({mesh("box", theme.cart, {{"texture", "hazard"}, {"textureScale", {1, 1}}})}),
                                       Json(), {{"scale", {m(mv.w), 0.9, m(mv.d)}}}));
            lookChildren.push_back(obj("Lamp", {0, 0.95, 0}, Json::array({mesh("box", "#fff6c0", {{"unlit", true}, {"emission", 1}})}),
                                       Json(), {{"scale", {0.3, 0.1, 0.3}}}));
        } else {
            lookChildren.push_back(obj("Gate", {0, 0.5, 0},
                                       Json::array({mesh("box", "#e63b2e", {{"texture", "hazard"}, {"textureScale", {std::max<int64_t>(1, (mv.w + mv.d + 500) / 1000), 1}}})}),
                                       Json(), {{"scale", {m(mv.w), 1.0, m(mv.d)}}}));
        }
        // The pace is in thousandths and the division drops the remainder: 419 mm/s at a pace of
        // 500 gives 209 mm/s.
        const int64_t speed = mv.speed * L.paceMilli / 1000;
        children.push_back(obj(n, waypoints[0],
                               Json::array({{{"type", "BoxCollider"}, {"size", {m(mv.w), 1.4, m(mv.d)}}, {"center", centre}, {"body", "kinematic"}},
                                            {{"type", "SplineMover"}, {"speed", m(speed)}, {"face", look == "boom"},
                                             {"end", mv.loop ? "loop" : "pingpong"}, {"path", n + " Route"}}}),
                               lookChildren, {{"tag", "Obstacle"}}));
        if (!mv.painted) continue;  // the convoy's round is painted once
        // What the mover sweeps, faintly painted on the ground.
        Json line = Json::array();
        if (look == "boom") {
            // The painted radius is the bar's length plus the 200 mm circle its mover runs on.
            const int64_t r = mv.length + 200;
            // Runs to 24 inclusive: cos24 and sin24 wrap, so the last point repeats the first and
            // closes the ring.
            for (int a = 0; a <= 24; ++a)
                line.push_back({m(mv.pivot.x + r * cos24(a) / 1000), 0.02, m(mv.pivot.z + r * sin24(a) / 1000)});
            children.push_back(obj(n + " Post", at(mv.pivot.x, mv.pivot.z), Json::array({mesh("cylinder", "#30343a")}), Json(),
                                   {{"scale", {0.35, 1.25, 0.35}}}));
        } else if (look == "trap") {
            const P c = pts[0];
            // Five entries for four corners, because the line has to come back to its start.
            const int corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
            for (const auto& s : corners) line.push_back({m(c.x + s[0] * mv.w / 2), 0.02, m(c.z + s[1] * mv.d / 2)});
            children.push_back(obj(n + " Pit", {m(c.x), 0.012, m(c.z)}, Json::array({mesh("box", "#2a2d33", {{"unlit", true}})}),
                                   Json(), {{"scale", {m(mv.w), 0.01, m(mv.d)}}}));
        } else {
            for (const auto& w : waypoints) line.push_back(w);
            // A loop's line is closed by repeating its first waypoint; a back-and-forth route
            // stays open.
            if (mv.loop) line.push_back(waypoints[0]);
        }
        children.push_back(obj(n + " Beat", origin(),
                               Json::array({{{"type", "LineRenderer"}, {"points", line}, {"width", 0.25}, {"world", true},
                                             {"material", {{"color", theme.beat}, {"texture", "stripes"}, {"unlit", true}}}}})));
    }

    children.push_back(obj("Getaway Line", origin(),
                           Json::array({{{"type", "LineRenderer"}, {"points", {{-6, 0.02, 8.7}, {6, 0.02, 8.7}}}, {"width", 0.35}, {"world", true},
                                         {"material", {{"color", "#ffffffcc"}, {"texture", "arrow"}, {"unlit", true}}}},
                                        {{"type", "LineMaker"}, {"newPosition", {8, 0}}}})));
    // The parity of the day moves the cars and changes the tower's side, so neighbouring days
    // differ in their scenery too. Comparing with zero also works for negative days, whose
    // remainder may be -1.
    const bool even = c.day % 2 == 0;
    const int64_t cars[2] = {even ? -3500 : -2000, even ? 3500 : 4000};
    for (int i = 0; i < 2; ++i)
        children.push_back(placed("templates/car.json", "Getaway Car " + std::to_string(i + 1), at(cars[i], 8700),
                                  {{"rotation", {0, 90, 0}}}));
    children.push_back(placed("templates/tower.json", "Guard Tower", at(even ? -5900 : 5900, 7600)));
    // This parse throws on malformed text, so each theme's chapterTheme has to be valid JSON.
    children.push_back(obj("Theme", origin(), Json::array({Json::parse(theme.chapterTheme)})));

    Json level = {{"name", "Daily " + formatDate(c.day)},
                  {"idea", c.idea},
                  {"chapter", "Daily"},
                  {"introduces", ""},
                  {"mechanics", c.mechanics},
                  {"theme", c.theme},
                  {"position", origin()},
                  {"children", children}};
    return level.dump(1) + "\n";
}

}  // namespace

// The remainder keeps the sign of the day, hence the correction: day -1 gives -25 + 84 = 59, and
// day 4 gives 100 - 84 = 16.
int archetypeIndex(int64_t day) {
    const int64_t a = (day * kStride) % kArchetypes;
    return int(a < 0 ? a + kArchetypes : a);
}

// The remainder by 4 picks the pad and the quotient the pair: index 16 is pad 0 with pair 4,
// WallGap and Convoy. Renumbering Pad would therefore change every day's level.
Archetype archetypeOf(int64_t day) {
    const int a = archetypeIndex(day);
    const auto [first, second] = pairOf(a / 4);
    return {Pad(a % 4), first, second};
}

const char* bandName(Band band) {
    switch (band) {
        case Band::WallGap: return "wall gap";
        case Band::Guard: return "guard";
        case Band::Trap: return "trap";
        case Band::Gate: return "gate";
        case Band::Doors: return "double doors";
        case Band::Convoy: return "convoy";
        case Band::Boom: return "boom";
    }
    return "?";
}

const char* padName(Pad pad) {
    switch (pad) {
        case Pad::Bottom: return "bottom";
        case Pad::Left: return "bottom left";
        case Pad::Right: return "bottom right";
        case Pad::Top: return "top";
    }
    return "?";
}

// A paceMilli of zero or less keeps the pace that was drawn; a positive one is clamped into the
// allowed range. The pace changes only the movers' speed, never where things stand.
Candidate makeCandidate(int64_t day, int index, int paceMilli) {
    Candidate c;
    c.day = day;
    c.index = index;
    c.archetype = archetypeOf(day);
    // The index is mixed in after the day, so one day can offer many layouts, all with the same
    // archetype and theme.
    DailyRandom r(mixSeed(mixSeed(uint64_t(day), kDaySalt), uint64_t(index)));
    Layout L = layOut(c.archetype, r);
    if (paceMilli > 0) L.paceMilli = std::clamp(paceMilli, kMinPaceMilli, kMaxPaceMilli);
    const DailyTheme& theme = dailyTheme(int(((day % kThemes) + kThemes) % kThemes));
    c.theme = theme.name;
    c.mechanics = mechanicsOf(L);
    c.runners = L.runners;
    c.paceMilli = L.paceMilli;
    std::string idea;
    for (size_t i = 0; i < L.phrases.size(); ++i) idea += (i == 0 ? "" : ", then ") + L.phrases[i];
    // Plain ASCII arithmetic, which relies on every phrase in addBand starting with a lower-case
    // letter. The result reads like "Past the guard, then across the convoy."
    if (!idea.empty()) idea[0] = char(idea[0] - 'a' + 'A');
    c.idea = idea + ".";
    // Comes last because levelText reads the idea, mechanics and theme name already stored in c.
    c.text = levelText(c, L, theme);
    return c;
}

}  // namespace getaway::daily
