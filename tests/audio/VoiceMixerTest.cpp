// The mixer that adds the playing clips into the device's buffers: overlapping plays add up,
// volume scales, a clip plays once to its end, extra plays beyond the voices are dropped, and
// loud sums stay in range.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/VoiceMixer.h"

using namespace engine;

namespace {

std::vector<float> mixFrames(VoiceMixer& m, size_t frames, int channels) {
    std::vector<float> out(frames * size_t(channels), 123.0f);  // stale data must not leak through
    m.mix(out.data(), frames, channels);
    return out;
}

}  // namespace

TEST(VoiceMixer, OverlappingPlaysAddUpScaledByVolumeInEveryChannel) {
    VoiceMixer m;
    m.setClip(0, {0.5f, 0.5f, 0.5f});
    m.setClip(1, {0.2f, 0.2f});
    ASSERT_TRUE(m.play(0, 1.0f));
    ASSERT_TRUE(m.play(1, 0.5f));
    const std::vector<float> out = mixFrames(m, 4, 2);
    const std::vector<float> expected = {0.6f, 0.6f, 0.6f, 0.6f, 0.5f, 0.5f, 0.0f, 0.0f};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(m.playing(), 0u);  // both ended within the buffer
    for (float s : mixFrames(m, 4, 2)) EXPECT_EQ(s, 0.0f);
}

TEST(VoiceMixer, AClipLongerThanABufferGoesOnInTheNext) {
    VoiceMixer m;
    m.setClip(0, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    m.play(0, 1.0f);
    EXPECT_EQ(mixFrames(m, 3, 1), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(m.playing(), 1u);
    EXPECT_EQ(mixFrames(m, 3, 1), (std::vector<float>{0.4f, 0.5f, 0.0f}));
    EXPECT_EQ(m.playing(), 0u);
}

TEST(VoiceMixer, UnknownClipsFullVoicesAndLoudSums) {
    VoiceMixer m;
    m.setClip(0, std::vector<float>(8, 0.9f));
    EXPECT_FALSE(m.play(3, 1.0f));
    EXPECT_FALSE(m.play(-1, 1.0f));
    for (size_t i = 0; i < VoiceMixer::kMaxVoices; ++i) EXPECT_TRUE(m.play(0, 2.0f));  // volume clamps to 1
    EXPECT_FALSE(m.play(0, 1.0f));
    for (float s : mixFrames(m, 8, 2)) EXPECT_EQ(s, 1.0f);
    EXPECT_TRUE(m.play(0, 1.0f));  // voices free once their clips end
}
