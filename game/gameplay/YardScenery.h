#pragma once
// The land around a level's yard: props near the fence, groves farther off and floodlights along
// the sides, laid out from the yard's own bounds, and the main camera's fit box set to the yard,
// so that whatever shape a level's yard has, it fills the view and nothing around it is bare.
//
// The yard is the level object named `yard`; its bounds are those of the shapes drawn under it
// (the ground and the road). The layout is a jittered grid whose jitter, choice and turn come
// from a hash of the cell, not the game's random numbers: the same yard always gets the same
// land, and the game's own draws (crate colours, guards) are left as they were.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"

class ChapterTheme;

class YardScenery : public engine::Component {
public:
    /// The widest yard that gets land around it, metres a side (a level's is a few dozen).
    static constexpr float kMaxYardSide = 400.0f;
    /// The most props, groves and lamps laid around one yard.
    static constexpr int kMaxPieces = 4000;

    /// Name of the level's yard object.
    std::string yard = "Yard";
    /// Name of the level's theme object (a ChapterTheme): its props, density, colours and lamps
    /// replace the scenery's own where it gives them.
    std::string theme = "Theme";
    /// Props scattered near the fence, and the groves of the land beyond; picked in turn by hash.
    std::vector<engine::TemplateRef> Near, Far;
    /// A floodlight stood along the yard's left and right sides, facing in (optional).
    engine::TemplateRef Lamp;
    /// Metres kept clear around the yard, the depth of the near band, and how far the land goes.
    float margin = 1.2f, nearDepth = 9.0f, farDepth = 36.0f;
    /// Grid steps of the near band and of the land beyond, metres.
    float nearSpacing = 3.0f, farSpacing = 12.0f;
    /// Metres between floodlights along a side.
    float lampSpacing = 6.5f;

    /// The yard's world bounds on the ground (x, z; y from 0 to 1); false until a yard is found.
    bool yardBounds(engine::Vec3& min, engine::Vec3& max) const;
    /// How many props, groves and lamps were laid out.
    int placedCount() const { return placed_; }
    /// Clears the land and lays it out again with `look` (null: the scenery's own props, no
    /// colours, floodlights on); for a view of the same yard in another look.
    void layOutAgain(const ChapterTheme* look);

    /// "yard", "theme", "near" and "far": lists of template files, "lamp": a template file, "margin",
    /// "nearDepth", "farDepth", "nearSpacing", "farSpacing", "lampSpacing".
    void load(engine::FieldReader& f) override;
    /// The level is placed by the game manager's start step, so the land is laid out at the first
    /// frame that finds its yard (before that frame is drawn).
    void update() override;

private:
    void layOut(const engine::Vec3& min, const engine::Vec3& max, const ChapterTheme* look);
    void scatter(const engine::Vec3& min, const engine::Vec3& max, float spacing, float inner, float outer,
                 const std::vector<engine::TemplateRef>& pool, unsigned salt, const ChapterTheme* look);
    /// Places one prop, in the look's colours.
    void place(const engine::TemplateRef& t, const engine::Vec3& at, float yaw, const ChapterTheme* look);
    bool done_ = false;
    int placed_ = 0;
    engine::Vec3 min_{0.0f}, max_{0.0f};
};
