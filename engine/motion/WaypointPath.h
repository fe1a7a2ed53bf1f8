#pragma once
// Waypoint paths and the components that move objects along them or towards a point.
//
// Movers (SplineMover, NavAgent) move their object in their fixed step, by the fixed step length,
// so the physics world (which moves kinematic colliders to their objects at each fixed step) sees
// the same contacts on every run.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;

/// "WaypointPath": an ordered list of waypoint objects, entered in a class-wide registry under its
/// object's name. Data: "waypoints": [[x, y, z], ...] (optional) builds child waypoint objects
/// "Waypoint 0", "Waypoint 1", ... at the given local positions when the path is created.
class WaypointPath : public Component {
public:
    ~WaypointPath() override;

    /// Takes the waypoint objects in order (null entries are skipped); with `makeChildren` they
    /// are put under this path's object, keeping their world positions. Registers the path again.
    void create(const std::vector<Object*>& waypoints, bool makeChildren);
    /// World positions of the live waypoints, in order, as they stand now.
    std::vector<Vec3> points() const;
    void points(std::vector<Vec3>& out) const;
    size_t waypointCount() const;

    /// The path registered under `name`, or null. A path registers under its object's name when it
    /// is created and again in `create`; a later path under the same name replaces the earlier one;
    /// a destroyed path leaves the registry if it is still the one registered.
    static WaypointPath* find(const std::string& name);

    void load(FieldReader& fields) override;
    void awake() override;
    void onDestroy() override;

private:
    void enter();
    void leave();

    std::vector<Handle<Object>> waypoints_;
    std::vector<Vec3> dataPoints_;
    std::string registeredName_;
};

/// "SplineMover": moves its object along a path on a centripetal Catmull-Rom curve, in its fixed
/// step. Data: "speed" (units/s along the curve), "face" (turn to face along the path),
/// "end": "stop" | "loop" | "pingpong", "path" (name of a registered path to start on, in start).
class SplineMover : public Component {
public:
    enum class EndMode { Stop, Loop, PingPong };

    float speed = 4.0f;
    bool faceAlongPath = true;
    EndMode endMode = EndMode::Stop;

    /// Stops any movement, takes the path's current waypoints and starts moving at once: from the
    /// object's position to the first waypoint, then through all waypoints. One waypoint: moves
    /// there and stops. A null or empty path: nothing happens (any earlier movement stops).
    void setPath(WaypointPath* path);
    /// True while the object is on its way.
    bool moving() const { return moving_; }
    /// 0..1 along the curve being followed (the lead-in and first pass for loop and ping-pong).
    float progress() const;
    /// Stops where the object is.
    void stop() { moving_ = false; }
    /// The path last given to `setPath`, while it lives.
    WaypointPath* path() const { return path_.get(); }

    void load(FieldReader& fields) override;
    void start() override;
    void fixedUpdate() override;

private:
    struct Track {
        std::vector<Vec3> samples;
        std::vector<float> lengths;  // arc length at each sample
        float total() const { return lengths.empty() ? 0.0f : lengths.back(); }
        Vec3 at(float s, Vec3* tangent) const;
        void clear() { samples.clear(); lengths.clear(); }
    };
    static void buildTrack(const std::vector<Vec3>& controls, bool closed, Track& out);

    Handle<WaypointPath> path_;
    std::string startPath_;
    Track lead_;    // from the start position through every waypoint
    Track cycle_;   // loop: last waypoint back round to the last; ping-pong: the waypoints
    bool onCycle_ = false;
    float distance_ = 0.0f;
    float direction_ = 1.0f;
    bool moving_ = false;
};

/// "NavAgent": walks straight towards its destination over the ground (height unchanged), in its
/// fixed step. Data: "speed" (units/s), "stoppingDistance".
class NavAgent : public Component {
public:
    float speed = 3.5f;
    float stoppingDistance = 0.0f;

    /// True from `setDestination` until the destination is reached.
    bool hasPath() const { return hasPath_; }
    /// Ground distance left to the destination; 0 without a path.
    float remainingDistance() const;
    void setDestination(const Vec3& p);
    const Vec3& destination() const { return destination_; }

    void load(FieldReader& fields) override;
    void fixedUpdate() override;

private:
    Vec3 destination_{0.0f};
    bool hasPath_ = false;
};

/// "Animator": named float parameters that animation components read. Data: "parameters":
/// {"MoveSpeed": 0, ...} (optional). Unknown parameters read 0.
class Animator : public Component {
public:
    void setFloat(const std::string& name, float v);
    float getFloat(const std::string& name) const;

    void load(FieldReader& fields) override;

private:
    std::vector<std::pair<std::string, float>> floats_;
};

/// "WalkBob": bobs a visual up and down while the Animator (on this object or its parent) has
/// "MoveSpeed" above 0; still at 0. Data: "target" (child name; default the first child),
/// "height" (units), "rate" (bobs per second at MoveSpeed 1). Runs per frame: cosmetic only.
class WalkBob : public Component {
public:
    float height = 0.12f;
    float rate = 3.0f;

    void load(FieldReader& fields) override;
    void start() override;
    void update() override;

private:
    std::string targetName_;
    Handle<Object> target_;
    Handle<Animator> animator_;
    float baseY_ = 0.0f;
    float phase_ = 0.0f;
};

}  // namespace engine
