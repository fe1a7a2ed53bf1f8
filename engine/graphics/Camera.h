#pragma once
// A perspective camera. The main camera is the first active one tagged "MainCamera" (or the first
// active camera at all); screen rays and drawing both use it.
//
// A camera may be given a box of the world to keep in view (`fitMin`, `fitMax`): on a screen
// where the field of view would cut the box (a tall phone, a wide landscape window) the vertical
// field of view widens until every corner of the box is inside, so the whole yard shows on any
// screen shape; where the box fits already, `fieldOfView` is used as it is.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// How the lit scene seen through a camera is lit: one key light (the sun, or floodlights), a sky
/// and a ground ambient, and the distance haze. The defaults are a warm sun from the upper left
/// behind the camera, a cool sky and a warm ground bounce; colours are in display space, so a
/// data file's hex colours read as written.
struct Lighting {
    Vec3 towardsLight = glm::normalize(Vec3(-0.45f, 1.0f, -0.55f));
    Vec3 light{0.60f, 0.56f, 0.48f};
    Vec3 skyAmbient{0.60f, 0.64f, 0.72f};
    Vec3 groundAmbient{0.42f, 0.39f, 0.36f};
    /// World units from the camera where the haze begins and where it is full.
    float hazeStart = 45.0f, hazeEnd = 140.0f;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    Color background{0.55f, 0.80f, 0.95f, 1.0f};
    /// The light of what this camera draws (a chapter's time of day sets it).
    Lighting lighting;
    /// World box kept in view (ignored while fitMin > fitMax on any axis).
    Vec3 fitMin{1.0f}, fitMax{-1.0f};
    /// Room kept between the box and the screen's edges, as a fraction of the half-extent.
    float fitMargin = 0.03f;
    /// The widest vertical field of view the fit may use, degrees.
    static constexpr float kMaxFieldOfView = 110.0f;

    /// The main camera of the runtime's live scene, or null.
    static Camera* main(Runtime& rt);

    /// Screen size in pixels as the platform reports it.
    Vec2 screenSize() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    /// The vertical field of view in use on the current screen, degrees: `fieldOfView`, or
    /// wider where the fit box needs it.
    float effectiveFieldOfView() const;
    bool hasFitBox() const { return fitMin.x <= fitMax.x && fitMin.y <= fitMax.y && fitMin.z <= fitMax.z; }
    /// A world-space ray from the camera through a screen position (pixels, origin top-left).
    Ray screenPointToRay(Vec2 pixels) const;
    /// Where a world point appears on screen (pixels, origin top-left); z is the view depth.
    Vec3 worldToScreenPoint(const Vec3& world) const;

    /// "fieldOfView", "near", "far", "background"; "fitMin" and "fitMax": [x, y, z] world corners.
    void load(FieldReader& f) override;
};

}  // namespace engine
