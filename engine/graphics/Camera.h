#pragma once
// A perspective camera. The main camera is the first active one tagged "MainCamera" (or the first
// active camera at all); screen rays and drawing both use it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    Color background{0.55f, 0.80f, 0.95f, 1.0f};

    /// The main camera of the runtime's live scene, or null.
    static Camera* main(Runtime& rt);

    /// Screen size in pixels as the platform reports it.
    Vec2 screenSize() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    /// A world-space ray from the camera through a screen position (pixels, origin top-left).
    Ray screenPointToRay(Vec2 pixels) const;
    /// Where a world point appears on screen (pixels, origin top-left); z is the view depth.
    Vec3 worldToScreenPoint(const Vec3& world) const;

    void load(FieldReader& f) override;
};

}  // namespace engine
