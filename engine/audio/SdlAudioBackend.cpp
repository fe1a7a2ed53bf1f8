#include <SDL.h>

#include <functional>
#include <string>

#include "engine/audio/Backends.h"
#include "engine/audio/VoiceMixer.h"

namespace engine {

namespace {

// Frames a device buffer holds. Small, so that a sound starts within a few milliseconds and the
// device, which plays out what it holds before it closes, closes as fast.
constexpr Uint16 kBufferFrames = 256;

class SdlAudioBackend : public AudioBackend {
public:
    explicit SdlAudioBackend(std::function<void(const std::string&)> report) : report_(std::move(report)) {}

    ~SdlAudioBackend() override {
        if (device_) {
            // Stopped first: what is left in the buffer is not worth waiting for.
            SDL_PauseAudioDevice(device_, 1);
            SDL_CloseAudioDevice(device_);
        }
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void prepare(const AudioClip& clip, int index) override {
        SDL_LockAudioDevice(device_);
        mixer_.setClip(index, clip.samples);
        SDL_UnlockAudioDevice(device_);
    }

    void play(int index, float volume) override {
        if (!device_ && !open()) return;
        SDL_LockAudioDevice(device_);
        mixer_.play(index, volume);
        SDL_UnlockAudioDevice(device_);
    }

    /// The music starts without the device: it opens with the first effect or here.
    void playMusic(std::shared_ptr<const MusicLoop> loop, float volume) override {
        if (!device_ && !open()) return;
        SDL_LockAudioDevice(device_);
        mixer_.playMusic(std::move(loop), volume);
        SDL_UnlockAudioDevice(device_);
    }

    void stopMusic() override {
        if (!device_) return;
        SDL_LockAudioDevice(device_);
        mixer_.stopMusic();
        SDL_UnlockAudioDevice(device_);
    }

    void setMusicVolume(float volume) override {
        if (!device_) return;
        SDL_LockAudioDevice(device_);
        mixer_.setMusicVolume(volume);
        SDL_UnlockAudioDevice(device_);
    }

    /// Playing sounds are held, and go on where they stopped.
    void setPaused(bool paused) override {
        paused_ = paused;
        if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }

    const char* name() const override { return "sdl"; }

private:
    /// The device opens for the first sound: until then there is no audio thread filling
    /// buffers of silence (a still screen costs nothing), and the start-up does not wait for the
    /// sound server. One failure is reported, and the game stays silent after it.
    bool open() {
        if (failed_) return false;
        std::string error;
        if (!subsystem_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else {
            subsystem_ = true;
            SDL_AudioSpec want{};
            want.freq = AudioClip::kRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = kBufferFrames;
            want.callback = &SdlAudioBackend::fill;
            want.userdata = this;
            // No changes allowed: SDL converts our float stereo to whatever the device takes.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, 0);
            if (!device_) error = SDL_GetError();
        }
        if (!device_) {
            failed_ = true;
            if (report_) report_("audio: no device (" + error + "); sounds are recorded but not heard");
            return false;
        }
        SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
        return true;
    }

private:
    static void fill(void* self, Uint8* stream, int bytes) {
        auto* b = static_cast<SdlAudioBackend*>(self);
        const int channels = b->have_.channels;
        b->mixer_.mix(reinterpret_cast<float*>(stream), size_t(bytes) / sizeof(float) / size_t(channels), channels);
    }

    std::function<void(const std::string&)> report_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec have_{};
    VoiceMixer mixer_;
    bool subsystem_ = false;
    bool failed_ = false;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudioBackend(std::function<void(const std::string&)> report) {
    return std::make_unique<SdlAudioBackend>(std::move(report));
}

}  // namespace engine
