#pragma once
// Draws a model from data/models at its object's transform, and plays its animation clip while
// the object moves.
//
// The clip plays while the object moves: while the Animator on it or an ancestor has "MoveSpeed"
// above 0, or, without an Animator, while its world position changes from frame to frame. When it
// stops, the clip runs on to its next rest point, the half-cycle where both feet are together,
// and holds there.
//
// A tiled model ("tile": the piece's length in metres) is one piece of a run made in a unit box
// (x and z from -0.5 to 0.5): along the longer of its object's scaled x and z axes it is drawn as
// many times as pieces of about that length fit, each squeezed back to its own length, so a
// stretched wall or fence keeps the size of its bricks and posts whatever the level's scale.
#include <string>
#include <vector>

#include "engine/assets/Model.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/graphics/Material.h"

namespace engine {

class Animator;

class ModelRenderer : public Component {
public:
    bool castShadows = true;
    /// Clip seconds per second of game time.
    float speed = 1.0f;
    /// Metres of one piece along the stretched axis; 0 draws the model once, stretched.
    float tileLength = 0.0f;
    /// The most pieces one object is drawn as, however long it is.
    static constexpr int kMaxTiles = 64;

    /// How many pieces the model is drawn as under `world` (the object's matrix): 1 untiled, and
    /// 1 once the start step has laid the pieces into one model.
    int tileCount(const Mat4& world) const;
    /// Piece `index`'s matrix in the object's space (identity untiled).
    Mat4 tileMatrix(const Mat4& world, int index) const;
    /// Piece `index` of `count` laid along x, or along z (turned a quarter), in the unit box.
    static Mat4 tileMatrix(int count, bool alongZ, int index);
    /// Draws `model` instead (its materials become this renderer's; no clip). Null draws nothing.
    void setModel(ModelRef model);
    /// Merges the models drawn under `root` (its descendants' renderers, in their rest pose) and
    /// destroys the objects that drew them: a landscape of props costs a draw per material. With
    /// `cell` (metres) the props are merged per square of ground that size, each square a child of
    /// `root`, so what is off screen can be left out; without, all into one child. For what never
    /// moves; returns how many renderers were merged. It trades memory for draws: the merged model
    /// puts a GPU copy of every placed triangle where separate props share one copy of each model,
    /// so it pays only where each draw costs more than its triangles (a driver's CPU time per draw).
    static int mergeUnder(Object& root, float cell = 0.0f);

    /// The loaded model, or null when its file failed to load.
    const Model* model() const { return model_.get(); }
    /// The same, shared.
    const ModelRef& modelRef() const { return model_; }
    /// One material a model material, in the model's order (recolour through materialNamed).
    const std::vector<Material>& materials() const { return materials_; }
    /// The material the model calls `name`, or null.
    Material* materialNamed(const std::string& name);
    /// Each part's matrix to the object's space, in the current pose.
    const std::vector<Mat4>& pose() const { return pose_; }
    /// Seconds into the clip.
    float clipTime() const { return time_; }
    bool playing() const { return playing_; }

    /// The pieces of a tiled model are laid into one model here (its object no longer changes
    /// scale), shared with every run of the same length.
    void start() override;
    /// "model": file under the assets folder ("models/prisoner.glb"); "clip": animation name;
    /// "speed"; "shadows": bool; "tile": metres of a piece; "materials": {"Name": material} overrides by material name.
    void load(FieldReader& f) override;
    void update() override;

private:
    void poseAt(float t);
    /// The laid-out run of the same piece: same materials in the same places, so overrides stay.
    void setTiledModel(ModelRef run);
    ModelRef model_;
    const ModelClip* clip_ = nullptr;
    std::vector<Material> materials_;
    std::vector<Mat4> pose_;
    Handle<Animator> animator_;
    Vec3 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
    float time_ = 0.0f;
    bool playing_ = false;
    bool laid_ = false;  ///< the tiled pieces are one model now
};

}  // namespace engine
