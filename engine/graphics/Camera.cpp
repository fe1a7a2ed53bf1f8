#include "engine/graphics/Camera.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"

namespace engine {

Camera* Camera::main(Runtime& rt) {
    // Asked several times a frame (rays, drawing), so it looks up without building any list.
    if (Object* o = rt.findWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return rt.findComponent<Camera>();
}

Vec2 Camera::screenSize() const { return runtime().platform().screenSize(); }

Mat4 Camera::viewMatrix() const {
    // The camera looks along its own +Z with +X to the right; OpenGL's view space looks along -Z,
    // hence the flip.
    const Mat4 world = glm::translate(Mat4(1.0f), object().position()) * glm::mat4_cast(object().rotation());
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    const Vec2 s = screenSize();
    const float aspect = s.y > 0 ? s.x / s.y : 1.0f;
    return glm::perspective(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

Ray Camera::screenPointToRay(Vec2 pixels) const {
    const Vec2 s = screenSize();
    const float ndcX = 2.0f * pixels.x / s.x - 1.0f;
    const float ndcY = 1.0f - 2.0f * pixels.y / s.y;
    const Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    Vec4 nearP = inv * Vec4(ndcX, ndcY, -1.0f, 1.0f);
    Vec4 farP = inv * Vec4(ndcX, ndcY, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    Ray r;
    r.origin = object().position();
    r.direction = glm::normalize(Vec3(farP) - Vec3(nearP));
    return r;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec2 s = screenSize();
    const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
    Vec4 clip = projectionMatrix() * view;
    if (std::abs(clip.w) < 1e-6f) return Vec3(-1e6f);
    clip /= clip.w;
    return Vec3((clip.x + 1.0f) * 0.5f * s.x, (1.0f - clip.y) * 0.5f * s.y, -view.z);
}

void Camera::load(FieldReader& f) {
    f.read("fieldOfView", fieldOfView);
    f.read("near", nearPlane);
    f.read("far", farPlane);
    f.readColor("background", background);
}

}  // namespace engine
