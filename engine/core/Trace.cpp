/*
 * Builds trace records and hands them to the sink, or holds them in early_ until the first sink
 * arrives. Once a sink has been set, records emitted while there is none are dropped instead of
 * held.
 */
#include "engine/core/Trace.h"

#include <cmath>

namespace engine {

std::string toJsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

void Trace::setSink(Sink sink) {
    sink_ = std::move(sink);
    if (!sink_) return;
    hadSink_ = true;
    std::vector<Json> early;
    // Emptied before the replay, so the held records are delivered once and their memory goes when
    // this call ends.
    early.swap(early_);
    for (const Json& rec : early) sink_(rec);
}

void Trace::emit(std::string_view kind, Json fields) {
    if (!sink_ && (hadSink_ || early_.size() >= kEarlyRecords)) return;
    Json rec = Json::object();
    rec["frame"] = frame_ ? *frame_ : 0;
    // Rounded so that the same run prints the same digits every time.
    rec["t"] = time_ ? std::round(*time_ * 1e6) / 1e6 : 0.0;
    rec["kind"] = std::string(kind);
    for (auto it = fields.begin(); it != fields.end(); ++it) rec[it.key()] = it.value();
    if (kind == "settings_write" && rec.contains("key") && rec["key"].is_string() &&
        hidden_.count(rec["key"].get<std::string>()) && rec.contains("value"))
        rec["value"] = "(hidden)";
    if (sink_) sink_(rec);
    else early_.push_back(std::move(rec));
}

}  // namespace engine
