#pragma once
// One sink that every observable passes through: scene switches, settings writes, SDK calls,
// texts set, objects shown and hidden, sounds, links, share requests, diagnostic lines.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

/// `j` as one line of JSON text. Never throws: bytes that are not UTF-8 (a stored name, a file
/// name) are written as U+FFFD.
std::string toJsonText(const Json& j);

class Trace {
public:
    using Sink = std::function<void(const Json& record)>;

    /// Nothing listens unless a sink is set; `enabled()` lets callers skip building records.
    bool enabled() const { return static_cast<bool>(sink_); }
    /// Records emitted before the first sink is set (the settings store's and the loader's reports
    /// at start-up) are kept, up to `kEarlyRecords`, and handed to it first.
    void setSink(Sink sink);
    /// Called at the end of every frame, after the frame's last record: a file sink flushes here,
    /// so that a run killed at any moment leaves a trace readable up to its last whole frame.
    void setFrameEnd(std::function<void()> onFrameEnd) { frameEnd_ = std::move(onFrameEnd); }
    void endFrame() {
        if (frameEnd_) frameEnd_();
    }
    static constexpr size_t kEarlyRecords = 256;
    void setClock(const long* frame, const double* time) {
        frame_ = frame;
        time_ = time;
    }

    /// Emits {"frame", "t", "kind", ...fields}.
    void emit(std::string_view kind, Json fields = Json::object());
    /// Settings writes of `key` are traced with the value "(hidden)": for secrets kept in the store.
    void hideSettingValue(std::string key) { hidden_.insert(std::move(key)); }

private:
    Sink sink_;
    std::function<void()> frameEnd_;
    std::vector<Json> early_;
    bool hadSink_ = false;
    std::set<std::string, std::less<>> hidden_;
    const long* frame_ = nullptr;
    const double* time_ = nullptr;
};

}  // namespace engine
