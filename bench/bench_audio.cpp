// What the sound costs, where a player would feel it:
//   BM_Audio/system_made       making the audio system, as the start-up does (its clips are made
//                              the first time each plays, so it makes none)
//   BM_Audio/clips_before      the floor: the three clips (crash, park, tap) the start-up made
//                              before the game had more sounds
//   BM_Audio/mix_music         one second of the level's music mixed in the device's buffers of
//                              256 frames, stereo, with a runner's sound on top now and then
//   BM_Audio/mix_effects       the floor: the same second of the effects alone
// Counters: clip_bytes (every clip made), clips_before_bytes (the three of before) and
// loop_bytes (both loops as notes).
// links: engine_audio engine_core
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Backends.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/MusicLoop.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/DataFile.h"
#include "engine/core/Runtime.h"

namespace {

std::shared_ptr<const engine::MusicLoop> shippedLoop(const std::string& name) {
    engine::Json pattern;
    std::string error;
    auto loop = std::make_shared<engine::MusicLoop>();
    if (!engine::readDataJson(std::string(GETAWAY_ASSETS_DIR) + "/music/" + name + ".json", pattern, error) ||
        !engine::MusicLoop::parse(pattern, *loop, error))
        return nullptr;
    return loop;
}

void systemMade(benchmark::State& state) {
    engine::Runtime rt;
    for (auto _ : state) {
        auto audio = std::make_unique<engine::AudioSystem>(rt, std::make_unique<engine::SilentAudioBackend>());
        benchmark::DoNotOptimize(audio.get());
    }
    engine::AudioSystem audio(rt, std::make_unique<engine::SilentAudioBackend>());
    for (size_t i = 0; i < engine::clipNames().size(); ++i) audio.clip(int(i));
    state.counters["clip_bytes"] = double(audio.clipBytes());
    size_t loops = 0;
    for (const char* name : {"menu", "game"})
        if (auto loop = shippedLoop(name)) loops += loop->bytes();
    state.counters["loop_bytes"] = double(loops);
}

void clipsBefore(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const char* name : {"crash", "park", "tap"}) {
            engine::AudioClip c = engine::synthesizeClip(name);
            bytes += c.samples.size() * sizeof(float);
            benchmark::DoNotOptimize(c.samples.data());
        }
    }
    state.counters["clips_before_bytes"] = double(bytes);
}

void mixSecond(benchmark::State& state, bool music) {
    engine::VoiceMixer mixer;
    const engine::AudioClip send = engine::synthesizeClip("send");
    mixer.setClip(0, send.samples);
    auto loop = shippedLoop("game");
    if (!loop) {
        state.SkipWithError("data/music/game.json did not load");
        return;
    }
    if (music) mixer.playMusic(loop, 0.5f);
    constexpr size_t kFrames = 256;
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        for (size_t done = 0, n = 0; done < size_t(engine::AudioClip::kRate); done += kFrames, ++n) {
            if (n % 40 == 0) mixer.play(0, 0.8f);  // a runner sent four times a second
            mixer.mix(out.data(), kFrames, 2);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(systemMade)->Name("BM_Audio/system_made");
BENCHMARK(clipsBefore)->Name("BM_Audio/clips_before");
BENCHMARK_CAPTURE(mixSecond, music, true)->Name("BM_Audio/mix_music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mixSecond, effects, false)->Name("BM_Audio/mix_effects")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
