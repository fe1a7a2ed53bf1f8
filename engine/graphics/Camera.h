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

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    Color background{0.55f, 0.80f, 0.95f, 1.0f};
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
