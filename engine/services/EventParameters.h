#pragma once
// The parameter map of an app event: string keys to integers, kept in insertion order so that
// every listing of an event (diagnostic line, recorded file) reads the same every time. Values are
// held in 64 bits so that a number derived from a stored 32-bit value (a level plus one) is never
// wrapped to a negative one.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class EventParameters {
public:
    using Entry = std::pair<std::string, int64_t>;

    EventParameters() = default;
    EventParameters(std::initializer_list<Entry> entries);

    /// Replaces the value of a key already present (keeping its place), else appends the key.
    void set(const std::string& key, int64_t value);
    /// Appends every entry of `other`, in its order, through `set`.
    void append(const EventParameters& other);
    std::optional<int64_t> get(const std::string& key) const;
    bool contains(const std::string& key) const { return get(key).has_value(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    bool operator==(const EventParameters& other) const = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
