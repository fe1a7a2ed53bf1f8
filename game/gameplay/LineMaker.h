#pragma once
// Scrolls and tiles the texture of its object's line so that the line seems to flow.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class LineRenderer;
}

class LineMaker : public engine::Component {
public:
    /// Only its length counts: the number of texture repeats along the line.
    engine::Vec2 newPosition{0.0f};

    void load(engine::FieldReader& fields) override;
    /// Takes the line renderer of the same object.
    void awake() override;
    /// Offset 4 texture widths per second since the scene loaded; scale (|newPosition|, 1).
    void update() override;

private:
    engine::Handle<engine::LineRenderer> lineRenderer_;
};
