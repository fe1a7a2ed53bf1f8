#include "engine/core/Trace.h"

#include <cmath>

namespace engine {

void Trace::emit(std::string_view kind, Json fields) {
    if (!sink_) return;
    Json rec = Json::object();
    rec["frame"] = frame_ ? *frame_ : 0;
    // Rounded so that the same run prints the same digits every time.
    rec["t"] = time_ ? std::round(*time_ * 1e6) / 1e6 : 0.0;
    rec["kind"] = std::string(kind);
    for (auto it = fields.begin(); it != fields.end(); ++it) rec[it.key()] = it.value();
    sink_(rec);
}

}  // namespace engine
