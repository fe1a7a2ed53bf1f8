#pragma once
// A chapter's look that the level data cannot paint on its own objects: the sky behind the yard
// (and the haze far off, which the renderer mixes from it), the light (sun or floodlights, the
// sky and ground ambient, how near the haze begins), the colour of the land around the yard, and
// which props the land gets, how densely, in what colours, and whether floodlights stand along
// the sides. The level carries one; it sets the scene's main camera and land when the level
// starts, and the scenery reads the props part when it lays the land out. Everything else of a
// theme (the yard's floor, road, fence and painted rounds) is plain data in the level's objects.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/graphics/Camera.h"

class ChapterTheme : public engine::Component {
public:
    /// The object of the scene whose plane is the land around the yard.
    static constexpr const char* kLandObject = "Land";

    /// The camera's background; the scene's own stays when the field is absent.
    engine::Color sky{0.0f};
    bool hasSky = false;
    /// The light the scene is drawn in; `hasLighting` once any of its fields is given (the others
    /// keep the renderer's defaults).
    engine::Lighting lighting;
    bool hasLighting = false;
    /// The land's colour.
    engine::Color land{0.0f};
    bool hasLand = false;
    /// Props near the fence and groves farther off; empty keeps the scenery's own.
    std::vector<engine::TemplateRef> Near, Far;
    /// Share of the land's grid cells that get a prop, 0..1.
    float density = 0.7f;
    /// Whether floodlights stand along the yard's sides.
    bool lamps = true;
    /// Colours given to the props' model materials by name ("Leaves", "Trunk", "Rock", ...).
    std::vector<std::pair<std::string, engine::Color>> propColors;

    /// "sky", "sun", "skyLight", "groundLight", "land": colours; "sunDirection": [x, y, z] towards
    /// the light; "haze": [start, end] metres; "near", "far": template lists; "density": 0..1;
    /// "lamps": bool; "propColors": {"Material": colour}. Any other field is reported.
    void load(engine::FieldReader& f) override;
    void start() override;
    /// Sets the camera's background and light, and the land's colour, from this theme.
    void applyToScene() const;
};
