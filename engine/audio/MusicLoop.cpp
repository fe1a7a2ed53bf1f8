/*
 * Reads a JSON pattern into a flat list of timed notes, then works out their samples on demand.
 * Parsing checks every field, turns steps into sample counts and fixes each note's start, length,
 * release and gain, so rendering has no text left to read. Rendering walks the notes one by one,
 * finds where each stands in its own round of the loop and adds its waveform into the caller's
 * buffer. It changes nothing in the loop, so the same position gives the same samples whatever was
 * rendered before.
 */
#include "engine/audio/MusicLoop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "engine/audio/AudioSource.h"

namespace engine {

namespace {

constexpr double kRate = AudioClip::kRate;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

struct InstrumentInfo {
    const char* name;
    MusicLoop::Instrument instrument;
    bool pitched;
    float release;  ///< seconds after the note is let go
};

// The names are matched exactly against a track's 'instrument', and the error text in parse
// repeats them by hand, so a new row needs that list changed too. The pitched flag decides whether
// a track's tokens are read as note names or as hits.
constexpr InstrumentInfo kInstruments[] = {
    {"bass", MusicLoop::Instrument::Bass, true, 0.06f},   {"lead", MusicLoop::Instrument::Lead, true, 0.12f},
    {"pluck", MusicLoop::Instrument::Pluck, true, 0.08f}, {"pad", MusicLoop::Instrument::Pad, true, 0.35f},
    {"kick", MusicLoop::Instrument::Kick, false, 0.0f},   {"snare", MusicLoop::Instrument::Snare, false, 0.0f},
    {"hat", MusicLoop::Instrument::Hat, false, 0.0f},
};

/// How long a drum's hit sounds, seconds, whatever its steps say.
float hitSeconds(MusicLoop::Instrument i) {
    // Used twice: parse takes it as the note's length and sample as the end of the drum's fade, so
    // an uncut hit reaches zero just where its note ends.
    switch (i) {
        case MusicLoop::Instrument::Kick: return 0.28f;
        case MusicLoop::Instrument::Snare: return 0.2f;
        default: return 0.07f;
    }
}

/// "C4", "F#3", "Bb2" as a frequency; false for anything else.
bool noteFrequency(const std::string& token, double& freq) {
    // Semitones above C within one octave. A and B are 9 and 11 because octave numbers change at
    // C, not at A.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return false;
    int semitone = kSemitone[token[0] - 'A'];
    size_t at = 1;
    if (token[at] == '#') semitone += 1, ++at;
    else if (token[at] == 'b') semitone -= 1, ++at;
    // Exactly one digit must be left. For "C#" the index is already 2, so the size test fails
    // before the missing digit is looked at.
    if (at + 1 != token.size() || token[at] < '0' || token[at] > '8') return false;
    // C4 gives 12 * 5 + 0 = 60 and A4 gives 69, the 440 Hz reference. Bb2 gives 12 * 3 + 11 - 1 =
    // 46, about 116.5 Hz.
    const int midi = 12 * (token[at] - '0' + 1) + semitone;
    freq = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

/// 0..1 into one cycle of a triangle, -1..1.
float triangle(float x) { return 4.0f * std::abs(x - 0.5f) - 1.0f; }

/// The same noise for the same sample of a hit, on every build.
float hashNoise(int64_t at) {
    // The cast wraps a negative index into the unsigned range, so the -1 that the hat asks for at
    // its first sample is well defined.
    uint32_t h = uint32_t(at) * 0x9e3779b1u;
    h ^= h >> 15;
    h *= 0x85ebca77u;
    h ^= h >> 13;
    return float(h) / float(UINT32_MAX) * 2.0f - 1.0f;
}

bool readNumber(const Json& p, const char* key, double lo, double hi, double fallback, double& out, std::string& error) {
    // The fallback is written first, so a missing key succeeds with it. Both limits are inclusive,
    // and the error names just the key; parse puts the track in front where there is one.
    out = fallback;
    if (!p.contains(key)) return true;
    if (!p[key].is_number() || p[key].get<double>() < lo || p[key].get<double>() > hi) {
        std::ostringstream s;
        s << "'" << key << "' must be a number from " << lo << " to " << hi;
        error = s.str();
        return false;
    }
    out = p[key].get<double>();
    return true;
}

}  // namespace

bool MusicLoop::parse(const Json& p, MusicLoop& out, std::string& error) {
    if (!p.is_object()) {
        error = "a music pattern is an object";
        return false;
    }
    double tempo, beatsPerBar, stepsPerBeat, bars, volume;
    // Tested on its own because readNumber would take a missing tempo as its fallback and succeed.
    if (!p.contains("tempo")) {
        error = "'tempo' (beats a minute) is missing";
        return false;
    }
    if (!readNumber(p, "tempo", 40, 240, 100, tempo, error) || !readNumber(p, "beatsPerBar", 1, 16, 4, beatsPerBar, error) ||
        !readNumber(p, "stepsPerBeat", 1, 8, 4, stepsPerBeat, error) || !readNumber(p, "bars", 1, 64, 4, bars, error) ||
        !readNumber(p, "volume", 0, 1, 0.5, volume, error))
        return false;
    // Every step is rounded to the same whole number of samples, so note starts are exact
    // multiples of it. Tempo 100 with 4 steps a beat makes a step of 60 / 100 / 4 = 0.15 s. The
    // floor matches the integer casts below, which drop fractions as well.
    const int64_t stepSamples = std::llround(kRate * 60.0 / tempo / std::floor(stepsPerBeat));
    // 4 bars of 4 beats of 4 steps are 64 steps. The lower limit of 1 on each factor keeps this
    // above zero, and the upper limits keep it at 8192 or less.
    const int64_t steps = int64_t(bars) * int64_t(beatsPerBar) * int64_t(stepsPerBeat);
    // Built aside and moved into the result at the end, so a pattern that fails leaves the
    // caller's loop as it was.
    MusicLoop loop;
    loop.length_ = steps * stepSamples;
    if (!p.contains("tracks") || !p["tracks"].is_array() || p["tracks"].empty()) {
        error = "'tracks' must be a list of at least one track";
        return false;
    }
    for (size_t t = 0; t < p["tracks"].size(); ++t) {
        const Json& track = p["tracks"][t];
        const std::string where = "tracks[" + std::to_string(t) + "]";
        if (!track.is_object()) {
            error = where + ": a track is an object";
            return false;
        }
        const InstrumentInfo* info = nullptr;
        if (track.contains("instrument") && track["instrument"].is_string())
            for (const InstrumentInfo& i : kInstruments)
                if (track["instrument"] == i.name) info = &i;
        if (!info) {
            error = where + ": 'instrument' must be one of bass, lead, pluck, pad, kick, snare, hat";
            return false;
        }
        double trackVolume;
        if (!readNumber(track, "volume", 0, 1, 0.5, trackVolume, error)) {
            error = where + ": " + error;
            return false;
        }
        std::string text;
        if (track.contains("notes") && track["notes"].is_string()) {
            text = track["notes"].get<std::string>();
        } else if (track.contains("notes") && track["notes"].is_array()) {
            for (const Json& line : track["notes"]) {
                if (!line.is_string()) {
                    error = where + ": 'notes' must be a string or a list of strings";
                    return false;
                }
                // The space keeps the last token of one string from joining the first of the next.
                text += line.get<std::string>() + " ";
            }
        } else {
            error = where + ": 'notes' must be a string or a list of strings";
            return false;
        }
        std::vector<std::string> tokens;
        std::istringstream words(text);
        for (std::string w; words >> w;) tokens.push_back(w);
        // The empty test comes first because the remainder would otherwise divide by zero. In a
        // loop of 64 steps, 16 tokens repeat four times, while 12 leave a remainder of 4 and are
        // refused.
        if (tokens.empty() || steps % int64_t(tokens.size()) != 0) {
            error = where + ": its " + std::to_string(tokens.size()) + " steps do not divide the loop's " +
                    std::to_string(steps);
            return false;
        }
        const int64_t release = int64_t(info->release * kRate);
        for (int64_t s = 0; s < steps; ++s) {
            const std::string& token = tokens[size_t(s % int64_t(tokens.size()))];
            // A '-' starts nothing itself: the pitched note before it has already counted it in
            // its held steps. After a '.' or at the loop's first step it is plain silence.
            if (token == "." || token == "-") continue;
            Note n{};
            n.start = s * stepSamples;
            n.instrument = info->instrument;
            // Both volumes are folded in once here: a track at 0.6 in a pattern at 0.5 plays at
            // 0.3.
            n.gain = float(trackVolume * volume);
            if (info->pitched) {
                double freq;
                if (!noteFrequency(token, freq)) {
                    error = where + ": '" + token + "' is not a note (C4, F#3, Bb2), '-' or '.'";
                    return false;
                }
                n.cycles = freq / kRate;
                // Looks ahead over the '-' steps, going round the track's tokens but stopping at
                // the loop's last step. In a four-step loop of "C2 - . C2" the first note holds 2
                // steps and the last holds 1.
                int64_t held = 1;
                while (s + held < steps && tokens[size_t((s + held) % int64_t(tokens.size()))] == "-") ++held;
                n.length = held * stepSamples;
                n.release = release;
            } else {
                if (token != "x") {
                    error = where + ": a drum's step is 'x' or '.', not '" + token + "'";
                    return false;
                }
                n.length = int64_t(hitSeconds(info->instrument) * kRate);
                n.release = 0;
            }
            // A note rings at most one round of the loop, so that it never meets itself.
            n.release = std::min(n.release, loop.length_ / 2);
            // The release is capped before the length, so the two together never exceed the loop;
            // render counts on that. In a loop of 1000 samples, a length of 900 with a release of
            // 700 becomes 500 and 500.
            n.length = std::min(n.length, loop.length_ - n.release);
            loop.notes_.push_back(n);
        }
    }
    // Gives back the spare room left by growth, which bytes() would otherwise count.
    loop.notes_.shrink_to_fit();
    out = std::move(loop);
    return true;
}

// The index counts from the note's own start and must stay below length plus release. Phase and
// envelope are computed from it afresh, not carried from sample to sample, so rendering can begin
// anywhere inside a note.
float MusicLoop::sample(const Note& n, int64_t at) const {
    const float t = float(double(at) / kRate);
    // Where the note is let go, its sound falls to nothing over the release, in a straight line
    // (a step would click).
    float let = 1.0f;
    // With a release of 100, 25 samples past the length leaves 0.75. The zero branch avoids
    // dividing by a release of 0.
    if (at > n.length) let = n.release > 0 ? 1.0f - float(at - n.length) / float(n.release) : 0.0f;
    // Kept in double because the count of whole cycles grows through a long note, and a float
    // would lose the fraction, which is the part that matters.
    double cyc = n.cycles * double(at);
    const float x = float(cyc - std::floor(cyc));
    switch (n.instrument) {
        case Instrument::Bass: {
            // Rises to full in 4 ms, so the start does not click, while the level settles from 1
            // towards 0.75.
            const float env = std::min(1.0f, t * 250.0f) * (0.75f + 0.25f * std::exp(-t * 6.0f));
            return n.gain * env * let * (0.7f * triangle(x) + 0.5f * std::sin(kTwoPi * x));
        }
        case Instrument::Lead: {
            const float env = std::min(1.0f, t * 120.0f) * (0.7f + 0.3f * std::exp(-t * 5.0f));
            // The overtones are whole multiples of the cycle, so they meet without a jump where x
            // wraps from 1 to 0.
            const float s = std::sin(kTwoPi * x) + 0.25f * std::sin(2.0f * kTwoPi * x) + 0.1f * std::sin(3.0f * kTwoPi * x);
            return n.gain * env * let * 0.75f * s;
        }
        case Instrument::Pluck: {
            // Dies away even while held: half a second in, about 3% is left.
            const float env = std::min(1.0f, t * 400.0f) * std::exp(-t * 7.0f);
            return n.gain * env * let * (std::sin(kTwoPi * x) + 0.3f * std::sin(2.0f * kTwoPi * x));
        }
        case Instrument::Pad: {
            // A second triangle runs 0.6% faster and drifts against the first; at 440 Hz the two
            // beat about 2.6 times a second. It needs its own phase, since scaling the wrapped x
            // would jump at each wrap.
            const double cyc2 = n.cycles * 1.006 * double(at);
            const float y = float(cyc2 - std::floor(cyc2));
            const float env = std::min(1.0f, t * 6.0f);
            return n.gain * env * let * 0.5f * (triangle(x) + triangle(y));
        }
        case Instrument::Kick: {
            // A falling sine: 150 Hz down to 45 Hz; its phase is the sweep's integral.
            const float phase = 45.0f * t + 105.0f * (1.0f - std::exp(-t * 30.0f)) / 30.0f;
            const float fall = 1.0f - t / hitSeconds(n.instrument);
            return n.gain * std::min(1.0f, t * 1000.0f) * std::exp(-t * 9.0f) * fall * std::sin(kTwoPi * phase);
        }
        case Instrument::Snare: {
            const float fall = 1.0f - t / hitSeconds(n.instrument);
            // The 185 Hz body fades faster than the noise, so the tail of the hit is mostly noise.
            const float body = std::exp(-t * 30.0f) * std::sin(kTwoPi * 185.0f * t);
            return n.gain * std::min(1.0f, t * 1000.0f) * fall * (0.5f * body + 0.5f * std::exp(-t * 18.0f) * hashNoise(at));
        }
        case Instrument::Hat: {
            const float fall = 1.0f - t / hitSeconds(n.instrument);
            // Noise less its neighbour: the hiss without its low end.
            const float hiss = hashNoise(at) - hashNoise(at - 1);
            return n.gain * std::min(1.0f, t * 2000.0f) * fall * 0.35f * std::exp(-t * 45.0f) * hiss;
        }
    }
    return 0.0f;
}

void MusicLoop::render(float* out, size_t count, int64_t position, float gain) const {
    // A loop that was never parsed has length 0, which would divide by zero in the remainders
    // below.
    if (length_ <= 0 || gain == 0.0f) return;
    // The remainder of a negative number is negative or zero, hence the second step: in a loop of
    // 1000, position -1 becomes 999.
    const int64_t at = ((position % length_) + length_) % length_;
    for (const Note& n : notes_) {
        // In a loop of 1000, a note starting at 900 is 150 samples in when the buffer begins at
        // 50. That is how a tail past the loop's end sounds at its start.
        const int64_t total = n.length + n.release;
        // How far into the note's round (from its start, round the loop) the first sample is.
        int64_t d = ((at - n.start) % length_ + length_) % length_;
        size_t k = 0;
        while (k < count) {
            if (d < total) {
                // The run stops at the end of the buffer or of the note, whichever comes first.
                const size_t run = size_t(std::min<int64_t>(int64_t(count - k), total - d));
                for (size_t i = 0; i < run; ++i) out[k + i] += gain * sample(n, d + int64_t(i));
                k += run;
                d += int64_t(run);
            } else {
                // May carry k past count, which simply ends the loop. When the note fills the
                // whole round this adds 0 and the note starts again at once.
                k += size_t(length_ - d);  // silent until the note starts again
                d = 0;
            }
        }
    }
}

}  // namespace engine
