#pragma once
// The escape, played on the win screen: the runners of the level just won climb into the getaway
// cars, which drive out of the yard's gate and off along the road; the ground and light are the
// won level's chapter theme. It plays once, about four seconds, and then stands still on the
// empty road (frames are drawn only while it plays).
//
// The level just won is the one before the stored "Level" in the stored set (the game stores the
// next index before the win screen), clamped to the set; its file tells how many runners it has
// (the children of its "Prisoners") and its "Theme" object is placed here as it is, so the
// theme's own component lights this scene as it lit the level.
//
// The yard here is the ground in front of the fence along z = `fenceZ`; the cars start inside it
// and leave through the gate, and the trace records where they are ("vignette" and
// "vignette car" records).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

class WinVignette : public engine::Component {
public:
    /// The two level sets, in order, as the game scene lists them ("EASY" plays the first).
    std::vector<std::string> NormalLevels;
    std::vector<std::string> HardLevels;
    /// One runner and one car, placed as many times as the scene needs.
    engine::TemplateRef Runner;
    engine::TemplateRef Car;
    /// The fence between the yard (z below it) and the road; its gate is open at x in
    /// [gateMinX, gateMaxX].
    float fenceZ = 8.0f;
    float gateMinX = 2.2f, gateMaxX = 5.2f;
    /// The road beyond the fence, along x.
    float roadZ = 9.6f;

    /// Runners a car takes; more runners than that share out over more cars, up to `kMaxCars`.
    static constexpr int kSeatsPerCar = 3;
    static constexpr int kMaxCars = 3;
    /// Past this x a car has driven out of sight and is hidden.
    static constexpr float kOutOfSightX = 14.0f;

    /// "NormalLevels", "HardLevels": level files; "Runner", "Car": templates; "fenceZ", "gateMinX",
    /// "gateMaxX", "roadZ": metres.
    void load(engine::FieldReader& f) override;
    /// Reads the level just won and places its runners, the cars and its theme.
    void start() override;

    /// The level file just won, as `start` found it ("" when none).
    const std::string& wonLevel() const { return wonLevel_; }
    int32_t runnerCount() const { return int32_t(runners_.size()); }
    int32_t carCount() const { return int32_t(cars_.size()); }
    /// The escape has played to its end.
    bool finished() const { return finished_; }

private:
    struct Walker {
        engine::ObjectHandle object;
        engine::Vec3 from, to;
        float leaves = 0;  ///< seconds after the start at which it sets off
        int car = 0;
        bool boarded = false;
    };
    struct Drive {
        engine::ObjectHandle object;
        std::vector<engine::Vec3> route;  ///< from its parking place out of the gate and off along the road
        std::vector<float> along;         ///< distance along `route` at each point
        float leaves = -1;                ///< seconds after the start; -1 until its runners are in
        bool gone = false;
    };

    engine::Routine play();
    void placeCars(int cars);
    void placeRunners(int runners);
    void placeTheme(const engine::TemplateRef& level);
    void step(float t);
    void traceCars(float t) const;
    static engine::Vec3 pointAlong(const Drive& d, float s, engine::Vec3* heading);

    std::string wonLevel_;
    std::vector<Walker> runners_;
    std::vector<Drive> cars_;
    /// Per car, each frame: when its last runner got in, and whether all of them have.
    std::vector<float> lastIn_;
    std::vector<uint8_t> allIn_;
    bool finished_ = false;
};
