#pragma once
// Frames on demand: between two frames, whether the next one has anything to change on screen,
// or the screen is still and the loop may sleep until an event or the next deadline. Every
// platform's frame loop asks the same question: the desktop window before it waits for SDL's
// events, the browser in its animation-frame callback, before it does any other work.
//
// Game time is not touched by the answer: a still screen still runs an undrawn frame at least
// every `kMaxIdleFrameGap` seconds (the longest step one frame may take), so that game time,
// every routine's wait and every timer that sums frame times keep pace with the clock exactly as
// when every frame is drawn. Scripted and recorded runs (one frame per 1/60 s of game time) run
// every frame and leave only the drawing out.
#include "engine/core/FramePacer.h"
#include "engine/core/Time.h"

namespace engine {

class Runtime;

/// What the coming frame needs, as `Runtime::frameDemand` reads it between frames.
struct FrameDemand {
    /// Something changes on screen in the next frame: input waits, something changed after the
    /// last frame was drawn, a tween or a body is moving, a start step runs next frame, a scene
    /// switch or a background load is under way. The next frame is drawn.
    bool changing = true;
    /// Nothing foreseen changes, but the next frame runs at the frame rate all the same: a
    /// routine waits for it, or one of the last two frames changed the screen. It is drawn only
    /// if it changes something (every setter of drawn state notes its change).
    bool awake = false;
    /// Otherwise, the game time at which a frame must next run (a routine's wait, a service
    /// callback, a caret blink, a settings commit); kNever when nothing waits. That frame, too,
    /// is drawn only if it changes something.
    double deadline = kNever;

    /// Seconds of wall time a loop may sleep, `sinceLastFrame` seconds after the last frame began
    /// (at game time `now`), before it runs the next frame: 0 when one is due now.
    double idleSeconds(double now, double sinceLastFrame) const;
};

/// The longest a still screen goes without an (undrawn) frame, seconds of wall time.
inline constexpr double kMaxIdleFrameGap = FramePacer::kMaxFrameTime;

/// Runs one frame of `dt` seconds, drawn only when the screen changes in it (or `forceDraw`);
/// returns whether it was drawn. The frame itself is the same either way.
bool runFrameOnDemand(Runtime& rt, double dt, bool forceDraw = false);

}  // namespace engine
