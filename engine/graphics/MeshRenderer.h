#pragma once
// Draws one of the built-in shapes with a material at its object's transform.
#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

namespace engine {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Cone };

/// Local bounds of a built-in shape (the meshes' sizes): a plane is 10 across, the rest 1 (2 tall
/// for a capsule or cylinder).
void shapeBounds(MeshShape shape, Vec3& min, Vec3& max);

class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::Box;
    bool castShadows = true;

    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setMaterial(const Material& m) {
        ScreenChanges::note();
        material_ = m;
    }

    /// "mesh": "box" | "sphere" | "capsule" | "cylinder" | "plane" | "cone"; "material": see
    /// materialFromJson; "shadows": bool.
    void load(FieldReader& f) override;

private:
    Material material_;
};

}  // namespace engine
