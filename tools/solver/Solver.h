#pragma once
// The level solver: plays a level headless through the real "Game" scene, as a player would.
//
// It plans a drag from the start object into a parking bay on a grid of the ground (walls grown by
// the runner's radius, ground hidden from the camera by walls left out, guard beats made costly),
// draws it with pointer events, then presses once per runner. Guards are passed by timing: the
// guards' rounds and every runner's walk along the drawn path are recorded in separate runs (both
// are deterministic), and each press is put off until its runner meets no guard on the way.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace getaway::solver {

struct Options {
    /// Folder of the shipped data; empty for the build's own data folder.
    std::string assetsDir;
    /// How far ahead the guards' rounds are recorded (frames of 1/60 s).
    long horizonFrames = 60 * 40;
    /// Progress lines on stderr.
    bool verbose = false;
    /// Taps come at least this many frames (1/60 s) apart, and the first one at least this long
    /// after the release of the drag: 15 frames is 0.25 s, what a finger can do. The solver never
    /// proves a level winnable by a play that no player can make.
    long minTapGapFrames = 15;
};

/// One frame of a drag: the frame (counted from the scene load) and the world point under the
/// finger then, which is the point the path builder samples there.
struct DragStep {
    long frame = 0;
    engine::Vec3 point{0.0f};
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
    /// The drag that was played, frame by frame from its press (the finger held still repeats a
    /// point), and the frame of its release.
    std::vector<DragStep> drag;
    long releaseFrame = 0;
    /// What the play fed the game: the pointer events queued before each frame, from the scene
    /// load (frame 1 first), every frame 1/60 s; a win replays from it as a record.
    std::vector<std::vector<engine::PointerEvent>> inputs;
    /// Per runner, in sending order: how many seconds of press times around its press still let
    /// it pass every guard, the other presses unchanged; infinity where no guard walks.
    std::vector<double> windows;
    /// Per runner: the first and last press frames of that window (the press frame itself, twice,
    /// where no guard walks).
    std::vector<long> earliest, latest;
    /// The nearest any guard's collider came to a parking bay over the recorded rounds (world
    /// units, 0 when they overlap); infinity without guards.
    float guardBayGap = std::numeric_limits<float>::infinity();
    /// The runners' capsule radius, as the level gives it.
    float runnerRadius = 0.3f;
    /// The way of solving the level, read off the level and the play: the drawn route's shape and
    /// heading, a choice of bays, and what moves across it ("two bends up, past patrols and traps").
    std::string family;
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

/// A play given as what the finger does: the drag frame by frame, its release, then a tap on
/// open ground (off the start object) at each of `taps`; frames from the scene load, in order.
struct Replay {
    std::vector<DragStep> drag;
    long releaseFrame = 0;
    std::vector<long> taps;
    /// The run stops this many frames after the last tap at the latest.
    long framesAfterLastTap = 60 * 30;
};
Outcome replay(const std::string& levelFile, const Replay& play, const Options& options = {});

/// Presses on a grid of points over the start object's top (`perSide` x `perSide`, the outer rows
/// at its very edges, each screen ray through one of them), in the real game scene as the level
/// stands at its start. Returns how many did not begin a drawing; `first` names the first.
int padPressesMissed(const std::string& levelFile, int perSide, std::string& first, const Options& options = {});

/// Empty when the yard is closed: each of `rays` level rays from the start object, fanned evenly
/// round it at knee height, meets an obstacle that stands still (a wall, a fence) inside the
/// playfield. Otherwise says which way leads out.
std::string yardLeak(const std::string& levelFile, int rays, const Options& options = {});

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
