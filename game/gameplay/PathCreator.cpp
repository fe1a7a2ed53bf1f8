#include "game/gameplay/PathCreator.h"

#include <cmath>
#include <cstddef>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/SoundCues.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/motion/WaypointPath.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/gameplay/GameManager.h"

engine::Handle<PathCreator> PathCreator::instance;

namespace {

/// Sampled points are kept only when further than this from the last one (world units).
constexpr float kMinPointSpacing = 0.5f;
/// What a sent runner's animation controller is told.
constexpr float kRunnerMoveSpeed = 0.8f;
/// The tick of a point added while drawing sounds at most this often (game seconds): a fast
/// finger adds a point every frame, and a tick a frame would buzz.
constexpr double kPointCueSpacing = 0.09;
/// The tick is quieter than the other cues: it comes many times a path.
constexpr float kPointCueVolume = 0.5f;

}  // namespace

void PathCreator::load(engine::FieldReader& f) {
    if (f.require("Paint")) f.readObject("Paint", Paint);
    f.readObject("PathLine", PathLine);
}

void PathCreator::awake() {
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        runtime().destroy(&object());
        return;
    }
    // Paint is usually hidden at this point, so its line is looked up among inactive objects too.
    if (engine::Object* p = Paint.get()) paintLine_ = p->getComponentInChildren<engine::LineRenderer>(true);
    if (engine::Object* l = PathLine.get()) pathLine_ = l->getComponentInChildren<engine::LineRenderer>(true);
}

void PathCreator::start() {
    candraw = false;
    Ready = false;
}

void PathCreator::update() {
    if (!claimed()) return;
    engine::Input& in = runtime().input();

    if (in.pointerBegan()) {
        points.clear();
        warning_.begin(nullptr);
        paintShown_ = 0;
        engine::RaycastHit hit;
        if (castPointerRay(hit) && hit.object && hit.object->compareTag("Stay")) {
            startName = hit.object->name();
            warning_.begin(hit.object->root());
            if (engine::Object* p = Paint.get()) p->setActive(true);
            candraw = true;
            engine::playCue(runtime(), "pad", startName);
            lastPointCue_ = runtime().time().time;
        }
    }

    if (!candraw) return;

    if (in.pointerHeld()) {
        engine::RaycastHit hit;
        if (!castPointerRay(hit)) return;
        const float d = DistanceToLastPoint(hit.point);
        if (d > kMinPointSpacing) {
            points.push_back(hit.point);
            warning_.addPoint(runtime(), hit);
            const double now = runtime().time().time;
            if (now - lastPointCue_ >= kPointCueSpacing) {
                engine::playCue(runtime(), "point", object().name(), kPointCueVolume);
                lastPointCue_ = now;
            }
        }
        showFeedback(hit.point);
    } else if (candraw && in.pointerEnded()) {
        BuildPath();
        candraw = false;
        if (engine::Object* p = Paint.get()) p->setActive(false);
    }
}

float PathCreator::DistanceToLastPoint(const engine::Vec3& point) const {
    if (points.empty()) return INFINITY;
    return glm::distance(point, points.back());
}

void PathCreator::BuildPath() {
    engine::Runtime& rt = runtime();
    const std::string name = startName + "Path";
    engine::Object* pathObject = rt.createObject(name);
    auto* path = pathObject->addComponent<engine::WaypointPath>();
    engine::ComponentRegistry::stamp(*path, "WaypointPath");

    const std::vector<engine::Vec3> copied = points;
    const size_t n = copied.size();
    std::vector<engine::Object*> waypoints(n);
    // Made under the path object at once: a waypoint made at the top of the scene would have to
    // be found among every top-level object when `create` moves it under the path.
    for (size_t i = 0; i < n; ++i) {
        engine::Object* w = rt.createObject("Waypoint " + std::to_string(i), pathObject);
        waypoints[i] = w;
        w->setPosition(copied[i]);
    }
    path->create(waypoints, true);
    Ready = true;
    engine::playCue(rt, "ready", name);

    if (engine::LineRenderer* line = pathLine_.get()) {
        line->points = copied;
        line->accentedSegments = warning_.stretches();
        engine::ScreenChanges::note();  // the ribbon's points are drawn state
        if (engine::Object* o = PathLine.get()) o->setActive(true);
    }
}

bool PathCreator::Escape(engine::Object& runner) {
    engine::Runtime& rt = runtime();
    engine::Object* pathObject = rt.find(startName + "Path");
    if (!pathObject || !pathObject->getComponent<engine::WaypointPath>()) return false;
    engine::WaypointPath* path = engine::WaypointPath::find(pathObject->name());

    if (auto* mover = runner.getComponent<engine::SplineMover>())
        mover->setPath(path);
    else
        rt.log().error("PathCreator: runner '" + runner.name() + "' has no SplineMover; it cannot leave");
    if (auto* animator = runner.getComponent<engine::Animator>())
        animator->setFloat("MoveSpeed", kRunnerMoveSpeed);
    else
        rt.log().error("PathCreator: runner '" + runner.name() + "' has no Animator for \"MoveSpeed\"");
    return true;
}

void PathCreator::CarStopped(bool stopped) {
    if (stopped) return;
    if (GameManager* gm = GameManager::instance.get()) gm->GameOver();
}

bool PathCreator::castPointerRay(engine::RaycastHit& hit) const {
    engine::Runtime& rt = runtime();
    engine::Camera* camera = engine::Camera::main(rt);
    if (!camera) return false;
    return engine::Physics::raycast(rt, camera->screenPointToRay(rt.input().pointerPosition()), hit);
}

void PathCreator::showFeedback(const engine::Vec3& underFinger) {
    if (engine::Object* p = Paint.get()) p->setPosition(underFinger);
    engine::LineRenderer* line = paintLine_.get();
    if (!line) return;
    // The line grows with the gesture: only the points sampled since the last frame are added, so
    // a long drag costs the same every frame. When the points or the line were changed some other
    // way, the line takes all the points again.
    const bool grows = paintShown_ <= points.size() && line->points.size() == paintShown_ &&
                       (paintShown_ == 0 || line->points.back() == points[paintShown_ - 1]);
    if (grows) line->points.insert(line->points.end(), points.begin() + std::ptrdiff_t(paintShown_), points.end());
    else line->points = points;
    if (line->accentedSegments != warning_.stretches()) line->accentedSegments = warning_.stretches();
    if (!grows || paintShown_ != points.size()) engine::ScreenChanges::note();
    paintShown_ = points.size();
}
