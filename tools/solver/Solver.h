#pragma once
// The level solver: plays a level headless through the real "Game" scene, as a player would.
//
// It plans a drag from the start object into a parking bay on a grid of the ground (walls grown by
// the runner's radius, ground hidden from the camera by walls left out, guard beats made costly),
// draws it with pointer events, then presses once per runner. Guards are passed by timing: the
// guards' rounds and every runner's walk along the drawn path are recorded in separate runs (both
// are deterministic), and each press is put off until its runner meets no guard on the way.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace getaway::solver {

struct Options {
    /// Folder of the shipped data; empty for the build's own data folder.
    std::string assetsDir;
    /// How far ahead the guards' rounds are recorded (frames of 1/60 s).
    long horizonFrames = 60 * 40;
    /// Progress lines on stderr.
    bool verbose = false;
};

struct Outcome {
    bool won = false;
    /// Frames from the scene load to the win or the loss (or to giving up).
    long frames = 0;
    int runners = 0;
    /// Frames (from the scene load) of the presses that sent the runners.
    std::vector<long> presses;
    /// Why the level was lost or could not be played; notes otherwise.
    std::string detail;
};

/// Plans and plays one level file (a path relative to the assets folder, or any file path).
Outcome solveLevel(const std::string& levelFile, const Options& options = {});

/// A drag and presses chosen by the caller: the drag starts with a press on the start object and
/// passes over `drag` (ground points; one per frame from `drawFrame`), then releases; `presses`
/// are frames after the release at which to press once more (away from the start object).
struct Script {
    std::vector<engine::Vec3> drag;
    long drawFrame = 5;
    std::vector<long> pressesAfterRelease;
    long maxFrames = 60 * 30;
};
Outcome playScript(const std::string& levelFile, const Script& script, const Options& options = {});

/// What the solver sees of a level once it is placed.
struct Layout {
    engine::Vec3 start{0.0f};
    std::vector<engine::Vec3> bays;
    int runners = 0;
    int walls = 0;
    int guards = 0;
    /// Empty when the playfield and everything on it is on screen with the scene's camera.
    std::string offScreen;
};
Layout inspectLevel(const std::string& levelFile, const Options& options = {});

/// Frames simulated by every play, recording and inspection of this process so far.
long framesSimulated();

}  // namespace getaway::solver
