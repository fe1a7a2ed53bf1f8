/*
 * Turns a camera's transform and lens settings into view and projection matrices, and converts
 * between screen pixels and world space with them. Drawing size comes from the platform on each
 * call, so nothing here is cached and a resized screen takes effect at once. Projection goes
 * through effectiveFieldOfView, so rays and projected points follow the widened view as well.
 */
#include "engine/graphics/Camera.h"

#include "engine/core/StableMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"

namespace engine {

Camera* Camera::main(Runtime& rt) {
    // Asked several times a frame (rays, drawing), so it looks up without building any list.
    if (Object* o = rt.findWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    // Reached when no object has the tag, or when the one found has no active camera.
    return rt.findComponent<Camera>();
}

Vec2 Camera::screenSize() const { return runtime().platform().screenSize(); }

Mat4 Camera::viewMatrix() const {
    // The camera looks along its own +Z with +X to the right; OpenGL's view space looks along -Z,
    // hence the flip.
    const Mat4 world = glm::translate(Mat4(1.0f), object().position()) * glm::mat4_cast(object().rotation());
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

float Camera::effectiveFieldOfView() const {
    if (!hasFitBox()) return fieldOfView;
    const Vec2 s = screenSize();
    const float aspect = s.y > 0 ? s.x / s.y : 1.0f;
    // A corner at view depth z and offsets (x, y) is inside when tan(fov / 2) >= |y| / z and
    // tan(fov / 2) * aspect >= |x| / z.
    const Mat4 view = viewMatrix();
    // Starts from the camera's own angle, so the box can widen the view but not narrow it. With 60
    // degrees this is 0.577; a corner 6 up at depth 10 with margin 0.03 needs 0.618, which gives
    // about 63.4 degrees.
    float needed = stable::tan(glm::radians(fieldOfView) * 0.5f);
    const float grow = 1.0f + std::max(0.0f, fitMargin);
    for (int i = 0; i < 8; ++i) {
        const Vec3 c((i & 1) ? fitMax.x : fitMin.x, (i & 2) ? fitMax.y : fitMin.y, (i & 4) ? fitMax.z : fitMin.z);
        const Vec3 v = Vec3(view * Vec4(c, 1.0f));
        const float depth = -v.z;
        if (depth <= nearPlane) continue;  // behind the camera: no field of view can take it in
        needed = std::max(needed, grow * std::abs(v.y) / depth);
        needed = std::max(needed, grow * std::abs(v.x) / (depth * aspect));
    }
    return std::min(kMaxFieldOfView, glm::degrees(2.0f * stable::atan(needed)));
}

Mat4 Camera::projectionMatrix() const {
    const Vec2 s = screenSize();
    const float aspect = s.y > 0 ? s.x / s.y : 1.0f;
    return stable::perspective(glm::radians(effectiveFieldOfView()), aspect, nearPlane, farPlane);
}

Ray Camera::screenPointToRay(Vec2 pixels) const {
    const Vec2 s = screenSize();
    const float ndcX = 2.0f * pixels.x / s.x - 1.0f;
    // Pixel y grows downwards and clip-space y upwards, hence the reversed sign: y = 0 gives 1 and
    // y = s.y gives -1.
    const float ndcY = 1.0f - 2.0f * pixels.y / s.y;
    const Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    Vec4 nearP = inv * Vec4(ndcX, ndcY, -1.0f, 1.0f);
    Vec4 farP = inv * Vec4(ndcX, ndcY, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    Ray r;
    // The ray starts at the camera itself, not on the near plane; the two unprojected points
    // supply only its direction.
    r.origin = object().position();
    r.direction = glm::normalize(Vec3(farP) - Vec3(nearP));
    return r;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec2 s = screenSize();
    const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
    Vec4 clip = projectionMatrix() * view;
    // A point in the plane through the camera has w near 0 and no screen position, so it is placed
    // far off screen instead of being divided.
    if (std::abs(clip.w) < 1e-6f) return Vec3(-1e6f);
    clip /= clip.w;
    return Vec3((clip.x + 1.0f) * 0.5f * s.x, (1.0f - clip.y) * 0.5f * s.y, -view.z);
}

void Camera::load(FieldReader& f) {
    f.readIn("fieldOfView", fieldOfView, 1.0f, 179.0f, "degrees from 1 to 179");
    f.readIn("near", nearPlane, 0.001f, 1000.0f, "metres from 0.001 to 1000");
    f.readIn("far", farPlane, 0.01f, 100000.0f, "metres from 0.01 to 100000");
    // Each range check passes on its own for near 10 and far 5, so the pair is compared here and
    // both are reset together.
    if (!(farPlane > nearPlane)) {
        f.report("far", "must be farther than 'near'");
        nearPlane = 0.1f;
        farPlane = 500.0f;
    }
    f.readColor("background", background);
    const bool hasMin = f.read("fitMin", fitMin), hasMax = f.read("fitMax", fitMax);
    const bool flat = hasMin && hasMax && (!(fitMin.x < fitMax.x) || !(fitMin.z < fitMax.z));
    if (hasMin != hasMax || (hasMin && (!hasFitBox() || flat))) {
        f.report(hasMin ? "fitMax" : "fitMin", "needs both fitMin and fitMax, with fitMin below fitMax on x and z and not above it on y; no fit");
        // An inverted box makes hasFitBox false, which turns the fit off.
        fitMin = Vec3(1.0f);
        fitMax = Vec3(-1.0f);
    }
}

}  // namespace engine
