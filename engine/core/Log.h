#pragma once
// The diagnostic log. Game lines obey the enabled switch; reports of damaged data always reach
// stderr.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/RotatingFile.h"

namespace engine {

class Trace;

class Log {
public:
    /// While enabled, lines go to stderr and to the log file; while off, they are dropped.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    /// Echo game lines to stderr (the log file gets them regardless).
    void setEcho(bool echo) { echo_ = echo; }
    /// Off: nothing reaches the console, the engine's reports neither while a log file is open (a
    /// window's quiet console); the log file and the trace still get every line.
    void setConsole(bool on) { console_ = on; }
    void setTrace(Trace* trace) { trace_ = trace; }
    /// Opens (appends to) the log file; lines before this only go to stderr. The file is kept
    /// bounded: when full it becomes "<path>.1" and a new one starts (RotatingFile).
    void openFile(const std::string& path, std::size_t limitBytes = RotatingFile::kDefaultLimit);

    /// A game diagnostic line, subject to the enabled switch.
    void info(std::string_view line);
    /// The engine's own report of a problem (broken data file, corrupt store); never silenced.
    void error(std::string_view line);

private:
    bool enabled_ = true;
    bool echo_ = true;
    bool console_ = true;
    Trace* trace_ = nullptr;
    std::unique_ptr<RotatingFile> file_;
};

}  // namespace engine
