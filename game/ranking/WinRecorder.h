#pragma once
// Records every attempt at a level, from the "Game" scene's load, frame by frame: the time each
// frame advanced and the pointer events it received. When the attempt is won (the "GameWin" scene
// follows), the record is kept in WinRecordStore in that same frame, so it is committed with the
// win; any other end drops it. An attempt longer than a record may be is no longer recorded.
// At the load it also reseeds the game's random generator from itself, and keeps that seed, so
// the service's replay draws the same numbers.
#include <vector>

#include "common/replay/WinRecord.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"

/// One frame of a record: the time it advanced and the pointer events it received.
replay::RecordFrame recordFrameOf(double elapsed, const std::vector<engine::PointerEvent>& events);

class WinRecorder : public engine::System {
public:
    void onSceneLoaded(engine::Runtime& rt) override;
    void onInput(engine::Runtime& rt) override;
    ~WinRecorder() override;

    bool recording() const { return recording_; }

private:
    void start(engine::Runtime& rt);
    void stop(engine::Runtime& rt);

    bool recording_ = false;
    engine::Runtime* tapped_ = nullptr;
    replay::WinRecord record_;
    std::vector<engine::PointerEvent> tap_;
    double seconds_ = 0.0;
};

/// Adds the recorder to a game that plays for a player (not to a verifier's replay).
void installWinRecording(engine::Runtime& rt);
