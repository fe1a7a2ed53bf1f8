/*
 * Calls are turned into records through `record`, which keeps them in memory and, with a runtime
 * attached, also writes them to the event file and the trace. Start-up is simulated with game
 * time: `initialize` sets a ready time and queues the callback, `deliverDue` completes it and runs
 * the queue, and `nextDueAt` tells the frame loop when that is due. Without `attach`, `deliverDue`
 * does nothing, so no callback runs.
 */
#include "engine/services/AppEventsSdk.h"

#include <chrono>
#include <filesystem>

#include "engine/core/Runtime.h"

namespace engine {

AppEventsSdk::~AppEventsSdk() = default;

void AppEventsSdk::attach(Runtime& rt) {
    rt_ = &rt;
    // Closed before the early return, so attaching again to a runtime without a data folder stops
    // writing to the earlier file.
    file_.close();
    if (rt.dataDir().empty()) return;  // a run without a data folder keeps its events in memory
    const std::string path = (std::filesystem::path(rt.dataDir()) / "events.jsonl").string();
    if (!file_.open(path)) rt.log().error("app events: cannot open '" + path + "' for writing; events are kept in memory only");
}

void AppEventsSdk::initialize(Callback onInitialized, Callback onHideApp, Callback onAuthResponse) {
    record("initialize", "", std::nullopt, {});
    if (onHideApp) kept_.push_back(std::move(onHideApp));
    if (onAuthResponse) kept_.push_back(std::move(onAuthResponse));
    // Only the first call sets the ready time: with a 0.5 delay, calls at 10.0 and 10.3 are both
    // answered once time reaches 10.5.
    if (!initialized_ && !initializing_) {
        initializing_ = true;
        readyAt_ = (rt_ ? rt_->time().time : 0.0) + options.initializeDelay;
    }
    // An empty callback must stay out of the queue, because calling an empty `std::function`
    // throws.
    if (onInitialized) waiting_.push_back(std::move(onInitialized));
}

void AppEventsSdk::activateApp() { record("activateApp", "", std::nullopt, {}); }

void AppEventsSdk::logAppEvent(const std::string& name, std::optional<float> valueToSum, const EventParameters& parameters) {
    record("logAppEvent", name, valueToSum, parameters);
}

void AppEventsSdk::setAdvertiserIdCollection(bool enabled) {
    if (enabled == advertiserId_) return;
    advertiserId_ = enabled;
    if (rt_ && rt_->trace().enabled())
        rt_->trace().emit("appevents", {{"call", "setAdvertiserIdCollection"}, {"enabled", enabled}});
}

void AppEventsSdk::deliverDue() {
    if (!rt_) return;
    // The tolerance absorbs rounding in summed frame times: 0.1 added ten times gives
    // 0.9999999999999999, which still counts as 1.0.
    if (initializing_ && rt_->time().time + 1e-9 >= readyAt_) {
        initializing_ = false;
        initialized_ = true;
        record("initializeComplete", "", std::nullopt, {});
    }
    if (!initialized_ || waiting_.empty()) return;
    // A callback may initialise again; what it adds waits for the next frame.
    std::vector<Callback> due;
    // Swapping also keeps the loop valid, since a `push_back` into the vector being walked could
    // invalidate its iterators.
    due.swap(waiting_);
    for (Callback& cb : due) cb();
}

double AppEventsSdk::nextDueAt() const {
    if (!rt_) return kNever;
    if (initializing_) return readyAt_;
    if (initialized_ && !waiting_.empty()) return rt_->time().time;
    return kNever;
}

std::vector<AppEventsSdk::Record> AppEventsSdk::recordsOf(const std::string& call) const {
    std::vector<Record> out;
    for (const Record& r : records_)
        if (r.call == call) out.push_back(r);
    return out;
}

void AppEventsSdk::record(const char* call, const std::string& name, std::optional<float> value,
                          const EventParameters& params) {
    Record r;
    r.frame = rt_ ? rt_->time().frame : 0;
    r.time = rt_ ? rt_->time().time : 0.0;
    r.call = call;
    r.name = name;
    r.value = value;
    r.parameters = params;
    r.advertiserId = advertiserId_;
    // Stored before any early return, so memory holds the call even with no runtime, file or
    // trace.
    records_.push_back(r);
    if (!rt_) return;

    const bool toTrace = rt_->trace().enabled();
    if (!file_.isOpen() && !toTrace) return;
    Json parameters = Json::object();
    for (const auto& [key, v] : params) parameters[key] = v;
    // An empty name becomes null, while a value of 0 stays 0 and only an absent one becomes null.
    Json nameJson = name.empty() ? Json(nullptr) : Json(name);
    Json valueJson = value ? Json(*value) : Json(nullptr);
    if (file_.isOpen()) {
        const double wall =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        Json line = {{"time", r.time}, {"wallTime", wall}, {"call", call},
                     {"name", nameJson}, {"value", valueJson}, {"parameters", parameters},
                     {"advertiserId", advertiserId_}};
        const std::string text = toJsonText(line);
        file_.write(text + "\n");
    }
    if (toTrace)
        rt_->trace().emit("appevents", {{"call", call}, {"name", nameJson}, {"value", valueJson}, {"parameters", parameters},
                                        {"advertiserId", advertiserId_}});
}

}  // namespace engine
