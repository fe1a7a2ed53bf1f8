#pragma once
// Our stand-in for the phone's app-events analytics service.
//
// It keeps the service's contract as the game sees it: initialisation completes later, on the main
// thread, at a known point of the frame (the start of a frame, after input, before start steps);
// events are recorded, never uploaded. Every call is appended as one JSON line to events.jsonl in
// the player's data folder and flushed at once, so a crash loses no recorded event, and is also
// reported to the trace (kind "appevents"). The file is bounded: when full it becomes
// events.jsonl.1 (the one before goes) and a new events.jsonl starts (engine/core/RotatingFile.h).
//
// events.jsonl line: {"time": game seconds, "wallTime": seconds since the epoch, "call": "initialize" |
// "initializeComplete" | "activateApp" | "logAppEvent", "name": event name or null, "value": value to
// sum or null, "parameters": {key: integer, ...} in insertion order, "advertiserId": whether the
// service was allowed to link the call to the device's advertising identity}
//
// The stand-in attaches no identity of the device or the player to anything it records; the
// switch is kept with each call so that what a real service would have linked can be seen.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/RotatingFile.h"
#include "engine/services/EventParameters.h"

namespace engine {

class Runtime;

class AppEventsSdk {
public:
    using Callback = std::function<void()>;

    struct Options {
        /// Game seconds from the first initialise call until the service reports ready.
        double initializeDelay = 0.5;
    };

    /// One call as recorded (also what events.jsonl holds).
    struct Record {
        long frame = 0;
        double time = 0.0;
        std::string call;
        std::string name;
        std::optional<float> value;
        EventParameters parameters;
        /// The service was allowed to link the call to the device's advertising identity.
        bool advertiserId = false;
    };

    AppEventsSdk() = default;
    ~AppEventsSdk();
    AppEventsSdk(const AppEventsSdk&) = delete;
    AppEventsSdk& operator=(const AppEventsSdk&) = delete;

    /// Binds the service to a runtime (clock, trace, data folder); done by `installServices`.
    /// Calls before that are recorded in memory only and never complete.
    void attach(Runtime& rt);

    Options options;

    /// True once the service's own initialisation has completed.
    bool isInitialized() const { return initialized_; }
    /// Starts the service. `onInitialized` is called once, on the main thread, when it is ready;
    /// a call made after that is answered on the next frame. The hide-app and auth-response
    /// callbacks belong to login flows this stand-in does not have: they are kept, never called.
    void initialize(Callback onInitialized, Callback onHideApp = {}, Callback onAuthResponse = {});
    /// Records that the app was opened (a session start on the service's side).
    void activateApp();
    /// Records one event; works whether or not the service is ready.
    void logAppEvent(const std::string& name, std::optional<float> valueToSum, const EventParameters& parameters);
    /// Whether the service may link what it records to the device's advertising identity: only
    /// when the player agreed to personalised ads. Off until the game says otherwise; a change is
    /// reported to the trace and holds for every later call.
    void setAdvertiserIdCollection(bool enabled);
    bool advertiserIdCollection() const { return advertiserId_; }

    /// Completes a due initialisation and runs waiting callbacks; the services pump calls it at
    /// the start of every frame.
    void deliverDue();
    /// Game time at which `deliverDue` next has something to do; kNever when nothing waits.
    double nextDueAt() const;

    /// Every call of this run, in order.
    const std::vector<Record>& records() const { return records_; }
    /// The recorded calls of one kind ("logAppEvent", "activateApp", ...).
    std::vector<Record> recordsOf(const std::string& call) const;

private:
    void record(const char* call, const std::string& name, std::optional<float> value, const EventParameters& params);

    Runtime* rt_ = nullptr;
    RotatingFile file_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool advertiserId_ = false;
    double readyAt_ = 0.0;
    std::vector<Callback> waiting_;
    std::vector<Callback> kept_;
    std::vector<Record> records_;
};

}  // namespace engine
