/*
 * Plays clips through SDL_mixer. open must succeed first, because it reads back the device's
 * format, which prepare needs to convert each clip into a chunk. play then only starts a prepared
 * chunk on a free channel.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "engine/audio/Backends.h"

namespace engine {

namespace {

class MixerBackend : public AudioBackend {
public:
    ~MixerBackend() override {
        // Channels are halted before the chunks go, since a playing channel reads their samples.
        // Mix_FreeChunk leaves the samples themselves alone here; the pcm vectors own them.
        Mix_HaltChannel(-1);
        for (auto& c : chunks_)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(AudioClip::kRate, AUDIO_S16SYS, 2, 1024) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // The device may open with other values than those asked for.
        Mix_QuerySpec(&rate_, &format_, &channels_);
        Mix_AllocateChannels(16);
        return true;
    }

    void prepare(const AudioClip& clip, int index) override {
        // Growing the list moves the pcm vectors but not their heap buffers, so existing chunks
        // still point at valid samples.
        if (index >= int(chunks_.size())) chunks_.resize(size_t(index) + 1);
        // The clip is mono float; the device takes whatever it opened with.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, AudioClip::kRate, format_, Uint8(channels_), rate_) < 0) return;
        const int bytes = int(clip.samples.size() * sizeof(float));
        // SDL converts in place and may need more room on the way than the clip takes, hence
        // len_mult.
        std::vector<Uint8> buf(size_t(bytes) * size_t(std::max(1, cvt.len_mult)));
        std::memcpy(buf.data(), clip.samples.data(), size_t(bytes));
        cvt.buf = buf.data();
        cvt.len = bytes;
        // On failure the chunk stays null, and play skips it.
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return;
        buf.resize(size_t(cvt.needed ? cvt.len_cvt : bytes));
        Chunk& c = chunks_[size_t(index)];
        c.pcm = std::move(buf);
        // The chunk points into pcm without copying, so pcm must be in its final place first and
        // stay unchanged.
        c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), Uint32(c.pcm.size()));
    }

    void play(int index, float volume) override {
        if (index < 0 || index >= int(chunks_.size()) || !chunks_[size_t(index)].chunk) return;
        const int channel = Mix_PlayChannel(-1, chunks_[size_t(index)].chunk, 0);
        // With all sixteen channels busy the result is -1 and the play is dropped. A channel keeps
        // its last volume, so it is set each time: 0.5 becomes 64 of 128.
        if (channel >= 0) Mix_Volume(channel, int(volume * MIX_MAX_VOLUME));
    }

    void setPaused(bool paused) override {
        if (paused) Mix_Pause(-1);
        else Mix_Resume(-1);
    }

    const char* name() const override { return "sdl"; }

private:
    struct Chunk {
        std::vector<Uint8> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    std::vector<Chunk> chunks_;
    int rate_ = AudioClip::kRate;
    Uint16 format_ = AUDIO_S16SYS;
    int channels_ = 2;
};

}  // namespace

std::unique_ptr<AudioBackend> openMixerBackend(std::string& error) {
    auto backend = std::make_unique<MixerBackend>();
    if (!backend->open(error)) return nullptr;
    return backend;
}

}  // namespace engine
