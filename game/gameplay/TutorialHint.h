#pragma once
// The first level's drag hint, placed where the player sees the yard: a finger that moves from the
// start pad into a parking bay along the level's winning route (its HintRoute, baked from the
// solver's plan), over an arrow strip laid on the ground along the same route. A level without a
// route gets a straight stroke from the pad (tag "Stay") to the nearest bay (tag "park"). Both
// are placed through the main camera, so the hint points at the pad and the bay on any screen shape. Once a path exists, or while one
// is being drawn, the hint steps aside so that it never covers the player's own line.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class UiRect;
class LineRenderer;
}  // namespace engine

class TutorialHint : public engine::Component {
public:
    /// The finger: a UI object anchored at its canvas's top-left corner (its position is set).
    engine::Handle<engine::UiRect> Finger;
    /// The arrow strip: a world object with a LineRenderer; shown with the hint, hidden with it.
    engine::ObjectHandle Trail;
    /// Seconds the finger takes from the pad to the bay; it then starts again.
    float strokeTime = 1.6f;

    /// The pad and bay centres (world) the hint points at; false until both are known.
    bool endpoints(engine::Vec3& pad, engine::Vec3& bay) const;
    /// The ground route the finger follows, from the pad to the bay (two points without a HintRoute).
    const std::vector<engine::Vec3>& route() const { return route_; }
    /// Where the finger is on the ground at `fraction` (0..1) of the route's length.
    engine::Vec3 pointAlong(float fraction) const;

    void load(engine::FieldReader& f) override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void findEndpoints();
    void place();
    bool found_ = false;
    engine::Vec3 pad_{0.0f}, bay_{0.0f};
    std::vector<engine::Vec3> route_;
    float clock_ = 0.0f;
};
