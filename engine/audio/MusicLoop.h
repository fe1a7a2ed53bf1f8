#pragma once
// A loop of music written as notes: a small pattern file (data/music/NAME.json) read into a list
// of notes, whose samples are worked out as the mixer asks for them. Nothing is rendered ahead:
// the loop costs its notes in memory, a few kilobytes, however long it plays.
//
// The pattern:
//   {"tempo": 100, "beatsPerBar": 4, "stepsPerBeat": 4, "bars": 4, "volume": 0.5,
//    "tracks": [{"instrument": "bass", "volume": 0.6, "notes": "C2 - . C2 G2 . . . ..."}, ...]}
// A track's notes are one token a step: a note name ("C4", "F#3", "Bb2"), "x" (a drum's hit),
// "-" (the note before rings one step longer) or "." (nothing starts). A track shorter than the
// loop repeats to fill it (its steps must divide the loop's). `notes` may also be a list of
// strings, read one after the other (a bar a line reads well).
// Instruments: "bass", "lead", "pluck", "pad" (pitched), "kick", "snare", "hat" (hits).
//
// Every note's tail that rings past the loop's end sounds at its start, so the loop has no seam:
// the sample after the last is the first, as if the music had been playing round forever.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Trace.h"

namespace engine {

class MusicLoop {
public:
    enum class Instrument : uint8_t { Bass, Lead, Pluck, Pad, Kick, Snare, Hat };

    /// Reads a pattern; false with `error` (one line, naming the field) when it is not one.
    static bool parse(const Json& pattern, MusicLoop& out, std::string& error);

    /// Samples in one round of the loop (at AudioClip::kRate).
    int64_t length() const { return length_; }
    size_t noteCount() const { return notes_.size(); }
    /// Bytes the loop keeps.
    size_t bytes() const { return sizeof(*this) + notes_.capacity() * sizeof(Note); }

    /// Adds `count` mono samples of the loop, from `position` (any sample number: it is taken
    /// round the loop), times `gain`, into `out`. A pure function of its arguments.
    void render(float* out, size_t count, int64_t position, float gain = 1.0f) const;

private:
    struct Note {
        int64_t start;    ///< sample of the loop where it starts
        int64_t length;   ///< samples it is held
        int64_t release;  ///< samples it takes to die away after that
        double cycles;    ///< cycles a sample (frequency / rate)
        float gain;
        Instrument instrument;
    };
    float sample(const Note& n, int64_t at) const;

    std::vector<Note> notes_;
    int64_t length_ = 0;
};

}  // namespace engine
