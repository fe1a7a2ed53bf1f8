#pragma once
// The settings store of a data folder, as a test prepares it before a run of the game binary and
// reads it after: opened with a log that echoes nothing, and saved before it is closed.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SqliteSettings.h"

/// Opens the store at `file`, lets `fill` write to it, and saves it.
inline void writeSettings(const std::filesystem::path& file, const std::function<void(engine::SqliteSettings&)>& fill) {
    engine::Log quiet;
    quiet.setEcho(false);
    engine::SqliteSettings s(file.string(), quiet);
    fill(s);
    s.save();
}

/// The integer the store at `file` holds under `key` (0 when none).
inline int storedInt(const std::filesystem::path& file, const std::string& key) {
    engine::Log quiet;
    quiet.setEcho(false);
    return engine::SqliteSettings(file.string(), quiet).getInt(key);
}
