#include "engine/audio/VoiceMixer.h"

#include <algorithm>

namespace engine {

void VoiceMixer::setClip(int index, std::vector<float> samples) {
    if (index < 0) return;
    if (size_t(index) >= clips_.size()) clips_.resize(size_t(index) + 1);
    clips_[size_t(index)] = std::move(samples);
    voices_.reserve(kMaxVoices);
}

bool VoiceMixer::play(int index, float volume) {
    if (index < 0 || size_t(index) >= clips_.size() || clips_[size_t(index)].empty()) return false;
    if (voices_.size() >= kMaxVoices) return false;
    voices_.push_back({index, 0, std::clamp(volume, 0.0f, 1.0f)});
    return true;
}

void VoiceMixer::mix(float* out, size_t frames, int channels) {
    const size_t ch = size_t(std::max(channels, 1));
    std::fill(out, out + frames * ch, 0.0f);
    for (Voice& v : voices_) {
        const std::vector<float>& clip = clips_[size_t(v.clip)];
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
    for (size_t i = 0; i < frames * ch; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
