/*
 * Walks the live objects from the roots down, files what they draw under opaque meshes,
 * transparent meshes, lines or bursts, and grows world bounds around the meshes on the way.
 * `gather` drives it: clear, visit, then sort the two mesh lists by depth. The view-projection
 * pointer is held only while the walk runs; without one, nothing is culled.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/assets/ModelRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/render/MeshBuilder.h"

namespace engine {

void DrawList::clear() {
    opaque.clear();
    transparent.clear();
    lines.clear();
    bursts.clear();
    // The bounds vectors keep their old values, so they mean something only while these flags are
    // set.
    hasCasters = hasScene = false;
}

void DrawList::gather(Runtime& rt, const Mat4& view, const Mat4* viewProjection) {
    clear();
    culled = 0;
    viewProjection_ = viewProjection;
    for (const Object* root : rt.roots())
        if (root->activeInHierarchy() && !root->destroyRequested()) visit(*root, view);
    sort();
    viewProjection_ = nullptr;
}

bool DrawList::outsideView(const Mat4& model, Vec3 lo, Vec3 hi) const {
    if (!viewProjection_) return false;
    const Mat4 toClip = *viewProjection_ * model;
    // Outside when every corner lies beyond the same one of the six clip planes.
    unsigned all = 0x3F;
    for (int i = 0; i < 8 && all; ++i) {
        const Vec4 c = toClip * Vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
        const unsigned out = (c.x < -c.w ? 1u : 0u) | (c.x > c.w ? 2u : 0u) | (c.y < -c.w ? 4u : 0u) |
                             (c.y > c.w ? 8u : 0u) | (c.z < -c.w ? 16u : 0u) | (c.z > c.w ? 32u : 0u);
        // Corners with codes 2 and 10 leave 2, so the box is wholly past the right plane; codes 1
        // and 2 leave 0, which ends the loop early and keeps the box.
        all &= out;
    }
    return all != 0;
}

void DrawList::visit(const Object& o, const Mat4& view) {
    bool haveMatrix = false;
    Mat4 model(1.0f);
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
            // The world matrix is fetched at most once per object, and not at all for one with
            // only lines or bursts.
            if (!haveMatrix) {
                model = o.worldMatrix();
                haveMatrix = true;
            }
            const Vec3 centre = Vec3(model[3]);
            // The camera looks down its negative z axis, so the sign is flipped to make depth grow
            // with distance. It is measured to the object's origin, not its nearest point.
            const float depth = -(view * Vec4(centre, 1.0f)).z;
            const Material& m = mr->material();
            // A plane is ground: it takes shadows but throws none worth a shadow-map slot.
            const bool casts = mr->castShadows && mr->mesh != MeshShape::Plane && m.color.a >= 1.0f;
            // The two lists' sizes together number the draws across both: after one opaque and two
            // transparent meshes the next gets 3.
            MeshDraw d{mr->mesh, model, &m, depth, casts, unsigned(opaque.size() + transparent.size()),
                       kRoundDetailCount - 1};
            (m.color.a < 1.0f ? transparent : opaque).push_back(d);
            // Built-in shapes are not tested against the view, so their bounds count even when off
            // screen.
            Vec3 lo, hi;
            shapeBounds(mr->mesh, lo, hi);
            addBounds(model, lo, hi, casts);
        } else if (auto* mdl = dynamic_cast<const ModelRenderer*>(c.get())) {
            if (!haveMatrix) {
                model = o.worldMatrix();
                haveMatrix = true;
            }
            addModel(*mdl, model, view);
        } else if (auto* lr = dynamic_cast<const LineRenderer*>(c.get())) {
            if (lr->points.size() >= 2) lines.push_back(lr);
        } else if (auto* pb = dynamic_cast<const ParticleBurst*>(c.get())) {
            if (!pb->particles().empty()) bursts.push_back(pb);
        }
    }
    // `activeSelf` is enough here, since the walk reaches a child only through active parents.
    for (const Object* child : o.children())
        if (child->activeSelf() && !child->destroyRequested()) visit(*child, view);
}

void DrawList::addModel(const ModelRenderer& mr, const Mat4& objectMatrix, const Mat4& view) {
    const Model* m = mr.model();
    if (!m) return;
    const std::vector<Mat4>& pose = mr.pose();
    const int tiles = mr.tileCount(objectMatrix);
    for (int tile = 0; tile < tiles; ++tile) {
        const Mat4 pieceMatrix = mr.tileLength > 0.0f ? objectMatrix * mr.tileMatrix(objectMatrix, tile) : objectMatrix;
        // Stops at the shorter of the two, so parts without a pose matrix are not drawn.
        for (size_t i = 0; i < m->parts.size() && i < pose.size(); ++i) {
            if (m->parts[i].primitives.empty()) continue;
            const Mat4 partMatrix = pieceMatrix * pose[i];
            const float depth = -(view * Vec4(Vec3(partMatrix[3]), 1.0f)).z;
            for (int p : m->parts[i].primitives) {
                const ModelPrimitive& prim = m->primitives[size_t(p)];
                const Material& mat = mr.materials()[size_t(prim.material)];
                const bool casts = mr.castShadows && mat.color.a >= 1.0f;
                // Skipped before `addBounds`, so the scene bounds leave culled primitives out. The
                // count is per primitive and tile: three primitives outside on each of two tiles
                // add 6.
                if (!casts && outsideView(partMatrix, prim.boundsMin, prim.boundsMax)) {
                    ++culled;
                    continue;
                }
                MeshDraw d{MeshShape::Box, partMatrix, &mat, depth, casts, unsigned(opaque.size() + transparent.size()), 0, &prim, m};
                (mat.color.a < 1.0f ? transparent : opaque).push_back(d);
                addBounds(partMatrix, prim.boundsMin, prim.boundsMax, casts);
            }
        }
    }
}

// All eight corners are transformed because a rotation can make any of them the outermost.
void DrawList::addBounds(const Mat4& model, Vec3 lo, Vec3 hi, bool caster) {
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const Vec3 w = Vec3(model * Vec4(corner, 1.0f));
        // The first corner seeds both ends; growing from zero would pull the world's origin into
        // the box.
        if (!hasScene) {
            sceneMin = sceneMax = w;
            hasScene = true;
        }
        sceneMin = glm::min(sceneMin, w);
        sceneMax = glm::max(sceneMax, w);
        if (caster) {
            if (!hasCasters) {
                castersMin = castersMax = w;
                hasCasters = true;
            }
            castersMin = glm::min(castersMin, w);
            castersMax = glm::max(castersMax, w);
        }
    }
}

void DrawList::sort() {
    // std::sort with the walk order as tie-break: as steady as a stable sort, without its buffer.
    std::sort(opaque.begin(), opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.viewDepth != b.viewDepth ? a.viewDepth < b.viewDepth : a.order < b.order;
    });
    // Farthest first, so nearer surfaces blend over those behind. Depths 5, 2, 5 with orders 0, 1,
    // 2 come out as orders 0, 2, 1.
    std::sort(transparent.begin(), transparent.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.viewDepth != b.viewDepth ? a.viewDepth > b.viewDepth : a.order < b.order;
    });
}

}  // namespace engine
