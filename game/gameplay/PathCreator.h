#pragma once
// The path builder: a press on the start object ("Stay") and a drag sample the points under the
// finger; the release turns them into a named waypoint path that the runners follow.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/gameplay/PathWarning.h"

namespace engine {
class LineRenderer;
struct RaycastHit;
}

class PathCreator : public engine::Component {
public:
    using PathHandler = std::function<void(const std::vector<engine::Vec3>&)>;

    /// The live builder of the game scene; empty once its object is gone.
    static engine::Handle<PathCreator> instance;

    /// Points sampled during the current or last gesture, world units; kept until the next press.
    std::vector<engine::Vec3> points;
    /// Name of the start object on which the last drawing gesture began.
    std::string startName;
    /// A drawing gesture is under way.
    bool candraw = false;
    /// At least one path has been built in this scene; never cleared while the scene lives.
    bool Ready = false;
    /// Drawing feedback, shown while a gesture is under way. Its LineRenderer (if any) shows the
    /// points sampled so far, the stretches that cross an obstacle or leave the yard in its
    /// accent colour (PathWarning); its position follows the point under the finger.
    engine::ObjectHandle Paint;
    /// Optional line that shows the points of the last path built, from its release on, with the
    /// same stretches marked.
    engine::ObjectHandle PathLine;
    /// Which stretches of the current or last gesture warn; looks only, the points are as sampled.
    const PathWarning& warning() const { return warning_; }
    /// New-path notification; the builder never raises it.
    std::vector<PathHandler> OnNewPathCreated{[](const std::vector<engine::Vec3>&) {}};

    /// Ends the level in failure when `stopped` is false; for bindings made in level data.
    void CarStopped(bool stopped);
    /// Sends `runner` along the path of the current start name and sets its "MoveSpeed" to 0.8.
    /// False, with nobody sent, when no path object of that name exists.
    bool Escape(engine::Object& runner);

    void load(engine::FieldReader& fields) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    float DistanceToLastPoint(const engine::Vec3& point) const;
    void BuildPath();
    bool castPointerRay(engine::RaycastHit& hit) const;
    void showFeedback(const engine::Vec3& underFinger);
    bool claimed() const { return instance.get() == this; }

    engine::Handle<engine::LineRenderer> paintLine_;
    /// Points of the current gesture that the paint line shows.
    size_t paintShown_ = 0;
    engine::Handle<engine::LineRenderer> pathLine_;
    PathWarning warning_;
    /// Game time of the last drawing cue (the pad's press or a point's tick).
    double lastPointCue_ = 0.0;
};
