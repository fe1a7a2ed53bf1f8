/*
 * Keeps settings in one map whose values are either an integer or a string. A write replaces the
 * old value whatever its type, so a later read as the other type gets the fallback, not a
 * conversion.
 */
#include "engine/core/Settings.h"

#include "engine/core/Trace.h"

namespace engine {

int32_t MemorySettings::getInt(const std::string& key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return fallback;
}

std::string MemorySettings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void MemorySettings::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
    if (trace_) trace_->emit("settings_write", {{"key", key}, {"value", value}});
}

void MemorySettings::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    if (trace_) trace_->emit("settings_write", {{"key", key}, {"value", value}});
}

// Nothing is stored outside memory; the call is counted for saves() and traced.
void MemorySettings::save() {
    ++saves_;
    if (trace_) trace_->emit("settings_save");
}

}  // namespace engine
