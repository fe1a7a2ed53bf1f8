/*
 * Gives an object a model to draw: loading picks the model, materials and clip, the start step
 * lays tiled pieces into one shared run, and each update advances the clip and recomputes the
 * pose. The materials match the model's by index, and the clip points into the model, so whatever
 * replaces the model has to deal with both. Merging is separate: it gathers the renderers below a
 * root, destroys the root's children and puts baked models in their place.
 */
#include "engine/assets/ModelRenderer.h"

#include <filesystem>

#include "engine/core/DataFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/assets/ModelBaking.h"
#include "engine/assets/ModelLibrary.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/motion/WaypointPath.h"

namespace engine {

namespace {

Material materialOf(const ModelMaterial& m) {
    Material out;
    out.color = m.color;
    out.emission = m.emission;
    return out;
}

}  // namespace

void ModelRenderer::load(FieldReader& f) {
    std::string file, clipName;
    f.read("shadows", castShadows);
    f.read("speed", speed);
    f.read("clip", clipName);
    // Written as a negated comparison so that NaN is refused along with negative lengths.
    if (f.read("tile", tileLength) && !(tileLength >= 0.0f)) {
        f.report("tile", "must be 0 (no tiling) or a piece's length in metres");
        tileLength = 0.0f;
    }
    if (!f.require("model") || !f.read("model", file)) return;
    std::string error;
    std::filesystem::path resolved;
    if (!confinedPath(runtime().assetsDir(), file, resolved, error)) {
        f.report("model", error);
        return;
    }
    model_ = runtime().service<ModelLibrary>().get(runtime().assetsDir() + "/" + file, error);
    if (!model_) {
        f.report("model", "cannot load '" + file + "': " + error);
        return;
    }
    // Filled before the overrides are read, since materialNamed finds a name in the model and
    // returns the entry at the same index here.
    materials_.clear();
    for (const ModelMaterial& m : model_->materials) materials_.push_back(materialOf(m));
    if (!clipName.empty()) {
        clip_ = model_->clip(clipName);
        if (!clip_) f.report("clip", "'" + file + "' has no animation '" + clipName + "'");
    }
    if (f.has("materials")) {
        const Json* overrides = &f.raw("materials");
        if (!overrides->is_object()) {
            f.report("materials", "must map material names to materials");
        } else {
            for (auto it = overrides->begin(); it != overrides->end(); ++it) {
                Material* target = materialNamed(it.key());
                std::string err;
                if (!target) f.report("materials", "'" + file + "' has no material '" + it.key() + "'");
                else if (!materialFromJson(it.value(), *target, err)) f.report("materials", it.key() + ": " + err);
            }
        }
    }
    poseAt(0.0f);
}

Material* ModelRenderer::materialNamed(const std::string& name) {
    if (!model_) return nullptr;
    for (size_t i = 0; i < model_->materials.size(); ++i)
        if (model_->materials[i].name == name) return &materials_[i];
    return nullptr;
}

namespace {

// Columns 0 and 2 are the object's scaled x and z axes; when they are equally long the run goes
// along x.
bool tilesAlongZ(const Mat4& world) { return glm::length(Vec3(world[2])) > glm::length(Vec3(world[0])); }

}  // namespace

int ModelRenderer::tileCount(const Mat4& world) const {
    if (tileLength <= 0.0f || laid_) return 1;
    const float length = std::max(glm::length(Vec3(world[0])), glm::length(Vec3(world[2])));
    // A 10 metre wall with 3 metre pieces gives 3.33, so 3 pieces of about 3.33 metres each. The
    // limits are applied while the number is still a float, so a huge quotient is never cast to
    // int.
    const float pieces = std::round(length / tileLength);
    return pieces < 1.0f ? 1 : pieces > float(kMaxTiles) ? kMaxTiles : int(pieces);
}

Mat4 ModelRenderer::tileMatrix(int count, bool alongZ, int index) {
    // The centre of the piece's slot: with a count of 4 the centres are -0.375, -0.125, 0.125 and
    // 0.375.
    const float at = -0.5f + (float(index) + 0.5f) / float(count);
    Mat4 m(1.0f);
    if (alongZ) {
        // The piece runs along its x: turned a quarter about y, its length lies along z.
        m = glm::translate(m, Vec3(0.0f, 0.0f, at));
        // The last call acts on the vertices first: the piece is turned, then squeezed along z,
        // then moved. Squeezing before the turn would shrink its width instead of its length.
        m = glm::scale(m, Vec3(1.0f, 1.0f, 1.0f / float(count)));
        m = glm::rotate(m, glm::half_pi<float>(), Vec3(0.0f, 1.0f, 0.0f));
    } else {
        m = glm::translate(m, Vec3(at, 0.0f, 0.0f));
        m = glm::scale(m, Vec3(1.0f / float(count), 1.0f, 1.0f));
    }
    return m;
}

Mat4 ModelRenderer::tileMatrix(const Mat4& world, int index) const {
    if (tileLength <= 0.0f || laid_) return Mat4(1.0f);
    return tileMatrix(tileCount(world), tilesAlongZ(world), index);
}

void ModelRenderer::setModel(ModelRef model) {
    model_ = std::move(model);
    // The old clip belongs to the model just let go, so it must not be used again.
    clip_ = nullptr;
    materials_.clear();
    if (model_)
        for (const ModelMaterial& m : model_->materials) materials_.push_back(materialOf(m));
    // poseAt returns early without a model, so the old matrices are cleared here or they would
    // outlast it.
    pose_.clear();
    poseAt(0.0f);
}

void ModelRenderer::setTiledModel(ModelRef run) {
    model_ = std::move(run);
    // A baked run has no clips, and the old pointer leads into the single piece.
    clip_ = nullptr;
    poseAt(0.0f);
}

int ModelRenderer::mergeUnder(Object& root, float cell) {
    std::vector<ModelRenderer*> renderers;
    // The search begins at the children, so a renderer on the root itself is neither merged nor
    // destroyed.
    for (Object* child : root.children()) child->getComponentsInChildren(renderers);
    // Pieces grouped by the square of the ground they stand on (one group without a cell size).
    std::map<std::pair<int, int>, std::vector<PlacedModel>> groups;
    bool shadows = false;
    // Placements are taken relative to the root, because the merged parts become its children.
    const Mat4 toRoot = glm::inverse(root.worldMatrix());
    int merged = 0;
    for (ModelRenderer* r : renderers) {
        if (!r->model()) continue;
        const Mat4 world = r->object().worldMatrix();
        std::pair<int, int> key{0, 0};
        // floor keeps squares equal on both sides of zero: with 10 metre cells, x = 3 falls in
        // square 0 and x = -3 in square -1, where truncation would put both in 0.
        if (cell > 0.0f) key = {int(std::floor(world[3].x / cell)), int(std::floor(world[3].z / cell))};
        groups[key].push_back({r->modelRef(), toRoot * world});
        shadows |= r->castShadows;
        ++merged;
    }
    if (merged == 0) return 0;
    // The merged models hold their own copy of every triangle: the objects that drew them go.
    const std::vector<Object*> drawnBefore(root.children().begin(), root.children().end());
    // The groups hold shared references to the models, so these outlive the renderers destroyed
    // here and can still be baked below.
    for (Object* child : drawnBefore) root.runtime().destroy(child);
    for (const auto& [key, pieces] : groups) {
        Object* part = root.runtime().createObject(
            root.name() + " " + std::to_string(key.first) + "," + std::to_string(key.second), &root);
        ModelRenderer* whole = part->addComponent<ModelRenderer>();
        // One casting renderer among those merged makes every merged square cast shadows.
        whole->castShadows = shadows;
        whole->setModel(bakeModels(pieces, root.name() + " (merged)"));
    }
    return merged;
}

void ModelRenderer::start() {
    if (tileLength > 0.0f && model_ && !laid_) {
        const Mat4 world = object().worldMatrix();
        // Counted before laid_ is set, since tileCount answers 1 from then on. laid_ is set even
        // for a single piece, so a later change of scale does not tile it again.
        const int n = tileCount(world);
        if (n > 1) setTiledModel(runtime().service<ModelLibrary>().tiled(model_, n, tilesAlongZ(world)));
        laid_ = true;
    }
    // The nearest Animator wins, beginning with the object's own.
    for (Object* o = &object(); o; o = o->parent())
        if (Animator* a = o->getComponent<Animator>()) {
            animator_ = a;
            break;
        }
}

void ModelRenderer::update() {
    if (!model_ || !clip_ || clip_->duration <= 0.0f) return;
    static const std::string kMoveSpeed = "MoveSpeed";
    const Animator* a = animator_.get();
    // Without an Animator, whether the object moved since the last frame says it.
    const Vec3 here = object().position();
    // The first update has no earlier position to compare with, so it counts as standing still.
    // The threshold is a distance per frame, not a speed.
    const bool moved = hasLastPosition_ && glm::length(here - lastPosition_) > 1e-4f;
    lastPosition_ = here;
    hasLastPosition_ = true;
    const bool moving = a ? a->getFloat(kMoveSpeed) > 0.0f : moved;
    const float step = float(runtime().time().deltaTime) * speed;
    if (moving) {
        playing_ = true;
        time_ = std::fmod(time_ + step, clip_->duration);
    } else if (playing_) {
        // Run on to the next half-cycle, where a walk has both feet together, and hold there.
        const float half = clip_->duration * 0.5f;
        // In a 1 second clip stopped at 0.7, next is 1.0, which wraps to 0 once reached; stopped
        // at 0.2, it is 0.5. It is worked out before time_ advances, so a long frame cannot skip
        // the rest point.
        const float next = (std::floor(time_ / half) + 1.0f) * half;
        time_ += step;
        if (time_ >= next) {
            time_ = std::fmod(next, clip_->duration);
            playing_ = false;
        }
    } else {
        // At rest the pose stays as it was, and no screen change is noted.
        return;
    }
    poseAt(time_);
}

void ModelRenderer::poseAt(float t) {
    if (!model_) return;
    model_->pose(clip_, t, pose_);
    ScreenChanges::note();  // the pose is drawn
}

}  // namespace engine
