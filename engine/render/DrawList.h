#pragma once
// What the 3D passes draw this frame, gathered from the live scene and put in drawing order.
// Pointers into components are good for the frame they were gathered in only (destroys are
// carried out after drawing).
#include <vector>

#include "engine/core/Math.h"
#include "engine/assets/Model.h"
#include "engine/graphics/MeshRenderer.h"

namespace engine {

class Runtime;
class Object;
class LineRenderer;
class ParticleBurst;
class ModelRenderer;

struct MeshDraw {
    MeshShape shape;
    Mat4 model;
    const Material* material;
    float viewDepth;  ///< distance along the camera's view axis, for sorting
    bool castShadows;
    unsigned order;   ///< place in the scene walk; breaks ties so that frames do not flicker
    /// Which of a round shape's meshes is drawn (an index into kRoundDetails): the full detail
    /// when gathered; the renderer lowers it for what is small on screen.
    int detail;
    /// A model's triangles drawn instead of the built-in shape, or null.
    const ModelPrimitive* primitive = nullptr;
    /// The model that `primitive` is one of.
    const Model* owner = nullptr;
};

class DrawList {
public:
    /// Opaque meshes, nearest first (so that hidden surfaces cost the least).
    std::vector<MeshDraw> opaque;
    /// Meshes with colour alpha below 1, farthest first, drawn after everything opaque.
    std::vector<MeshDraw> transparent;
    std::vector<const LineRenderer*> lines;
    std::vector<const ParticleBurst*> bursts;
    /// World bounds of what casts shadows, and of everything drawn (empty when min > max).
    Vec3 castersMin{0.0f}, castersMax{0.0f};
    Vec3 sceneMin{0.0f}, sceneMax{0.0f};
    bool hasCasters = false, hasScene = false;

    /// Gathers enabled renderers of active objects; `view` places them along the camera's axis.
    /// With `viewProjection`, model parts that throw no shadow and lie wholly outside the view
    /// are left out (what casts a shadow may throw it into view from outside, so it stays).
    /// Keeps the lists' storage, so a steady scene gathers without allocating.
    void gather(Runtime& rt, const Mat4& view, const Mat4* viewProjection = nullptr);
    /// Model parts left out by the last gather as outside the view.
    int culled = 0;
    /// Sorts both mesh lists into drawing order (done by gather; public for tests).
    void sort();
    void clear();

private:
    void visit(const Object& o, const Mat4& view);
    bool outsideView(const Mat4& model, Vec3 localMin, Vec3 localMax) const;
    const Mat4* viewProjection_ = nullptr;
    void addModel(const ModelRenderer& mr, const Mat4& model, const Mat4& view);
    void addBounds(const Mat4& model, Vec3 localMin, Vec3 localMax, bool caster);
};

}  // namespace engine
