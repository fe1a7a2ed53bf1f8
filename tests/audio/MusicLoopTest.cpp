// The music loops: a pattern of notes read from data/music, played round and round. The shipped
// loops go round without a seam, mixing them in the device's buffer sizes gives the same music
// as working it out in one go, a loop ducks under the effects and comes back, and a bad pattern
// says what is wrong in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/MusicLoop.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/DataFile.h"

using namespace engine;

namespace {

MusicLoop shipped(const std::string& name) {
    Json pattern;
    std::string error;
    MusicLoop loop;
    EXPECT_TRUE(readDataJson(std::string(GETAWAY_ASSETS_DIR) + "/music/" + name + ".json", pattern, error)) << error;
    EXPECT_TRUE(MusicLoop::parse(pattern, loop, error)) << name << ": " << error;
    return loop;
}

std::vector<float> render(const MusicLoop& loop, int64_t from, size_t count) {
    std::vector<float> out(count, 0.0f);
    loop.render(out.data(), count, from);
    return out;
}

MusicLoop parsed(const std::string& text) {
    MusicLoop loop;
    std::string error;
    EXPECT_TRUE(MusicLoop::parse(Json::parse(text), loop, error)) << error;
    return loop;
}

}  // namespace

TEST(MusicLoop, TheShippedLoopsGoRoundWithoutASeam) {
    for (const char* name : {"menu", "game"}) {
        SCOPED_TRACE(name);
        const MusicLoop loop = shipped(name);
        ASSERT_GT(loop.length(), AudioClip::kRate);  // seconds of music, not a blip
        const std::vector<float> round = render(loop, 0, size_t(loop.length()));
        float peak = 0.0f, largestStep = 0.0f;
        double energy = 0.0;
        for (size_t i = 0; i < round.size(); ++i) {
            peak = std::max(peak, std::abs(round[i]));
            energy += double(round[i]) * round[i];
            if (i > 0) largestStep = std::max(largestStep, std::abs(round[i] - round[i - 1]));
        }
        EXPECT_GT(std::sqrt(energy / double(round.size())), 0.02) << "audible";
        EXPECT_LT(peak, 0.9f) << "room left for the effects on top";
        // From the last sample to the first is a step like any other in the music...
        const float wrap = std::abs(round.front() - round.back());
        EXPECT_LE(wrap, largestStep);
        EXPECT_LT(wrap, 0.05f);
        // ...because the first samples hold the tails that ring past the end: the music across
        // the wrap is the same as the music at the start of a round.
        const std::vector<float> across = render(loop, loop.length() - 64, 128);
        for (size_t i = 0; i < 64; ++i) {
            EXPECT_FLOAT_EQ(across[i], round[round.size() - 64 + i]);
            EXPECT_FLOAT_EQ(across[64 + i], round[i]);
        }
    }
}

TEST(MusicLoop, ANoteThatRingsPastTheEndIsHeardAtTheStart) {
    // One bar of a pad that holds its last note to the end: its release falls into the next round.
    const MusicLoop loop = parsed(R"({"tempo": 120, "bars": 1, "tracks": [
        {"instrument": "pad", "volume": 1, "notes": ". . . . . . . . . . . . C4 - - -"}]})");
    ASSERT_EQ(loop.noteCount(), 1u);
    const std::vector<float> start = render(loop, 0, 2000);
    float heard = 0.0f;
    for (float s : start) heard = std::max(heard, std::abs(s));
    EXPECT_GT(heard, 0.05f) << "the first samples of a round carry the last note's tail";
    const std::vector<float> end = render(loop, loop.length() - 1, 2);
    EXPECT_LT(std::abs(end[1] - end[0]), 0.05f);
}

TEST(MusicLoop, TheMixerPlaysTheLoopRoundInAnyBufferSizeAndDucksItUnderEffects) {
    const MusicLoop loop = shipped("menu");
    const auto shared = std::make_shared<const MusicLoop>(loop);
    // Buffers of odd sizes across the wrap: the same samples as the loop worked out in one go.
    VoiceMixer m;
    m.playMusic(shared, 1.0f);
    std::vector<float> mixed;
    const size_t want = size_t(loop.length()) + 3000;
    size_t k = 0;
    const size_t sizes[] = {1000, 333, 4096, 257};
    while (mixed.size() < want) {
        const size_t n = sizes[k++ % 4];
        std::vector<float> out(n * 2);
        m.mix(out.data(), n, 2);
        for (size_t f = 0; f < n; ++f) {
            ASSERT_EQ(out[f * 2], out[f * 2 + 1]);
            mixed.push_back(out[f * 2]);
        }
    }
    const std::vector<float> expected = render(loop, 0, size_t(loop.length()));
    for (size_t i = 0; i < want; ++i) ASSERT_NEAR(mixed[i], expected[i % expected.size()], 1e-6f) << i;

    // An effect pulls the music down while it plays; it comes back after.
    VoiceMixer d;
    d.setClip(0, std::vector<float>(4410, 0.0f));  // a silent effect: only the music is measured
    d.playMusic(shared, 1.0f);
    std::vector<float> out(4410 * 1);
    d.mix(out.data(), 4410, 1);
    EXPECT_FLOAT_EQ(d.musicDuck(), 1.0f);
    d.play(0, 1.0f);
    d.mix(out.data(), 4410, 1);
    EXPECT_NEAR(d.musicDuck(), VoiceMixer::kDuck, 1e-4f) << "ducked within the effect's 0.1 s";
    for (int i = 0; i < 5; ++i) d.mix(out.data(), 4410, 1);
    EXPECT_NEAR(d.musicDuck(), 1.0f, 1e-4f) << "back once the effect ended";
    d.stopMusic();
    EXPECT_FALSE(d.musicPlaying());
    d.mix(out.data(), 4410, 1);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST(MusicLoop, ABadPatternSaysWhatIsWrongInOneLine) {
    struct Case {
        const char* pattern;
        const char* says;
    } cases[] = {
        {R"([1, 2])", "a music pattern is an object"},
        {R"({"bars": 4, "tracks": []})", "'tempo' (beats a minute) is missing"},
        {R"({"tempo": 900, "tracks": []})", "'tempo' must be a number from 40 to 240"},
        {R"({"tempo": 100, "tracks": []})", "'tracks' must be a list of at least one track"},
        {R"({"tempo": 100, "tracks": [{"instrument": "tuba", "notes": "C4"}]})", "tracks[0]: 'instrument' must be one of"},
        {R"({"tempo": 100, "tracks": [{"instrument": "bass", "notes": "C4 . ."}]})",
         "tracks[0]: its 3 steps do not divide the loop's 64"},
        {R"({"tempo": 100, "tracks": [{"instrument": "bass", "notes": "H4"}]})", "tracks[0]: 'H4' is not a note"},
        {R"({"tempo": 100, "tracks": [{"instrument": "hat", "notes": "C4"}]})", "tracks[0]: a drum's step is 'x' or '.'"},
        {R"({"tempo": 100, "tracks": [{"instrument": "lead", "notes": 3}]})", "tracks[0]: 'notes' must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        MusicLoop loop;
        std::string error;
        EXPECT_FALSE(MusicLoop::parse(Json::parse(c.pattern), loop, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}
