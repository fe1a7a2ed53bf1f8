#include "game/gameplay/ChapterTheme.h"

#include "engine/core/FieldReader.h"
#include "engine/graphics/Camera.h"

void ChapterTheme::load(engine::FieldReader& f) { hasSky = f.readColor("sky", sky); }

void ChapterTheme::start() {
    if (!hasSky) return;
    if (engine::Camera* camera = engine::Camera::main(runtime())) camera->background = engine::Color(sky.r, sky.g, sky.b, 1.0f);
}
