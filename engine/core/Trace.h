#pragma once
// One sink that every observable passes through: scene switches, settings writes, SDK calls,
// texts set, objects shown and hidden, sounds, links, share requests, diagnostic lines.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

class Trace {
public:
    using Sink = std::function<void(const Json& record)>;

    /// Nothing listens unless a sink is set; `enabled()` lets callers skip building records.
    bool enabled() const { return static_cast<bool>(sink_); }
    void setSink(Sink sink) { sink_ = std::move(sink); }
    void setClock(const long* frame, const double* time) {
        frame_ = frame;
        time_ = time;
    }

    /// Emits {"frame", "t", "kind", ...fields}.
    void emit(std::string_view kind, Json fields = Json::object());

private:
    Sink sink_;
    const long* frame_ = nullptr;
    const double* time_ = nullptr;
};

}  // namespace engine
