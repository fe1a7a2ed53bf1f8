/*
 * Keeps a small map as a vector searched from the front, with `set` as the one place that adds
 * entries, so keys stay unique.
 */
#include "engine/services/EventParameters.h"

namespace engine {

// Entries a=1, b=2, a=3 end as a=3, b=2, because a repeated key keeps its first place.
EventParameters::EventParameters(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) set(e.first, e.second);
}

void EventParameters::set(const std::string& key, int64_t value) {
    for (Entry& e : entries_)
        if (e.first == key) {
            e.second = value;
            return;
        }
    entries_.emplace_back(key, value);
}

void EventParameters::append(const EventParameters& other) {
    for (const Entry& e : other.entries_) set(e.first, e.second);
}

std::optional<int64_t> EventParameters::get(const std::string& key) const {
    for (const Entry& e : entries_)
        if (e.first == key) return e.second;
    return std::nullopt;
}

}  // namespace engine
