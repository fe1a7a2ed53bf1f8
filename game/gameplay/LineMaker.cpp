/*
 * Makes a line's texture flow by rewriting its material's offset and scale on each update. The
 * offset is computed from scene time rather than accumulated, so its speed does not depend on the
 * frame rate.
 */
#include "game/gameplay/LineMaker.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/LineRenderer.h"

namespace {

/// Texture widths the line scrolls per second.
constexpr float kFlowRate = 4.0f;

}  // namespace

void LineMaker::load(engine::FieldReader& f) { f.read("newPosition", newPosition); }

void LineMaker::awake() {
    lineRenderer_ = object().getComponent<engine::LineRenderer>();
    if (!lineRenderer_) runtime().log().error("LineMaker: object '" + object().name() + "' has no LineRenderer");
}

void LineMaker::update() {
    engine::LineRenderer* line = lineRenderer_.get();
    if (!line) return;
    engine::Material& m = line->material();
    m.setTextureOffset("_MainTex", engine::Vec2(kFlowRate * runtime().time().timeSinceSceneLoad(), 0.0f));
    // A newPosition of (3, 4) has length 5 and so gives five repeats.
    m.setTextureScale("_MainTex", engine::Vec2(glm::length(newPosition), 1.0f));
}
