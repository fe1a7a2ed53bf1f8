#pragma once
// A chapter's look that the level data cannot paint on its own objects: the sky behind the yard
// (and the haze far off, which the renderer mixes from it). The level carries one, and it sets
// the scene's main camera when the level starts. Everything else of a theme (the yard's floor,
// road and painted rounds) is plain colour in the level's own objects.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ChapterTheme : public engine::Component {
public:
    /// The camera's background; the scene's own stays when the field is absent.
    engine::Color sky{0.0f};
    bool hasSky = false;

    void load(engine::FieldReader& f) override;
    void start() override;
};
