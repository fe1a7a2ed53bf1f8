#include "game/gameplay/YardScenery.h"

#include "engine/core/StableMath.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ModelRenderer.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/gameplay/ChapterTheme.h"

namespace {

/// A well-mixed 32-bit hash of a grid cell and a salt (a multiply-xorshift chain).
uint32_t cellHash(int x, int z, uint32_t salt) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(z) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

/// 0..1 from one byte of a hash.
float unit(uint32_t h, int byte) { return float((h >> (8 * byte)) & 0xFFu) / 255.0f; }

/// Distance from a ground point to a rectangle (0 inside).
float distanceToRect(float x, float z, const engine::Vec3& min, const engine::Vec3& max) {
    const float dx = std::max({min.x - x, 0.0f, x - max.x});
    const float dz = std::max({min.z - z, 0.0f, z - max.z});
    return std::sqrt(dx * dx + dz * dz);
}

void growBounds(const engine::Object& o, bool& any, engine::Vec3& min, engine::Vec3& max) {
    if (const auto* mr = o.getComponent<engine::MeshRenderer>()) {
        engine::Vec3 lo, hi;
        engine::shapeBounds(mr->mesh, lo, hi);
        const engine::Mat4 m = o.worldMatrix();
        for (int i = 0; i < 8; ++i) {
            const engine::Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            const engine::Vec3 w(m * engine::Vec4(c, 1.0f));
            min = any ? glm::min(min, w) : w;
            max = any ? glm::max(max, w) : w;
            any = true;
        }
    }
    for (const engine::Object* child : o.children())
        if (child->activeSelf()) growBounds(*child, any, min, max);
}


}  // namespace

void YardScenery::load(engine::FieldReader& f) {
    f.read("yard", yard);
    f.read("theme", theme);
    if (f.has("near")) f.readTemplates("near", Near);
    if (f.has("far")) f.readTemplates("far", Far);
    if (f.has("lamp")) f.readTemplate("lamp", Lamp);
    f.read("margin", margin);
    f.read("nearDepth", nearDepth);
    f.read("farDepth", farDepth);
    f.read("nearSpacing", nearSpacing);
    f.read("farSpacing", farSpacing);
    f.read("lampSpacing", lampSpacing);
    // A step of 0 or less would never end a grid walk; the defaults are the sound choice.
    if (!(nearSpacing > 0.5f)) {
        f.report("nearSpacing", "must be more than 0.5 m");
        nearSpacing = 3.0f;
    }
    if (!(farSpacing > 0.5f)) {
        f.report("farSpacing", "must be more than 0.5 m");
        farSpacing = 12.0f;
    }
    if (!(lampSpacing > 0.5f)) {
        f.report("lampSpacing", "must be more than 0.5 m");
        lampSpacing = 6.5f;
    }
}

bool YardScenery::yardBounds(engine::Vec3& min, engine::Vec3& max) const {
    if (!done_) return false;
    min = min_;
    max = max_;
    return true;
}

void YardScenery::update() {
    if (done_) return;
    const engine::Object* y = runtime().find(yard);
    if (!y) return;
    bool any = false;
    engine::Vec3 lo(0.0f), hi(0.0f);
    growBounds(*y, any, lo, hi);
    if (!any) return;
    done_ = true;
    // An object drawn far off under the yard would spread the land over kilometres: a yard wider
    // than any level's is reported and gets no land (the level itself still plays).
    if (hi.x - lo.x > kMaxYardSide || hi.z - lo.z > kMaxYardSide) {
        runtime().log().error("YardScenery: the yard '" + yard + "' spans " + std::to_string(long(hi.x - lo.x)) + " x " +
                              std::to_string(long(hi.z - lo.z)) + " m, more than " + std::to_string(long(kMaxYardSide)) +
                              " m a side; no land is laid around it");
        min_ = engine::Vec3(lo.x, 0.0f, lo.z);
        max_ = engine::Vec3(hi.x, 1.0f, hi.z);
        return;
    }
    min_ = engine::Vec3(lo.x, 0.0f, lo.z);
    max_ = engine::Vec3(hi.x, 1.0f, hi.z);
    if (engine::Camera* cam = engine::Camera::main(runtime())) {
        cam->fitMin = min_;
        cam->fitMax = max_;
    }
    // The props stay objects of their own, not merged into one model: every prop of a kind draws
    // from one GPU copy of its model, where a merged land would hold a copy of each placed
    // triangle, and a prop that throws no shadow is left out of the frame while it is off screen.
    const engine::Object* t = runtime().find(theme);
    layOut(min_, max_, t ? t->getComponent<ChapterTheme>() : nullptr);
}

void YardScenery::layOutAgain(const ChapterTheme* look) {
    if (!done_) return;
    for (engine::Object* child : object().children()) runtime().destroy(child);
    placed_ = 0;
    layOut(min_, max_, look);
}

void YardScenery::place(const engine::TemplateRef& t, const engine::Vec3& at, float yaw, const ChapterTheme* look) {
    engine::Object* o = runtime().instantiate(t, at, engine::stable::angleAxis(yaw, engine::Vec3(0, 1, 0)), &object());
    ++placed_;
    if (!o || !look || look->propColors.empty()) return;
    if (auto* mr = o->getComponent<engine::ModelRenderer>())
        for (const auto& [name, colour] : look->propColors)
            if (engine::Material* m = mr->materialNamed(name)) m->color = engine::Color(colour.r, colour.g, colour.b, m->color.a);
}

void YardScenery::layOut(const engine::Vec3& min, const engine::Vec3& max, const ChapterTheme* look) {
    const bool ownNear = !look || look->Near.empty(), ownFar = !look || look->Far.empty();
    scatter(min, max, nearSpacing, margin, nearDepth, ownNear ? Near : look->Near, 1u, look);
    scatter(min, max, farSpacing, nearDepth + 0.5f * farSpacing, farDepth, ownFar ? Far : look->Far, 2u, look);
    if (!Lamp || (look && !look->lamps)) return;
    // Floodlights just outside the long sides, evenly spread and turned to face the yard.
    const float length = max.z - min.z;
    const int count = std::max(1, int(std::floor(length / lampSpacing)));
    for (int i = 0; i < count; ++i) {
        const float z = min.z + length * (float(i) + 0.5f) / float(count);
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? min.x - margin : max.x + margin;
            const float yaw = side == 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
            if (placed_ >= kMaxPieces) return;
            place(Lamp, engine::Vec3(x, 0.0f, z), yaw, look);
        }
    }
}

void YardScenery::scatter(const engine::Vec3& min, const engine::Vec3& max, float spacing, float inner, float outer,
                          const std::vector<engine::TemplateRef>& pool, unsigned salt, const ChapterTheme* look) {
    if (pool.empty() || outer <= inner) return;
    const float open = 1.0f - (look ? look->density : 0.7f);
    // Ground behind the camera is never on screen; the grid stops there.
    bool culled = false;
    engine::Vec3 eye(0.0f), ahead(0.0f, 0.0f, 1.0f);
    if (const engine::Camera* cam = engine::Camera::main(runtime())) {
        const engine::Vec3 f = cam->object().forward();
        if (std::abs(f.x) + std::abs(f.z) > 1e-3f) {
            eye = cam->object().position();
            ahead = glm::normalize(engine::Vec3(f.x, 0.0f, f.z));
            culled = true;
        }
    }
    const int x0 = int(std::floor((min.x - outer) / spacing)), x1 = int(std::ceil((max.x + outer) / spacing));
    const int z0 = int(std::floor((min.z - outer) / spacing)), z1 = int(std::ceil((max.z + outer) / spacing));
    // Only the band around the yard is walked: a cell wholly inside the yard is nearer than
    // `inner` whatever its jitter, so each row skips from its first such cell past its last.
    const int inX0 = int(std::ceil(min.x / spacing)), inX1 = int(std::floor(max.x / spacing)) - 1;
    const int inZ0 = int(std::ceil(min.z / spacing)), inZ1 = int(std::floor(max.z / spacing)) - 1;
    for (int gz = z0; gz <= z1; ++gz)
        for (int gx = x0; gx <= x1; ++gx) {
            if (inner > 0.0f && gz >= inZ0 && gz <= inZ1 && gx >= inX0 && gx < inX1) gx = inX1;
            if (placed_ >= kMaxPieces) return;
            const uint32_t h = cellHash(gx, gz, salt);
            if (unit(h, 3) < open) continue;  // some cells stay open, so the land does not read as a grid
            const float x = (float(gx) + 0.15f + 0.7f * unit(h, 0)) * spacing;
            const float z = (float(gz) + 0.15f + 0.7f * unit(h, 1)) * spacing;
            const float d = distanceToRect(x, z, min, max);
            if (d < inner || d > outer) continue;
            if (culled && glm::dot(engine::Vec3(x, 0.0f, z) - eye, ahead) < -spacing) continue;
            const engine::TemplateRef& t = pool[(h >> 4) % pool.size()];
            const float yaw = unit(h, 2) * glm::two_pi<float>();
            place(t, engine::Vec3(x, 0.0f, z), yaw, look);
        }
}
