#include "tools/solver/Solver.h"

// [SECTION] index
//   sessions      one headless run of the "Game" scene with only the level under test in its sets
//   footprints    colliders as outlines on the ground
//   the scene     what the solver reads off the placed level
//   planning      ground grid, cheapest drag, the drag's screen points
//   playing       a drag and presses, with the runners' walks and the guards' rounds recorded
//   timing        when to press so that no runner meets a guard
//   solve         the runs put together

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <queue>
#include <unistd.h>

#include "app/App.h"
#include "engine/core/HierarchyBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/graphics/Camera.h"
#include "engine/motion/WaypointPath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PathCreator.h"
#include "game/gameplay/PrisonerControl.h"
#include "game/progress/SettingsKeys.h"

namespace getaway::solver {

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

/// The playfield every level keeps to (docs/levels.md).
constexpr float kHalfWidth = 5.0f;
constexpr float kHalfDepth = 8.0f;
/// Planning grid cell, and how far the drag keeps from the playfield's edge.
constexpr float kCell = 0.1f;
constexpr float kEdge = 0.35f;
/// Drag points are this far apart: more than the path builder's 0.5, so every one is kept.
constexpr float kDragStep = 0.56f;
/// A sampled point higher than this lies on something a runner must not climb.
constexpr float kMaxGroundY = 0.45f;
constexpr long kFirstDrawFrame = 5;
/// Six headless frames (1/60 s) are exactly five fixed steps (0.02 s): moving a press by a multiple
/// of this keeps the runner's walk identical, step for step, to the recorded one.
constexpr long kPhase = 6;
/// Frames the scene runs before the solver reads the placed level.
constexpr long kSettleFrames = 2;
/// Cost factor of grid cells that a guard's round sweeps.
constexpr float kGuardBeatCost = 6.0f;
/// A player draws through the middle of a gap, not along its edge: ground closer than kRoomy to a
/// wall costs up to kCrampedCost more, the closer the more.
constexpr float kRoomy = 1.3f;
constexpr float kCrampedCost = 3.0f;
/// A runner's capsule reaches 0.3 m below its feet: a hazard sunk so far that its top is below
/// this cannot touch one (a trap that drops into the ground is passed while it is down).
constexpr float kBuriedTop = -0.45f;

Vec2 ground(const Vec3& p) { return Vec2(p.x, p.z); }

// [SECTION] sessions ------------------------------------------------------------------------------

const std::string& scratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            std::error_code ec;
            const auto base = std::filesystem::temp_directory_path(ec) / ("getaway-solve-" + std::to_string(::getpid()));
            std::filesystem::create_directories(base, ec);
            path = base.string();
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

/// The level file as a template reference: relative to the assets folder when it lies there.
std::string levelReference(const std::string& file, const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path assets = fs::weakly_canonical(assetsDir, ec);
    fs::path p = file;
    if (!fs::exists(p, ec) && fs::exists(assets / p, ec)) p = assets / p;
    p = fs::weakly_canonical(p, ec);
    const fs::path rel = p.lexically_relative(assets);
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return p.string();
}

/// Points every `GameManager` of a scene description at one level, in both sets.
int pointLevelsAt(engine::Json& node, const std::string& level) {
    int patched = 0;
    if (node.is_object()) {
        if (node.contains("components") && node["components"].is_array())
            for (auto& c : node["components"])
                if (c.is_object() && c.value("type", "") == "GameManager") {
                    c["NormalLevels"] = engine::Json::array({level});
                    c["HardLevels"] = engine::Json::array({level});
                    ++patched;
                }
        for (auto it = node.begin(); it != node.end(); ++it)
            if (it.key() == "objects" || it.key() == "children") patched += pointLevelsAt(it.value(), level);
    } else if (node.is_array()) {
        for (auto& e : node) patched += pointLevelsAt(e, level);
    }
    return patched;
}

/// Frames simulated by every session of this process.
long gFramesSimulated = 0;

class Session {
public:
    Session(const std::string& levelRef, const Options& options) : rt_(std::make_unique<engine::Runtime>()) {
        getaway::Options app;
        app.assetsDir = options.assetsDir;
        app.dataDir = scratchFolder();
        rt_->log().setEcho(options.verbose);
        setUpRuntime(*rt_, app);
        rt_->setSettings(std::make_unique<engine::MemorySettings>());
        rt_->settings().setString(SettingsKeys::kMode, SettingsKeys::kModeEasy);
        rt_->settings().setInt(SettingsKeys::kLevel, 0);
        if (!installScene(levelRef)) return;
        rt_->loadSceneNow("Game");
        ok_ = rt_->sceneName() == "Game";
        if (!ok_) problem_ = "the \"Game\" scene did not load";
    }

    bool ok() const { return ok_; }
    const std::string& problem() const { return problem_; }
    engine::Runtime& rt() { return *rt_; }
    long frame() const { return frame_; }

    /// Pointer events applied at the start of frame `at`.
    void queue(long at, engine::PointerEvent e) { events_[at].push_back(e); }

    void step() {
        ++frame_;
        applied_.emplace_back();
        if (auto it = events_.find(frame_); it != events_.end()) {
            for (const auto& e : it->second) rt_->input().queue(e);
            applied_.back() = std::move(it->second);
            events_.erase(it);
        }
        rt_->frame(engine::Time::kHeadlessFrame);
        ++gFramesSimulated;
    }
    void runTo(long frame) {
        while (frame_ < frame) step();
    }

    /// The pointer events queued before each frame played so far (frame 1 first).
    const std::vector<std::vector<engine::PointerEvent>>& applied() const { return applied_; }

    bool won() const { return rt_->sceneName() == "GameWin"; }
    bool lost() const {
        if (won()) return false;
        if (rt_->sceneName() == "GameOver") return true;
        GameManager* gm = GameManager::instance.get();
        return gm && gm->levelEnded();
    }

private:
    bool installScene(const std::string& levelRef) {
        engine::Runtime& rt = *rt_;
        const std::string* file = rt.scenes().file("Game");
        if (!file) {
            problem_ = "no \"Game\" scene in the assets folder";
            return false;
        }
        engine::TemplateRef t = rt.loadTemplate(*file);
        if (!t) {
            problem_ = "the \"Game\" scene file " + *file + " cannot be read";
            return false;
        }
        auto desc = std::make_shared<engine::Json>(t->object);
        if (pointLevelsAt(*desc, levelRef) == 0) {
            problem_ = "the \"Game\" scene has no GameManager to place the level";
            return false;
        }
        rt.scenes().addBuilder("Game", [desc, t](engine::Runtime& r) {
            engine::LoadContext ctx(r, t->source, &t->localTemplates);
            for (const auto& od : (*desc)["objects"]) engine::buildObject(ctx, od, nullptr);
            ctx.resolveFixups();
            for (Object* root : ctx.roots) r.awakeTree(root);
        });
        return true;
    }

    std::unique_ptr<engine::Runtime> rt_;
    std::map<long, std::vector<engine::PointerEvent>> events_;
    std::vector<std::vector<engine::PointerEvent>> applied_;
    long frame_ = 0;
    bool ok_ = false;
    std::string problem_;
};

// [SECTION] footprints ----------------------------------------------------------------------------

/// A collider seen from above: an oriented rectangle or a circle, with its height range.
struct Footprint {
    Vec2 centre{0.0f};
    Vec2 u{1.0f, 0.0f}, v{0.0f, 1.0f};
    Vec2 half{0.0f};
    float radius = 0.0f;  // > 0 for round shapes
    float bottom = 0.0f, top = 0.0f;

    float distance(Vec2 p) const {
        const Vec2 d = p - centre;
        if (radius > 0.0f) return std::max(glm::length(d) - radius, 0.0f);
        const Vec2 local(std::abs(glm::dot(d, u)), std::abs(glm::dot(d, v)));
        return glm::length(glm::max(local - half, Vec2(0.0f)));
    }
    float reach() const { return radius > 0.0f ? radius : glm::length(half); }
    bool contains(Vec2 p, float shrink) const {
        const Vec2 d = p - centre;
        return std::abs(glm::dot(d, u)) <= half.x - shrink && std::abs(glm::dot(d, v)) <= half.y - shrink;
    }
    /// Whether the ray passes through the shape grown by `grow` (boxes taken as upright boxes).
    bool hitBy(const engine::Ray& ray, float grow) const {
        const Vec3 o = ray.origin - Vec3(centre.x, 0.0f, centre.y);
        const Vec3 lo(glm::dot(ground(o), u), o.y, glm::dot(ground(o), v));
        const Vec3 ld(glm::dot(ground(ray.direction), u), ray.direction.y, glm::dot(ground(ray.direction), v));
        const Vec3 h = radius > 0.0f ? Vec3(radius + grow, 0.0f, radius + grow) : Vec3(half.x + grow, 0.0f, half.y + grow);
        const Vec3 mn(-h.x, bottom - grow, -h.z), mx(h.x, top + grow, h.z);
        float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
        for (int a = 0; a < 3; ++a) {
            if (std::abs(ld[a]) < 1e-7f) {
                if (lo[a] < mn[a] || lo[a] > mx[a]) return false;
                continue;
            }
            float ta = (mn[a] - lo[a]) / ld[a], tb = (mx[a] - lo[a]) / ld[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        return true;
    }
};

bool footprintOf(const engine::Collider& c, Footprint& out) {
    const Object& o = c.object();
    const Vec3 scale = glm::abs(o.lossyScale());
    const Vec3 centre = c.worldCenter();
    out = Footprint{};
    out.centre = ground(centre);
    const Vec3 ax = o.rotation() * Vec3(1.0f, 0.0f, 0.0f);
    if (glm::length(ground(ax)) > 1e-4f) {
        out.u = glm::normalize(ground(ax));
        out.v = Vec2(-out.u.y, out.u.x);
    }
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        const Vec3 s = box->size * scale;
        out.half = Vec2(s.x, s.z) * 0.5f;
        out.bottom = centre.y - s.y * 0.5f;
        out.top = centre.y + s.y * 0.5f;
        return true;
    }
    if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
        out.radius = sphere->radius * std::max({scale.x, scale.y, scale.z});
        out.bottom = centre.y - out.radius;
        out.top = centre.y + out.radius;
        return true;
    }
    if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
        out.radius = capsule->radius * std::max(scale.x, scale.z);
        out.bottom = centre.y - capsule->height * scale.y * 0.5f;
        out.top = centre.y + capsule->height * scale.y * 0.5f;
        return true;
    }
    return false;  // ground planes and the like have no outline
}

// [SECTION] the scene -----------------------------------------------------------------------------

struct Guard {
    engine::Handle<engine::Collider> collider;
    engine::Handle<engine::SplineMover> mover;
};

struct Scene {
    Vec3 start{0.0f};
    std::vector<Footprint> walls;
    std::vector<Guard> guards;
    std::vector<Footprint> bays;
    std::vector<engine::ObjectHandle> runners;
    float runnerRadius = 0.3f;
    std::string problem;
};

Scene readScene(Session& s) {
    engine::Runtime& rt = s.rt();
    Scene sc;
    Object* start = rt.findWithTag("Stay");
    if (!start) {
        sc.problem = "the level has no start object (tag \"Stay\")";
        return sc;
    }
    sc.start = start->position();
    if (auto* c = start->getComponent<engine::Collider>()) sc.start = c->worldCenter();
    for (Object* o : rt.findAllWithTag("Obstacle")) {
        engine::Collider* c = o->getComponent<engine::Collider>();
        if (!c) continue;
        auto* mover = o->getComponent<engine::SplineMover>();
        if (mover || c->body != engine::BodyType::Static) {
            sc.guards.push_back({c, mover});
        } else {
            Footprint f;
            if (footprintOf(*c, f)) sc.walls.push_back(f);
        }
    }
    for (Object* o : rt.findAllWithTag("park"))
        if (auto* c = o->getComponent<engine::Collider>()) {
            Footprint f;
            if (footprintOf(*c, f)) sc.bays.push_back(f);
        }
    if (sc.bays.empty()) sc.problem = "the level has no parking bay (tag \"park\")";
    if (auto* group = rt.findComponent<PrisonerControl>()) {
        for (Object* r : group->object().children()) sc.runners.emplace_back(r);
        if (!sc.runners.empty())
            if (auto* c = sc.runners[0]->getComponentInChildren<engine::Collider>()) {
                Footprint f;
                if (footprintOf(*c, f) && f.radius > 0.0f) sc.runnerRadius = f.radius;
            }
    }
    if (sc.runners.empty() && sc.problem.empty()) sc.problem = "the level has no runners (PrisonerControl children)";
    return sc;
}

/// Switches the guards' colliders off: planning rays then see the ground under them, and probe
/// runs record walks that no guard can end.
void disarmGuards(Scene& sc) {
    for (auto& g : sc.guards)
        if (engine::Collider* c = g.collider.get()) c->setEnabled(false);
}

/// Empty when the playfield and all of the level's colliders are on screen.
std::string offScreenReport(Session& s, const Scene& sc) {
    engine::Camera* cam = engine::Camera::main(s.rt());
    if (!cam) return "the scene has no camera";
    const Vec2 size = cam->screenSize();
    std::vector<std::pair<std::string, Vec3>> points;
    for (float x : {-kHalfWidth, kHalfWidth})
        for (float z : {-kHalfDepth, kHalfDepth}) points.push_back({"the playfield's corner", Vec3(x, 0.0f, z)});
    auto corners = [&](const Footprint& f, const std::string& what) {
        if (f.radius > 0.0f) {
            points.push_back({what, Vec3(f.centre.x, f.top, f.centre.y)});
            return;
        }
        for (float a : {-1.0f, 1.0f})
            for (float b : {-1.0f, 1.0f}) {
                const Vec2 p = f.centre + f.u * (a * f.half.x) + f.v * (b * f.half.y);
                points.push_back({what, Vec3(p.x, f.top, p.y)});
            }
    };
    for (const auto& b : sc.bays) corners(b, "a parking bay");
    for (const auto& w : sc.walls)
        if (std::abs(w.centre.x) <= kHalfWidth + 1.0f) corners(w, "an obstacle");
    for (const auto& r : sc.runners)
        if (r) points.push_back({"runner " + r->name(), r->position() + Vec3(0.0f, 1.7f, 0.0f)});
    for (const auto& [what, p] : points) {
        const Vec3 sp = cam->worldToScreenPoint(p);
        if (sp.z <= 0.0f || sp.x < 0.0f || sp.y < 0.0f || sp.x > size.x || sp.y > size.y) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s at (%.1f, %.1f, %.1f) is off screen (%.0f, %.0f)", what.c_str(), p.x, p.y,
                          p.z, sp.x, sp.y);
            return buf;
        }
    }
    return {};
}

// [SECTION] planning ------------------------------------------------------------------------------

struct Grid {
    int nx = int(std::lround(2 * kHalfWidth / kCell));
    int nz = int(std::lround(2 * kHalfDepth / kCell));
    std::vector<uint8_t> blocked;
    std::vector<uint8_t> beat;  // within a guard's reach on its round
    std::vector<float> cost;

    Grid() : blocked(size_t(nx * nz), 0), beat(size_t(nx * nz), 0), cost(size_t(nx * nz), 1.0f) {}
    int index(int i, int j) const { return j * nx + i; }
    Vec2 centre(int i, int j) const { return Vec2(-kHalfWidth + (i + 0.5f) * kCell, -kHalfDepth + (j + 0.5f) * kCell); }
    Vec2 centre(int idx) const { return centre(idx % nx, idx / nx); }
    int cellOf(Vec2 p) const {
        const int i = int(std::floor((p.x + kHalfWidth) / kCell)), j = int(std::floor((p.y + kHalfDepth) / kCell));
        if (i < 0 || j < 0 || i >= nx || j >= nz) return -1;
        return index(i, j);
    }
    bool freeAt(Vec2 p) const {
        const int c = cellOf(p);
        return c >= 0 && !blocked[size_t(c)];
    }
    float costAt(Vec2 p) const {
        const int c = cellOf(p);
        return c >= 0 ? cost[size_t(c)] : 1e6f;
    }
};

/// Where a screen press lands for a ground point: the screen pixel and the point the path builder
/// will sample there.
struct Aim {
    Vec2 pixel{0.0f};
    Vec3 hit{0.0f};
};

/// False when the press would land on something a runner must not climb (an obstacle, a runner) or
/// far from the target (nothing there, or hidden behind something taller).
bool aimAt(Session& s, Vec2 target, Aim& out) {
    engine::Runtime& rt = s.rt();
    engine::Camera* cam = engine::Camera::main(rt);
    if (!cam) return false;
    float y = 0.0f;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Vec3 sp = cam->worldToScreenPoint(Vec3(target.x, y, target.y));
        engine::RaycastHit hit;
        if (sp.z <= 0.0f || !engine::Physics::raycast(rt, cam->screenPointToRay(Vec2(sp.x, sp.y)), hit)) return false;
        out.pixel = Vec2(sp.x, sp.y);
        out.hit = hit.point;
        if (hit.object && hit.object->compareTag("Obstacle")) return false;
        if (hit.point.y > kMaxGroundY) return false;
        if (glm::distance(ground(hit.point), target) < 0.04f) return true;
        y = hit.point.y;
    }
    // Just behind the edge of a low box (a bay) the ground is hidden; the press lands on the box.
    return glm::distance(ground(out.hit), target) < 0.4f;
}

/// The press that sends runners: on open ground beside the start object, never on it.
bool sendPixel(Session& s, Vec2 start, Vec2& out) {
    engine::Camera* cam = engine::Camera::main(s.rt());
    if (!cam) return false;
    for (Vec2 offset : {Vec2(2.6f, 0.9f), Vec2(-2.6f, 0.9f), Vec2(0.0f, 2.2f), Vec2(3.5f, -1.0f), Vec2(-3.5f, -1.0f)}) {
        const Vec3 w(start.x + offset.x, 0.0f, start.y + offset.y);
        const Vec3 sp = cam->worldToScreenPoint(w);
        engine::RaycastHit hit;
        if (engine::Physics::raycast(s.rt(), cam->screenPointToRay(Vec2(sp.x, sp.y)), hit) && hit.object &&
            !hit.object->compareTag("Stay")) {
            out = Vec2(sp.x, sp.y);
            return true;
        }
    }
    return false;
}

Grid buildGrid(Session& s, const Scene& sc, float inflate) {
    Grid g;
    std::vector<uint8_t> hidden(g.blocked.size(), 0);
    for (int j = 0; j < g.nz; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const Vec2 p = g.centre(i, j);
            bool blocked = std::abs(p.x) > kHalfWidth - kEdge || std::abs(p.y) > kHalfDepth - kEdge;
            float nearest = std::numeric_limits<float>::infinity();
            for (const auto& w : sc.walls) nearest = std::min(nearest, w.distance(p));
            if (nearest < inflate) blocked = true;
            if (nearest < kRoomy) g.cost[size_t(g.index(i, j))] += kCrampedCost * (kRoomy - nearest) / kRoomy;
            if (!blocked) {
                Aim a;
                hidden[size_t(g.index(i, j))] = !aimAt(s, p, a);
            }
            g.blocked[size_t(g.index(i, j))] = blocked;
        }
    // A press near the edge of what the camera cannot see may already land on the wall's top.
    constexpr int kHiddenMargin = 2;
    for (int j = 0; j < g.nz; ++j)
        for (int i = 0; i < g.nx; ++i) {
            if (!hidden[size_t(g.index(i, j))]) continue;
            for (int dj = -kHiddenMargin; dj <= kHiddenMargin; ++dj)
                for (int di = -kHiddenMargin; di <= kHiddenMargin; ++di) {
                    const int ni = i + di, nj = j + dj;
                    if (ni >= 0 && nj >= 0 && ni < g.nx && nj < g.nz) g.blocked[size_t(g.index(ni, nj))] = 1;
                }
        }
    // Guard rounds: crossing them is allowed but costly, so the drag crosses them short and square.
    for (const auto& guard : sc.guards) {
        engine::Collider* c = guard.collider.get();
        engine::SplineMover* m = guard.mover.get();
        Footprint f;
        if (!c || !footprintOf(*c, f)) continue;
        std::vector<Vec2> beat{f.centre};
        if (m && m->path()) {
            beat.clear();
            for (const Vec3& p : m->path()->points()) beat.push_back(ground(p));
            if (m->endMode == engine::SplineMover::EndMode::Loop && beat.size() > 2) beat.push_back(beat.front());
        }
        const float reach = f.reach() + sc.runnerRadius + 0.35f;
        for (size_t k = 0; k < beat.size(); ++k) {
            const Vec2 a = beat[k], b = beat[std::min(k + 1, beat.size() - 1)];
            for (int idx = 0; idx < g.nx * g.nz; ++idx) {
                const Vec2 p = g.centre(idx);
                const Vec2 ab = b - a;
                const float len2 = glm::dot(ab, ab);
                const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                if (glm::distance(p, a + ab * t) < reach && !g.beat[size_t(idx)]) {
                    g.cost[size_t(idx)] += kGuardBeatCost;
                    g.beat[size_t(idx)] = 1;
                }
            }
        }
    }
    return g;
}

struct Plan {
    std::vector<Vec2> route;   // corners, start object first
    std::vector<Aim> drag;     // the first is the press on the start object
    /// Which drag point the finger is on, frame by frame from the press (a point repeated is the
    /// finger held still, waiting for a guard to pass).
    std::vector<size_t> sequence;
    Vec2 pressPixel{0.0f};     // where runners are sent from: on the ground, off the start object
    std::string problem;
};

/// Cost of the straight segment a-b over the grid; infinite across a blocked cell.
float segmentCost(const Grid& g, Vec2 a, Vec2 b) {
    const float len = glm::distance(a, b);
    const int n = std::max(1, int(std::ceil(len / (kCell * 0.5f))));
    float sum = 0.0f;
    for (int k = 0; k <= n; ++k) {
        const Vec2 p = a + (b - a) * (float(k) / float(n));
        if (!g.freeAt(p)) return std::numeric_limits<float>::infinity();
        sum += g.costAt(p);
    }
    return sum / float(n + 1) * len;
}

void dumpGrid(const Grid& g, const std::vector<Vec2>& route) {
    std::vector<std::string> rows(size_t(g.nz / 2), std::string(size_t(g.nx / 2), ' '));
    for (int j = 0; j + 1 < g.nz; j += 2)
        for (int i = 0; i + 1 < g.nx; i += 2) {
            const size_t idx = size_t(g.index(i, j));
            rows[size_t(j / 2)][size_t(i / 2)] = g.blocked[idx] ? '#' : (g.beat[idx] ? ':' : '.');
        }
    for (size_t k = 0; k < route.size(); ++k) {
        const int c = g.cellOf(route[k]);
        if (c >= 0) rows[size_t((c / g.nx) / 2)][size_t((c % g.nx) / 2)] = char('0' + k % 10);
    }
    for (size_t r = rows.size(); r-- > 0;)
        std::fprintf(stderr, "  %5.1f |%s|\n", -kHalfDepth + (float(r) * 2.0f + 1.0f) * kCell, rows[r].c_str());
}

Plan makePlan(Session& s, const Scene& sc, float inflate, bool dump) {
    Plan plan;
    const Grid g = buildGrid(s, sc, inflate);
    struct DumpOnExit {
        const Grid& g;
        const Plan& p;
        bool on;
        ~DumpOnExit() {
            if (on) dumpGrid(g, p.route);
        }
    } dumpOnExit{g, plan, dump};
    const Vec2 start = ground(sc.start);
    int from = g.cellOf(start);
    if (from < 0) {
        plan.problem = "the start object is outside the playfield";
        return plan;
    }

    // Cheapest ways out of the start object, over free cells (the start cell itself always counts).
    const size_t n = size_t(g.nx * g.nz);
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<int> parent(n, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    dist[size_t(from)] = 0.0f;
    open.push({0.0f, from});
    while (!open.empty()) {
        auto [d, c] = open.top();
        open.pop();
        if (d > dist[size_t(c)]) continue;
        const int ci = c % g.nx, cj = c / g.nx;
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                if (!di && !dj) continue;
                const int ni = ci + di, nj = cj + dj;
                if (ni < 0 || nj < 0 || ni >= g.nx || nj >= g.nz) continue;
                const int nb = g.index(ni, nj);
                if (g.blocked[size_t(nb)]) continue;
                if (di && dj && (g.blocked[size_t(g.index(ci + di, cj))] || g.blocked[size_t(g.index(ci, cj + dj))])) continue;
                const float step = kCell * ((di && dj) ? 1.41421356f : 1.0f) * 0.5f *
                                   (g.cost[size_t(c)] + g.cost[size_t(nb)]);
                if (d + step < dist[size_t(nb)]) {
                    dist[size_t(nb)] = d + step;
                    parent[size_t(nb)] = c;
                    open.push({d + step, nb});
                }
            }
    }

    // The goal: a reachable cell well inside a bay, near its middle, out of the guards' reach.
    int goal = -1;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& bay : sc.bays)
        for (int idx = 0; idx < int(n); ++idx) {
            const Vec2 p = g.centre(idx);
            if (!std::isfinite(dist[size_t(idx)]) || !bay.contains(p, std::min(0.25f, std::min(bay.half.x, bay.half.y) * 0.5f)))
                continue;
            // A runner stays where the path ends: never within a guard's reach.
            const float score = dist[size_t(idx)] + 3.0f * glm::distance(p, bay.centre) +
                                (g.beat[size_t(idx)] ? 1000.0f : 0.0f);
            if (score < best) {
                best = score;
                goal = idx;
            }
        }
    if (goal < 0) {
        plan.problem = "no drawable way from the start object into a parking bay";
        return plan;
    }

    std::vector<int> cells;
    for (int c = goal; c >= 0; c = parent[size_t(c)]) cells.push_back(c);
    std::reverse(cells.begin(), cells.end());
    std::vector<Vec2> raw;
    raw.push_back(start);
    for (size_t k = 1; k < cells.size(); ++k) raw.push_back(g.centre(cells[k]));

    // Straighten: from each corner, the farthest point reachable by a straight line that costs no
    // more than the grid way there.
    std::vector<float> along(raw.size(), 0.0f);
    for (size_t k = 1; k < raw.size(); ++k)
        along[k] = along[k - 1] + segmentCost(g, raw[k - 1], raw[k]);
    plan.route.push_back(raw.front());
    for (size_t a = 0; a + 1 < raw.size();) {
        size_t b = a + 1;
        for (size_t c = raw.size() - 1; c > a + 1; --c)
            if (segmentCost(g, raw[a], raw[c]) <= along[c] - along[a] + 1e-3f) {
                b = c;
                break;
            }
        plan.route.push_back(raw[b]);
        a = b;
    }

    // Drag points: corners kept, every piece at least kDragStep long.
    std::vector<Vec2> corners{plan.route.front()};
    for (size_t k = 1; k < plan.route.size(); ++k) {
        const bool last = k + 1 == plan.route.size();
        if (glm::distance(corners.back(), plan.route[k]) < kDragStep) {
            if (!last) continue;
            if (corners.size() > 1) corners.pop_back();
        }
        corners.push_back(plan.route[k]);
    }
    std::vector<Vec2> points{corners.front()};
    for (size_t k = 1; k < corners.size(); ++k) {
        const Vec2 a = corners[k - 1], b = corners[k];
        const int pieces = std::max(1, int(std::floor(glm::distance(a, b) / kDragStep)));
        for (int p = 1; p <= pieces; ++p) points.push_back(a + (b - a) * (float(p) / float(pieces)));
    }
    for (size_t k = 0; k < points.size(); ++k) {
        Aim a;
        if (!aimAt(s, points[k], a)) {
            if (k == 0) {
                plan.problem = "the start object cannot be pressed: something covers it";
                return plan;
            }
            // A drag point the camera cannot see (a grid cell's corner clipped): aim at the ground
            // anyway; the probe run tells whether it matters.
            engine::Camera* cam = engine::Camera::main(s.rt());
            const Vec3 sp = cam->worldToScreenPoint(Vec3(points[k].x, 0.0f, points[k].y));
            a.pixel = Vec2(sp.x, sp.y);
            a.hit = Vec3(points[k].x, 0.0f, points[k].y);
        }
        plan.drag.push_back(a);
        plan.sequence.push_back(k);
    }
    if (!sendPixel(s, start, plan.pressPixel)) plan.problem = "no place to press that misses the start object";
    return plan;
}

// [SECTION] playing -------------------------------------------------------------------------------

struct Play {
    bool won = false, lost = false;
    long endFrame = 0;
    long releaseFrame = 0;
    std::string problem;  // the drag did not make the planned path, a press sent nobody, ...
    /// Runner positions after every frame from the release on: walks[k][t - releaseFrame].
    std::vector<std::vector<Vec2>> walks;
    /// The pointer events queued before each frame, from the scene load (frame 1 first).
    std::vector<std::vector<engine::PointerEvent>> inputs;
};

/// The release frame of a drag that starts at `drawFrame`.
long releaseFrameOf(const Plan& plan, long drawFrame) { return drawFrame + long(plan.sequence.size()); }

void queueDrag(Session& s, const Plan& plan, long drawFrame) {
    using K = engine::PointerEvent::Kind;
    s.queue(drawFrame, {K::Move, plan.drag.front().pixel});
    s.queue(drawFrame, {K::Press, plan.drag.front().pixel});
    for (size_t f = 1; f < plan.sequence.size(); ++f)
        s.queue(drawFrame + long(f), {K::Move, plan.drag[plan.sequence[f]].pixel});
    s.queue(drawFrame + long(plan.sequence.size()), {K::Release, plan.drag.back().pixel});
}

/// Plays the drag and presses at the given frames; stops at the win, the loss, when every runner
/// is still after the last press, or at `lastFrame`.
Play play(Session& s, const Scene& sc, const Plan& plan, long drawFrame, const std::vector<long>& presses,
          long lastFrame, bool checkPath) {
    using K = engine::PointerEvent::Kind;
    Play out;
    queueDrag(s, plan, drawFrame);
    out.releaseFrame = releaseFrameOf(plan, drawFrame);
    for (long p : presses) {
        s.queue(p, {K::Move, plan.pressPixel});
        s.queue(p, {K::Press, plan.pressPixel});
        s.queue(p + 1, {K::Release, plan.pressPixel});
    }
    out.walks.assign(sc.runners.size(), {});
    PrisonerControl* group = s.rt().findComponent<PrisonerControl>();
    const engine::Handle<PrisonerControl> groupHandle(group);
    long stillSince = -1;
    size_t pressIndex = 0;
    while (s.frame() < lastFrame) {
        s.step();
        if (s.won()) {
            out.won = true;
            break;
        }
        if (s.lost()) {
            out.lost = true;
            break;
        }
        if (s.frame() == out.releaseFrame && checkPath) {
            PathCreator* pc = PathCreator::instance.get();
            engine::WaypointPath* path = pc ? engine::WaypointPath::find(pc->startName + "Path") : nullptr;
            if (!pc || !pc->Ready || !path) {
                out.problem = "the drag made no path";
                break;
            }
            // What counts is that every sampled point lies low (on the ground, the start object or a
            // bay) and that the path ends where the plan does.
            const auto pts = path->points();
            std::string wrong;
            char buf[160];
            for (size_t k = 0; k < pts.size() && wrong.empty(); ++k)
                if (pts[k].y > kMaxGroundY) {
                    std::snprintf(buf, sizeof buf, "point %zu lies on top of something at (%.2f, %.2f, %.2f)", k, pts[k].x,
                                  pts[k].y, pts[k].z);
                    wrong = buf;
                }
            if (wrong.empty() && (pts.size() < 2 || glm::distance(ground(pts.back()), ground(plan.drag.back().hit)) > 0.3f)) {
                std::snprintf(buf, sizeof buf, "the path of %zu points does not end where planned", pts.size());
                wrong = buf;
            }
            if (!wrong.empty()) {
                out.problem = "the drag sampled other points than planned: " + wrong;
                break;
            }
        }
        if (s.frame() >= out.releaseFrame)
            for (size_t k = 0; k < sc.runners.size(); ++k)
                if (Object* r = sc.runners[k].get()) out.walks[k].push_back(ground(r->position()));
        while (pressIndex < presses.size() && presses[pressIndex] + 1 <= s.frame()) {
            if (PrisonerControl* gp = groupHandle.get(); gp && gp->nextRunner() != int(pressIndex) + 1) {
                out.problem = "a press did not send runner " + std::to_string(pressIndex + 1);
                out.endFrame = s.frame();
                out.inputs = s.applied();
                return out;
            }
            ++pressIndex;
        }
        if (pressIndex == presses.size() && !presses.empty()) {
            bool moving = false;
            for (const auto& r : sc.runners)
                if (Object* o = r.get())
                    if (auto* m = o->getComponent<engine::SplineMover>(); m && m->moving()) moving = true;
            if (moving) stillSince = -1;
            else if (stillSince < 0) stillSince = s.frame();
            else if (s.frame() - stillSince > 150) break;  // all standing, long past any parking time
        }
    }
    out.endFrame = s.frame();
    out.inputs = s.applied();
    return out;
}

/// Names the runner nearest to an obstacle, for the report of a loss.
std::string lossReport(Session& s, const Scene& sc) {
    std::string who = "a runner";
    float nearest = std::numeric_limits<float>::infinity();
    for (const auto& r : sc.runners) {
        Object* o = r.get();
        if (!o) continue;
        const Vec2 p = ground(o->position());
        auto check = [&](const Footprint& f, const char* what) {
            const float d = f.distance(p);
            if (d < nearest) {
                nearest = d;
                char buf[160];
                std::snprintf(buf, sizeof buf, "%s hit %s at (%.2f, %.2f)", o->name().c_str(), what, p.x, p.y);
                who = buf;
            }
        };
        for (const auto& w : sc.walls) check(w, "a wall");
        for (const auto& g : sc.guards) {
            Footprint f;
            if (engine::Collider* c = g.collider.get(); c && footprintOf(*c, f)) check(f, "a guard");
        }
    }
    return who + " (frame " + std::to_string(s.frame()) + ")";
}

// [SECTION] timing --------------------------------------------------------------------------------

/// Every guard's outline after every frame: rounds[t][guard], t counted from the scene load.
using Rounds = std::vector<std::vector<Footprint>>;

void recordRounds(Session& s, const Scene& sc, long frames, Rounds& rounds) {
    rounds.assign(size_t(frames + 1), {});
    auto snap = [&](long t) {
        auto& row = rounds[size_t(t)];
        row.clear();
        for (const auto& g : sc.guards) {
            Footprint f;
            if (const engine::Collider* c = g.collider.get(); c && footprintOf(*c, f) && f.top > kBuriedTop)
                row.push_back(f);
        }
    };
    for (long t = 0; t <= std::min(s.frame(), frames); ++t) snap(t);  // the guards have barely moved yet
    while (s.frame() < frames) {
        s.step();
        snap(s.frame());
    }
}

bool meets(const std::vector<Footprint>& guards, Vec2 p, float clearance) {
    for (const auto& f : guards)
        if (f.distance(p) < clearance) return true;
    return false;
}

/// Earliest press frames (each at its probe frame plus a multiple of kPhase, in order) for which
/// no runner comes within `clearance` of a guard, standing, walking or parked. Empty when none
/// is found within the recorded rounds.
std::vector<long> schedule(const Rounds& rounds, const Play& probe, const std::vector<long>& probePresses,
                           float clearance, std::string& why) {
    const long horizon = long(rounds.size()) - 1;
    std::vector<long> out;
    long shift = 0;
    for (size_t k = 0; k < probePresses.size(); ++k) {
        const auto& walk = probe.walks[k];
        const long b = probePresses[k];
        const long i0 = b - probe.releaseFrame;  // walk index of the press frame
        if (walk.empty() || i0 < 1 || i0 >= long(walk.size())) {
            why = "no record of runner " + std::to_string(k + 1);
            return {};
        }
        const Vec2 waiting = walk[size_t(i0 - 1)];
        std::vector<Vec2> moving(walk.begin() + i0, walk.end());
        bool found = false;
        for (; b + shift + long(moving.size()) < horizon; shift += kPhase) {
            const long f = b + shift;
            bool clear = true;
            for (long t = 1; clear && t < f; ++t)
                if (meets(rounds[size_t(t)], waiting, clearance)) clear = false;
            if (!clear) {
                why = "a guard reaches runner " + std::to_string(k + 1) + " where it waits";
                return {};
            }
            for (long t = f; clear && t <= horizon; ++t) {
                const Vec2 p = moving[size_t(std::min<long>(t - f, long(moving.size()) - 1))];
                if (meets(rounds[size_t(t)], p, clearance)) clear = false;
            }
            if (clear) {
                found = true;
                break;
            }
        }
        if (!found) {
            why = "no safe moment to send runner " + std::to_string(k + 1) + " within the recorded rounds";
            return {};
        }
        out.push_back(b + shift);
    }
    return out;
}

/// A drawing start (kFirstDrawFrame plus a multiple of kPhase) and a pace for the drag whose rays
/// meet no guard: the finger moves on when the ground ahead is clear and otherwise holds still,
/// which samples nothing new. Fills `plan.sequence`; -1 when no such drag is found.
long timeDrawing(const Rounds& rounds, Plan& plan, Session& s) {
    engine::Camera* cam = engine::Camera::main(s.rt());
    if (!cam) return -1;  // the scene went on without the level: something ended it while recording
    const long horizon = long(rounds.size()) - 1;
    const size_t n = plan.drag.size();
    std::vector<engine::Ray> rays;
    for (const Aim& a : plan.drag) rays.push_back(cam->screenPointToRay(a.pixel));
    auto clear = [&](size_t k, long t) {
        for (const auto& f : rounds[size_t(t)])
            if (f.hitBy(rays[k], 0.15f)) return false;
        return true;
    };
    std::vector<size_t> sequence;
    for (long d = kFirstDrawFrame; d + long(n) < horizon / 2; d += kPhase) {
        if (!clear(0, d)) continue;
        sequence.assign(1, 0);
        long t = d;
        size_t k = 0;
        bool ok = true;
        while (ok && k + 1 < n) {
            if (++t >= horizon / 2) ok = false;
            else if (clear(k + 1, t)) sequence.push_back(++k);
            else if (clear(k, t)) sequence.push_back(k);
            else ok = false;
        }
        if (ok) {
            plan.sequence = sequence;
            return d;
        }
    }
    return -1;
}

// [SECTION] solve ---------------------------------------------------------------------------------

/// One press per runner, the first `gap` frames after the release and each `gap` after the last.
std::vector<long> pressesAfter(long release, size_t count, long gap) {
    std::vector<long> out;
    for (size_t k = 0; k < count; ++k) out.push_back(release + gap * long(k + 1));
    return out;
}

/// The nearest two outlines come (0 when they overlap), from points along each one's edge.
float gapBetween(const Footprint& a, const Footprint& b) {
    auto edgeOf = [](const Footprint& f, const Footprint& other) {
        float best = other.distance(f.centre);
        constexpr int kSteps = 24;
        for (int k = 0; k < kSteps; ++k) {
            const float t = float(k) / float(kSteps);
            if (f.radius > 0.0f) {
                const float a = t * 6.2831853f;
                best = std::min(best, other.distance(f.centre + Vec2(std::cos(a), std::sin(a)) * f.radius));
                continue;
            }
            for (float side : {-1.0f, 1.0f}) {
                const float w = -1.0f + 2.0f * t;
                best = std::min(best, other.distance(f.centre + f.u * (side * f.half.x) + f.v * (w * f.half.y)));
                best = std::min(best, other.distance(f.centre + f.u * (w * f.half.x) + f.v * (side * f.half.y)));
            }
        }
        return best;
    };
    return std::min(edgeOf(a, b), edgeOf(b, a));
}

using RoundsRef = const std::vector<std::vector<Footprint>>&;

float guardBayGapOf(RoundsRef rounds, const Scene& sc) {
    float gap = std::numeric_limits<float>::infinity();
    for (const auto& row : rounds)
        for (const auto& g : row)
            for (const auto& b : sc.bays) gap = std::min(gap, gapBetween(g, b));
    return gap;
}

struct Window {
    double seconds = 0.0;
    long first = 0, last = 0;
};

/// The press frames around runner k's press (the others unchanged) for which it meets no guard
/// waiting, walking or parked; each frame's walk is the probe's walk shifted in time.
Window windowOf(RoundsRef rounds, const std::vector<std::vector<Vec2>>& walks, long probeRelease, long release,
                const std::vector<long>& probePresses, const std::vector<long>& presses, size_t k, float clearance) {
    const long horizon = long(rounds.size()) - 1;
    const auto& walk = walks[k];
    const long i0 = probePresses[k] - probeRelease;
    const long p = presses[k];
    if (walk.empty() || i0 < 1 || i0 >= long(walk.size())) return {0.0, p, p};
    const Vec2 waiting = walk[size_t(i0 - 1)];
    const long n = long(walk.size()) - i0;
    // A press sends a runner only once the path is built: the window opens a frame after the release.
    auto safe = [&](long f) {
        if (f <= release || f + n >= horizon) return false;
        for (long t = 1; t < f; ++t)
            if (meets(rounds[size_t(t)], waiting, clearance)) return false;
        for (long t = f; t <= horizon; ++t)
            if (meets(rounds[size_t(t)], walk[size_t(i0 + std::min(t - f, n - 1))], clearance)) return false;
        return true;
    };
    if (!safe(p)) return {0.0, p, p};
    long lo = p, hi = p;
    while (safe(lo - 1)) --lo;
    while (safe(hi + 1)) ++hi;
    return {double(hi - lo + 1) * engine::Time::kHeadlessFrame, lo, hi};
}

void note(const Options& o, const std::string& line) {
    if (o.verbose) std::fprintf(stderr, "  %s\n", line.c_str());
}

/// What a moving obstacle is, from how it moves: a trap rises out of the ground and sinks again,
/// a boom turns round a post (a small loop with its collider held out to one side), a gate is a
/// long bar that slides, a patrol walks its beat.
const char* moverKind(const Guard& g) {
    const engine::Collider* c = g.collider.get();
    const engine::SplineMover* m = g.mover.get();
    if (!c || !m || !m->path()) return "patrols";
    float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
    Vec2 lo(lowest), hi(highest);
    for (const Vec3& q : m->path()->points()) {
        lowest = std::min(lowest, q.y), highest = std::max(highest, q.y);
        lo = glm::min(lo, ground(q)), hi = glm::max(hi, ground(q));
    }
    if (highest - lowest > 0.5f) return "traps";
    if (m->endMode == engine::SplineMover::EndMode::Loop && glm::length(hi - lo) < 1.0f) return "booms";
    Footprint f;
    if (footprintOf(*c, f) && f.radius == 0.0f && std::max(f.half.x, f.half.y) > 1.8f * std::min(f.half.x, f.half.y))
        return "gates";
    return "patrols";
}

std::string familyOf(const Scene& sc, const Plan& plan) {
    // Bends: turns of more than 25 degrees along the straightened route.
    int bends = 0;
    for (size_t k = 1; k + 1 < plan.route.size(); ++k) {
        const Vec2 a = plan.route[k] - plan.route[k - 1], b = plan.route[k + 1] - plan.route[k];
        if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) continue;
        if (glm::dot(glm::normalize(a), glm::normalize(b)) < std::cos(25.0f * 3.14159265f / 180.0f)) ++bends;
    }
    std::string out = bends == 0 ? "straight" : bends == 1 ? "one bend" : bends == 2 ? "two bends" : "winding";
    if (plan.route.size() >= 2) {
        const Vec2 d = plan.route.back() - plan.route.front();
        out += std::abs(d.y) >= std::abs(d.x) ? (d.y > 0.0f ? " up" : " down") : " to the side";
    }
    if (sc.bays.size() > 1) out += ", one bay of " + std::to_string(sc.bays.size());
    std::vector<std::string> kinds;
    // Several patrols going round one loop (the same waypoints, started at different ones) are a
    // convoy; two or more gates are double doors.
    auto roundOf = [](const Guard& g) {
        std::vector<std::pair<float, float>> pts;
        if (const engine::SplineMover* m = g.mover.get(); m && m->path())
            for (const Vec3& q : m->path()->points()) pts.emplace_back(q.x, q.z);
        std::sort(pts.begin(), pts.end());
        return pts;
    };
    int gates = 0;
    for (const auto& g : sc.guards) gates += std::string(moverKind(g)) == "gates";
    for (size_t i = 0; i < sc.guards.size(); ++i) {
        std::string k = moverKind(sc.guards[i]);
        if (k == "gates" && gates >= 2) k = "doors";
        if (k == "patrols") {
            const auto mine = roundOf(sc.guards[i]);
            for (size_t j = 0; j < sc.guards.size(); ++j)
                if (j != i && mine.size() > 2 && roundOf(sc.guards[j]) == mine) k = "convoys";
        }
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
    }
    std::sort(kinds.begin(), kinds.end());
    for (size_t k = 0; k < kinds.size(); ++k) out += (k == 0 ? ", past " : k + 1 == kinds.size() ? " and " : ", ") + kinds[k];
    return out;
}

Outcome fromPlay(const Play& p, const Scene& sc, const std::vector<long>& presses, const Plan& plan, long drawFrame) {
    Outcome out;
    out.won = p.won;
    out.frames = p.endFrame;
    out.runners = int(sc.runners.size());
    out.presses = presses;
    out.detail = p.problem;
    out.runnerRadius = sc.runnerRadius;
    for (size_t f = 0; f < plan.sequence.size(); ++f)
        out.drag.push_back({drawFrame + long(f), plan.drag[plan.sequence[f]].hit});
    out.releaseFrame = releaseFrameOf(plan, drawFrame);
    out.windows.assign(presses.size(), std::numeric_limits<double>::infinity());
    out.earliest = out.latest = presses;
    out.inputs = p.inputs;
    return out;
}

}  // namespace

Outcome solveLevel(const std::string& levelFile, const Options& options) {
    const std::string ref = levelReference(levelFile, options.assetsDir.empty() ? GETAWAY_ASSETS_DIR : options.assetsDir);
    Outcome failed;
    for (float inflate : {0.5f, 0.6f, 0.72f}) {
        // Only one session may live at a time: the game's single-instance slots are class-wide.
        auto planningSession = std::make_unique<Session>(ref, options);
        Session& planning = *planningSession;
        if (!planning.ok()) {
            failed.detail = planning.problem();
            return failed;
        }
        planning.runTo(kSettleFrames);
        Scene sc = readScene(planning);
        if (!sc.problem.empty()) {
            failed.detail = sc.problem;
            return failed;
        }
        failed.runners = int(sc.runners.size());
        if (std::string off = offScreenReport(planning, sc); !off.empty()) {
            failed.detail = off;
            return failed;
        }
        const bool guarded = !sc.guards.empty();
        disarmGuards(sc);
        Plan plan = makePlan(planning, sc, inflate, options.verbose);
        if (!plan.problem.empty()) {
            failed.detail = plan.problem;
            return failed;
        }
        note(options, "inflate " + std::to_string(inflate) + ": a drag of " + std::to_string(plan.drag.size()) + " points");
        // Read now: a won play switches the scene away, and the movers with it.
        const std::string family = familyOf(sc, plan);

        if (!guarded) {
            // Nothing moves: the planning run is the real game, so it is played right here.
            const long release = releaseFrameOf(plan, kFirstDrawFrame);
            const auto presses = pressesAfter(release, sc.runners.size(), options.minTapGapFrames);
            const Play p = play(planning, sc, plan, kFirstDrawFrame, presses, release + 60 * 60, true);
            failed = fromPlay(p, sc, presses, plan, kFirstDrawFrame);
            failed.family = family;
            if (p.won) return failed;
            if (p.lost) failed.detail = lossReport(planning, sc);
            note(options, "lost: " + failed.detail);
            if (!p.lost) return failed;  // not a matter of clearance
            continue;
        }

        Rounds rounds;
        recordRounds(planning, sc, options.horizonFrames, rounds);
        const long draw = timeDrawing(rounds, plan, planning);
        const float runnerRadius = sc.runnerRadius;
        planningSession.reset();
        if (draw < 0) {
            failed.detail = "the guards always cross the drag";
            return failed;
        }
        const float guardGap = guardBayGapOf(rounds, sc);
        const long release = releaseFrameOf(plan, draw);
        const auto probePresses = pressesAfter(release, sc.runners.size(), options.minTapGapFrames);

        // The probe: the same drag with the guards disarmed, every runner sent at once.
        Play probe;
        {
            Session probeSession(ref, options);
            probeSession.runTo(kSettleFrames);
            Scene probeScene = readScene(probeSession);
            disarmGuards(probeScene);
            probe = play(probeSession, probeScene, plan, draw, probePresses, release + 60 * 60, true);
            if (probe.lost) failed.detail = lossReport(probeSession, probeScene);
        }
        if (!probe.problem.empty()) {
            failed.detail = probe.problem;
            return failed;
        }
        if (probe.lost) {
            note(options, "probe lost: " + failed.detail);
            continue;
        }
        if (!probe.won) {
            failed.detail = "the runners stop outside the bays";
            return failed;
        }

        for (float clearance : {0.12f, 0.25f, 0.4f}) {
            std::string why;
            const auto presses = schedule(rounds, probe, probePresses, runnerRadius + clearance, why);
            if (presses.empty()) {
                failed.detail = why;
                note(options, "timing: " + why);
                break;
            }
            Session real(ref, options);
            real.runTo(kSettleFrames);
            Scene finalScene = readScene(real);
            const Play p = play(real, finalScene, plan, draw, presses, presses.back() + 60 * 60, true);
            Outcome o = fromPlay(p, finalScene, presses, plan, draw);
            o.family = family;
            o.guardBayGap = guardGap;
            for (size_t k = 0; k < presses.size(); ++k) {
                const Window w = windowOf(rounds, probe.walks, probe.releaseFrame, release, probePresses, presses, k,
                                          runnerRadius + clearance);
                o.windows[k] = w.seconds;
                o.earliest[k] = w.first;
                o.latest[k] = w.last;
            }
            if (p.won) return o;
            failed = o;
            if (p.lost) failed.detail = lossReport(real, finalScene);
            note(options, "lost with clearance " + std::to_string(clearance) + ": " + failed.detail);
        }
        return failed;
    }
    return failed;
}

Outcome playScript(const std::string& levelFile, const Script& script, const Options& options) {
    const std::string ref = levelReference(levelFile, options.assetsDir.empty() ? GETAWAY_ASSETS_DIR : options.assetsDir);
    Outcome out;
    Session s(ref, options);
    if (!s.ok()) {
        out.detail = s.problem();
        return out;
    }
    s.runTo(kSettleFrames);
    const Scene sc = readScene(s);
    if (!sc.problem.empty()) {
        out.detail = sc.problem;
        return out;
    }
    Plan plan;
    engine::Camera* cam = engine::Camera::main(s.rt());
    std::vector<Vec3> drag{sc.start};
    drag.insert(drag.end(), script.drag.begin(), script.drag.end());
    for (const Vec3& p : drag) {
        const Vec3 sp = cam->worldToScreenPoint(p);
        plan.sequence.push_back(plan.drag.size());
        plan.drag.push_back({Vec2(sp.x, sp.y), p});
    }
    const Vec3 side = cam->worldToScreenPoint(sc.start + Vec3(2.6f, -sc.start.y, 0.9f));
    plan.pressPixel = Vec2(side.x, side.y);
    const long release = releaseFrameOf(plan, script.drawFrame);
    std::vector<long> presses;
    for (long p : script.pressesAfterRelease) presses.push_back(release + p);
    const Play p = play(s, sc, plan, script.drawFrame, presses, script.maxFrames, false);
    out = fromPlay(p, sc, presses, plan, script.drawFrame);
    if (p.lost) out.detail = lossReport(s, sc);
    return out;
}

Outcome replay(const std::string& levelFile, const Replay& r, const Options& options) {
    const std::string ref = levelReference(levelFile, options.assetsDir.empty() ? GETAWAY_ASSETS_DIR : options.assetsDir);
    Outcome out;
    Session s(ref, options);
    if (!s.ok()) {
        out.detail = s.problem();
        return out;
    }
    s.runTo(kSettleFrames);
    const Scene sc = readScene(s);
    if (!sc.problem.empty() || r.drag.empty()) {
        out.detail = r.drag.empty() ? "the play has no drag" : sc.problem;
        return out;
    }
    engine::Camera* cam = engine::Camera::main(s.rt());
    Plan plan;
    for (const DragStep& d : r.drag) {
        const Vec3 sp = cam->worldToScreenPoint(d.point);
        plan.sequence.push_back(plan.drag.size());
        plan.drag.push_back({Vec2(sp.x, sp.y), d.point});
    }
    if (!sendPixel(s, ground(sc.start), plan.pressPixel)) {
        out.detail = "no place to press that misses the start object";
        return out;
    }
    // The drag's frames are taken as consecutive from its first; the release may come later.
    const long drawFrame = r.drag.front().frame;
    const long release = std::max(r.releaseFrame, releaseFrameOf(plan, drawFrame));
    Plan held = plan;
    while (releaseFrameOf(held, drawFrame) < release) held.sequence.push_back(held.sequence.back());
    const long last = (r.taps.empty() ? release : r.taps.back()) + r.framesAfterLastTap;
    const Play p = play(s, sc, held, drawFrame, r.taps, last, false);
    out = fromPlay(p, sc, r.taps, held, drawFrame);
    if (p.lost) out.detail = lossReport(s, sc);
    return out;
}

int padPressesMissed(const std::string& levelFile, int perSide, std::string& first, const Options& options) {
    const std::string ref = levelReference(levelFile, options.assetsDir.empty() ? GETAWAY_ASSETS_DIR : options.assetsDir);
    Session s(ref, options);
    if (!s.ok()) {
        first = s.problem();
        return perSide * perSide;
    }
    s.runTo(kSettleFrames);
    engine::Runtime& rt = s.rt();
    Object* pad = rt.findWithTag("Stay");
    engine::Camera* cam = engine::Camera::main(rt);
    engine::Collider* c = pad ? pad->getComponent<engine::Collider>() : nullptr;
    Footprint f;
    if (!cam || !c || !footprintOf(*c, f) || f.radius > 0.0f) {
        first = "the level has no boxed start object (tag \"Stay\") or no camera";
        return perSide * perSide;
    }
    using K = engine::PointerEvent::Kind;
    int missed = 0;
    for (int i = 0; i < perSide; ++i)
        for (int j = 0; j < perSide; ++j) {
            // From just inside one edge to just inside the other: a runner in front of the pad
            // hides a thin strip along its near edge.
            const float span = perSide > 1 ? 1.96f / float(perSide - 1) : 0.0f;
            const float a = perSide > 1 ? -0.98f + span * float(i) : 0.0f;
            const float b = perSide > 1 ? -0.98f + span * float(j) : 0.0f;
            const Vec2 g = f.centre + f.u * (a * f.half.x) + f.v * (b * f.half.y);
            const Vec3 sp = cam->worldToScreenPoint(Vec3(g.x, f.top, g.y));
            s.queue(s.frame() + 1, {K::Move, Vec2(sp.x, sp.y)});
            s.queue(s.frame() + 1, {K::Press, Vec2(sp.x, sp.y)});
            s.step();
            PathCreator* pc = PathCreator::instance.get();
            const bool began = pc && pc->candraw;
            s.queue(s.frame() + 1, {K::Release, Vec2(sp.x, sp.y)});
            s.step();
            // The release built a path; forgetting it keeps the next press from sending the runner
            // off the pad, so every press meets the level as it stands at its start.
            if (pc) pc->Ready = false;
            if (!began && missed++ == 0) {
                char buf[160];
                std::snprintf(buf, sizeof buf, "a press on the start object at (%.2f, %.2f) began no drawing", g.x, g.y);
                first = buf;
            }
        }
    return missed;
}

std::string yardLeak(const std::string& levelFile, int rays, const Options& options) {
    const std::string ref = levelReference(levelFile, options.assetsDir.empty() ? GETAWAY_ASSETS_DIR : options.assetsDir);
    Session s(ref, options);
    if (!s.ok()) return s.problem();
    s.runTo(kSettleFrames);
    Scene sc = readScene(s);
    if (!sc.problem.empty()) return sc.problem;
    // Only what stands still closes the yard: a guard walks away from the gap it fills.
    disarmGuards(sc);
    engine::PhysicsWorld* world = s.rt().system<engine::PhysicsWorld>();
    if (!world) return "the scene has no physics world";
    // Knee height: over the start object and the bays, under every obstacle's top.
    const Vec3 origin(sc.start.x, 0.3f, sc.start.z);
    for (int k = 0; k < rays; ++k) {
        const float a = 6.2831853f * float(k) / float(rays);
        const engine::Ray ray{origin, Vec3(std::cos(a), 0.0f, std::sin(a))};
        engine::RaycastHit hit;
        const bool met = world->raycast(ray, hit, 100.0f);
        const bool obstacle = met && hit.object && hit.object->compareTag("Obstacle");
        const bool inside = met && std::abs(hit.point.x) <= kHalfWidth + kEdge && std::abs(hit.point.z) <= kHalfDepth + kEdge;
        if (!obstacle || !inside) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "the way from the start object at %.0f degrees %s", double(a) * 57.29578,
                          !met        ? "meets nothing"
                          : !obstacle ? ("meets '" + hit.object->name() + "', not an obstacle").c_str()
                                      : "leaves the yard before it meets an obstacle");
            return buf;
        }
    }
    return {};
}

Layout inspectLevel(const std::string& levelFile, const Options& options) {
    const std::string ref = levelReference(levelFile, options.assetsDir.empty() ? GETAWAY_ASSETS_DIR : options.assetsDir);
    Layout out;
    Session s(ref, options);
    if (!s.ok()) {
        out.offScreen = s.problem();
        return out;
    }
    s.runTo(kSettleFrames);
    const Scene sc = readScene(s);
    out.start = sc.start;
    for (const auto& b : sc.bays) out.bays.push_back(Vec3(b.centre.x, b.top, b.centre.y));
    out.runners = int(sc.runners.size());
    out.walls = int(sc.walls.size());
    out.guards = int(sc.guards.size());
    out.offScreen = sc.problem.empty() ? offScreenReport(s, sc) : sc.problem;
    return out;
}

long framesSimulated() { return gFramesSimulated; }

}  // namespace getaway::solver
