#pragma once
// A flat ribbon through a list of points, facing up, with a scrollable texture along it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vec3> points;  ///< world space when `useWorldSpace`, else the object's space
    float width = 0.3f;
    bool useWorldSpace = true;
    /// Lift above the ground so the ribbon does not fight with it.
    float lift = 0.03f;
    /// Segments drawn in `accentColor` instead of the material's colour: entry i stands for the
    /// segment from point i to point i + 1; a segment without an entry, or with 0, is plain. Only
    /// the colour changes: the texture and its run along the line stay as they are.
    std::vector<uint8_t> accentedSegments;
    Color accentColor{1.0f, 0.23f, 0.19f, 1.0f};

    Material& material() { return material_; }
    const Material& material() const { return material_; }

    /// "points": [[x,y,z]...], "width", "world": bool, "material", "accentColor".
    void load(FieldReader& f) override;

private:
    Material material_{Color(1.0f), "", Vec2(0.0f), Vec2(1.0f), 0.0f, true};
};

}  // namespace engine
