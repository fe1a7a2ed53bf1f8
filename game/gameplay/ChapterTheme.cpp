/*
 * Reads a chapter's colours, light and props, then paints the sky, light and land onto the scene
 * at start. load sets a flag for each part it could read, and applyToScene writes only flagged
 * parts, so the scene's own values survive where the data is silent. The props fields are only
 * stored here.
 */
#include "game/gameplay/ChapterTheme.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/MeshRenderer.h"

void ChapterTheme::load(engine::FieldReader& f) {
    f.reportUnknown({"sky", "sun", "sunDirection", "skyLight", "groundLight", "haze", "land", "near", "far", "density",
                     "lamps", "propColors"});
    hasSky = f.readColor("sky", sky);
    hasLand = f.readColor("land", land);
    engine::Color c;
    // The comma puts both assignments under the if, so the flag is raised only when a colour was
    // read.
    if (f.readColor("sun", c)) lighting.light = engine::Vec3(c), hasLighting = true;
    if (f.readColor("skyLight", c)) lighting.skyAmbient = engine::Vec3(c), hasLighting = true;
    if (f.readColor("groundLight", c)) lighting.groundAmbient = engine::Vec3(c), hasLighting = true;
    engine::Vec3 towards(0.0f);
    // The height must exceed a twentieth of the vector's length: [1, 0.04, 0] is refused, [0, 1,
    // 0] passes. A zero vector fails as well (0 > 0), which keeps it away from normalize.
    if (f.read("sunDirection", towards)) {
        // The light must come from above the ground to light it at all.
        if (towards.y > 0.05f * glm::length(towards)) {
            lighting.towardsLight = glm::normalize(towards);
            hasLighting = true;
        } else {
            f.report("sunDirection", "must point up, towards a light above the ground");
        }
    }
    engine::Vec2 haze(0.0f);
    if (f.read("haze", haze)) {
        // Both distances are taken or neither, so [20, 20] leaves the two defaults in place.
        if (haze.x >= 0.0f && haze.y > haze.x) {
            lighting.hazeStart = haze.x;
            lighting.hazeEnd = haze.y;
            hasLighting = true;
        } else {
            f.report("haze", "must be [start, end] metres with 0 <= start < end");
        }
    }
    if (f.has("near")) f.readTemplates("near", Near);
    if (f.has("far")) f.readTemplates("far", Far);
    f.readIn("density", density, 0.0f, 1.0f, "a share from 0 to 1");
    f.read("lamps", lamps);
    if (f.has("propColors")) {
        const engine::Json& map = f.raw("propColors");
        if (!map.is_object()) {
            f.report("propColors", "must be an object of material name to colour");
        } else {
            for (auto it = map.begin(); it != map.end(); ++it) {
                engine::Color colour;
                // Each entry stands alone: a bad colour is reported and the others are still
                // added.
                if (it->is_string() && engine::parseHexColor(it->get<std::string>(), colour))
                    propColors.emplace_back(it.key(), colour);
                else
                    f.report("propColors", "'" + it.key() + "' is not a colour \"#rrggbb\"");
            }
        }
    }
}

void ChapterTheme::start() { applyToScene(); }

void ChapterTheme::applyToScene() const {
    if (engine::Camera* camera = engine::Camera::main(runtime())) {
        if (hasSky) camera->background = engine::Color(sky.r, sky.g, sky.b, 1.0f);
        // The light is replaced as a whole. A theme giving only "sun" also puts default ambient
        // and haze on the camera.
        if (hasLighting) camera->lighting = lighting;
    }
    // Tested apart from the camera, so the land is coloured even in a scene without one.
    if (!hasLand) return;
    if (engine::Object* o = runtime().find(kLandObject))
        if (auto* mr = o->getComponent<engine::MeshRenderer>()) mr->material().color = engine::Color(land.r, land.g, land.b, 1.0f);
}
