#pragma once
// The persistent key-value store of integers and strings, as the game sees it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/core/Time.h"

namespace engine {

class Trace;

class Settings {
public:
    virtual ~Settings() = default;
    /// The stored integer, or `fallback` when the key is absent or holds a string.
    virtual int32_t getInt(const std::string& key, int32_t fallback = 0) const = 0;
    /// The stored string, or `fallback` when the key is absent or holds an integer.
    virtual std::string getString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    /// Seen by every later read at once; persisted on the store's own schedule.
    virtual void setInt(const std::string& key, int32_t value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void deleteKey(const std::string& key) = 0;
    /// Makes every write so far durable before returning.
    virtual void save() = 0;
    /// Called by the runtime once per frame; persists pending writes when they are due.
    virtual void tick(double wallSeconds) {}
    /// The `tick` time at which a pending write falls due; kNever when nothing waits.
    virtual double commitDueAt() const { return kNever; }
    /// Persists pending writes now, as the store's own schedule does (app pause, quit); unlike
    /// `save`, this is not a request of the game's.
    virtual void persistPending() {}

    void setTrace(Trace* t) { trace_ = t; }
    /// Called after each commit that wrote something: a device whose files live in memory until
    /// it copies them out (a browser's storage) does that here.
    void setAfterCommit(std::function<void()> hook) { afterCommit_ = std::move(hook); }

protected:
    /// For stores: a commit has written.
    void committed() {
        if (afterCommit_) afterCommit_();
    }

    Trace* trace_ = nullptr;

private:
    std::function<void()> afterCommit_;
};

/// A store that lives in memory only: for tests and for runs that must not touch the disk.
class MemorySettings : public Settings {
public:
    int32_t getInt(const std::string& key, int32_t fallback = 0) const override;
    std::string getString(const std::string& key, const std::string& fallback = "") const override;
    bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void setInt(const std::string& key, int32_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteKey(const std::string& key) override { values_.erase(key); }
    void save() override;
    int saves() const { return saves_; }

private:
    std::map<std::string, std::variant<int32_t, std::string>> values_;
    int saves_ = 0;
};

}  // namespace engine
