/*
 * Builds a complete service runtime in its constructor and takes it down again in its destructor,
 * so a test only has to declare one on the stack. Class-level state is cleared first, then the
 * runtime gets its folder and trace sink, and the modules are installed last. Tests add components
 * with spawn, move time through `rt`, and read results from two places: the records the app-events
 * service keeps, and the trace, which the log and ad helpers filter by "kind".
 */
#pragma once
// A fresh run of the game's services for one test: a runtime with its own data folder, silent
// audio, the phone-service stand-ins, and the trace kept for reading.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Backends.h"
#include "engine/core/Runtime.h"
#include "engine/services/AdSdk.h"
#include "engine/services/AppEventsSdk.h"
#include "engine/services/ServicesModule.h"
#include "game/progress/PlayerProfile.h"
#include "game/progress/ProgressModule.h"
#include "game/services/AdController.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"
#include "game/services/GameServicesModule.h"

class GameRun {
public:
    explicit GameRun(const std::string& tag = "run") {
        // This state belongs to the classes and outlives a runtime, so an earlier test in the same
        // process would otherwise leave its live sender or held events behind.
        AnalyticsController::resetClassState();
        AdController::resetClassState();
        AdsManager::resetClassState();
        PlayerProfile::resetClassState();
        static int counter = 0;
        // The process id separates test processes running side by side and the counter separates
        // runs within one: the third run in process 812 uses getaway_run_812_3. remove_all then
        // clears what an earlier process with the same id may have left.
        dir = std::filesystem::temp_directory_path() /
              ("getaway_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        rt = std::make_unique<engine::Runtime>();
        rt->setDataDir(dir.string());
        rt->log().setEcho(false);
        // Set before the modules are installed, so records they write during installation are kept
        // too. The sink holds `this`, so the object must stay at its address.
        rt->trace().setSink([this](const engine::Json& r) { trace.push_back(r); });
        rt->registry().add<engine::AudioSource>("AudioSource");
        rt->addSystem(std::make_unique<engine::AudioSystem>(*rt, std::make_unique<engine::SilentAudioBackend>()));
        engine::installServices(*rt);
        installProgress(*rt);
        installGameServices(*rt);
    }
    ~GameRun() {
        // The runtime has to go first: its sink still writes to `trace`, which as the later member
        // would otherwise be destroyed before it, and its folder is removed next. The error_code
        // overload keeps a failed removal from throwing out of the destructor.
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    engine::AppEventsSdk& events() { return rt->service<engine::AppEventsSdk>(); }
    engine::AdSdk& ads() { return rt->service<engine::AdSdk>(); }
    bool audioPaused() { return rt->system<engine::AudioSystem>()->paused(); }

    /// Makes the app-events service ready at the start of the next frame and runs that frame.
    void readyEvents() {
        events().options.initializeDelay = 0.0;
        events().initialize({});
        rt->runFrames(1);
    }

    /// Logged events (through any path), by name.
    std::vector<engine::AppEventsSdk::Record> logged(const std::string& name) {
        std::vector<engine::AppEventsSdk::Record> out;
        for (auto& r : events().recordsOf("logAppEvent"))
            if (r.name == name) out.push_back(r);
        return out;
    }
    /// Diagnostic lines written so far.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (const auto& r : trace)
            if (r["kind"] == "log") out.push_back(r["line"].get<std::string>());
        return out;
    }
    /// Lines written since the trace was at `from`.
    std::vector<std::string> logLinesSince(size_t from) const {
        // `from` is an index into the whole trace, not a count of log lines: take trace.size()
        // before the action. A value at or past the end gives an empty list.
        std::vector<std::string> out;
        for (size_t i = from; i < trace.size(); ++i)
            if (trace[i]["kind"] == "log") out.push_back(trace[i]["line"].get<std::string>());
        return out;
    }
    // A negative `types` switches that filter off. With the filter on, a record that has no
    // "types" reads as -2 and so can never match.
    int countAds(const std::string& field, const std::string& value, int types = -1) const {
        int n = 0;
        for (const auto& r : trace)
            if (r["kind"] == "ads" && r.contains(field) && r[field] == value && (types < 0 || r.value("types", -2) == types))
                ++n;
        return n;
    }

    template <class T>
    T* spawn(const std::string& name) {
        return rt->createObject(name)->addComponent<T>();
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    std::vector<engine::Json> trace;
};
