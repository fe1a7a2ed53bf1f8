#pragma once
// A running count of changes to what a frame would draw. The frame loop compares it across a
// frame to tell a still screen from a changing one, so that a still screen is not drawn again.
//
// Setters of drawn state note a change when the value really changes (transforms, objects
// switched on or off, texts, materials); per-frame animations that write their own state
// (particles, a flung list) note one each frame they move. Runs on the main thread only.

namespace engine {

class ScreenChanges {
public:
    /// Something that a frame draws has changed.
    static void note() { ++count_; }
    /// Changes noted since the process started; only differences between two reads mean anything.
    static unsigned long count() { return count_; }

private:
    static inline unsigned long count_ = 0;
};

}  // namespace engine
