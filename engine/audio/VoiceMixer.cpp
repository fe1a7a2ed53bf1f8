/*
 * Mixes one buffer at a time from stored clips, a list of playing voices and at most one music
 * loop. The music is written first, spread over the channels, then the voices are added, the
 * finished ones removed and the sum clamped. Voice positions, the music's position and the duck
 * level carry over between buffers, so a sound continues where the last call left it.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace engine {

namespace {
/// Frames the music is worked out in at a time (a buffer on the stack).
constexpr size_t kMusicChunk = 256;
/// How far the duck moves towards its target each sample: down in ~10 ms, up in ~250 ms.
constexpr float kDuckDown = 1.0f / (0.010f * AudioClip::kRate);
// Both steps are sized for a full move of 1. From 1 to kDuck is only 0.6, so the actual glides
// take about 6 ms down and 150 ms up.
constexpr float kDuckUp = 1.0f / (0.250f * AudioClip::kRate);
}  // namespace

void VoiceMixer::setClip(int index, std::vector<float> samples) {
    if (index < 0) return;
    // Indexes skipped over become empty clips, which play refuses.
    if (size_t(index) >= clips_.size()) clips_.resize(size_t(index) + 1);
    clips_[size_t(index)] = std::move(samples);
    // Room for all voices is made here, so starting one does not allocate in play.
    voices_.reserve(kMaxVoices);
}

bool VoiceMixer::play(int index, float volume) {
    if (index < 0 || size_t(index) >= clips_.size() || clips_[size_t(index)].empty()) return false;
    if (voices_.size() >= kMaxVoices) return false;
    voices_.push_back({index, 0, std::clamp(volume, 0.0f, 1.0f)});
    return true;
}

void VoiceMixer::playMusic(std::shared_ptr<const MusicLoop> loop, float volume) {
    music_ = std::move(loop);
    musicAt_ = 0;
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void VoiceMixer::stopMusic() { music_.reset(); }

void VoiceMixer::setMusicVolume(float volume) { musicVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void VoiceMixer::mixMusic(float* mono, size_t frames) {
    // Voices are removed after the music is mixed, so the rise back begins with the buffer after
    // the last one ends.
    const float target = voices_.empty() ? 1.0f : kDuck;
    float loop[kMusicChunk];
    for (size_t done = 0; done < frames; done += kMusicChunk) {
        const size_t n = std::min(kMusicChunk, frames - done);
        std::fill(loop, loop + n, 0.0f);
        if (music_) music_->render(loop, n, musicAt_, musicVolume_);
        for (size_t i = 0; i < n; ++i) {
            // The remaining distance limits the step, so the level lands exactly on its target and
            // does not overshoot.
            duck_ += target < duck_ ? std::max(target - duck_, -kDuckDown) : std::min(target - duck_, kDuckUp);
            mono[done + i] += loop[i] * duck_;
        }
        // Wrapping keeps the position small however long the music plays. It needs a loop of
        // positive length, which parse gives.
        if (music_) musicAt_ = (musicAt_ + int64_t(n)) % music_->length();
    }
}

void VoiceMixer::mix(float* out, size_t frames, int channels) {
    const size_t ch = size_t(std::max(channels, 1));
    std::fill(out, out + frames * ch, 0.0f);
    if (music_) {
        // Worked out mono in the first channel's places, then spread to the others below.
        for (size_t done = 0; done < frames; done += kMusicChunk) {
            const size_t n = std::min(kMusicChunk, frames - done);
            float mono[kMusicChunk] = {};
            mixMusic(mono, n);
            for (size_t f = 0; f < n; ++f)
                for (size_t c = 0; c < ch; ++c) out[(done + f) * ch + c] = mono[f];
        }
    } else {
        // With no music there is nothing to glide, so the level jumps to its target, and music
        // started during an effect begins already ducked.
        duck_ = voices_.empty() ? 1.0f : kDuck;
    }
    for (Voice& v : voices_) {
        const std::vector<float>& clip = clips_[size_t(v.clip)];
        // A clip of 1000 samples at 900 gives its last 100, and the rest of the buffer gets
        // nothing from it.
        const size_t n = std::min(frames, clip.size() - v.at);
        for (size_t f = 0; f < n; ++f) {
            const float s = clip[v.at + f] * v.volume;
            for (size_t c = 0; c < ch; ++c) out[f * ch + c] += s;
        }
        v.at += n;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [this](const Voice& v) { return v.at >= clips_[size_t(v.clip)].size(); }),
                  voices_.end());
    // Clamped only after everything is added, since several voices together can pass full scale.
    for (size_t i = 0; i < frames * ch; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
